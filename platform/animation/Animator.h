#pragma once
// Plays a clip set on the children of its object. Bool parameters ("Idle", "Move", ...) pick
// the base clip; a change of clip (or of "Mirror") crossfades over CROSSFADE_SECONDS. Layer 1
// blends the set's second clip over its bones by the layer's weight. Float parameters scale
// clip rates ("MoveSpeed"), the playback speed scales everything. Clip events call
// OnAnimationEvent on every AnimationEventReceiver component of this object and every
// listener added for the event's name, once each time the clip passes the event's time.
//
// Template fields: "clips" (clip set name, e.g. "Farmer"), "bones" (names of the children it
// drives, found anywhere below; default: every bone of the set), "speed" (default 1),
// "layerWeight" (layer 1, default 0), "flags" (bool parameters raised from the start).
#include "platform/animation/ClipSet.h"
#include "platform/animation/Pose.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Animator : public Component {
public:
    static constexpr float CROSSFADE_SECONDS = 0.15f;
    static constexpr int LAYER_COUNT = 2;
    // A frame never raises more than this many passes of one event (a runaway speed).
    static constexpr int MAX_EVENT_PASSES = 64;

    using ListenerId = std::uint64_t;

    // --- Parameters ------------------------------------------------------------------
    // Names the clip set does not know are kept but warned about once (a likely typo).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasFloat(std::string_view name) const;

    // Layer 0 always weighs 1; layer 1 takes 0..1 (clamped).
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    float Speed() const { return speed; }
    void SetSpeed(float value);

    // --- Clips -----------------------------------------------------------------------
    const ClipSet* Clips() const { return clipSet; }
    // False with an error line (and nothing changed) when no set has that name.
    bool SetClips(std::string_view name);
    // Bones driven, by name; empty means every bone of the set. Takes effect at once.
    void SetBoneNames(std::vector<std::string> names);

    const std::string& CurrentClip() const { return currentClip; }
    bool IsMirrored() const { return mirrored; }
    float ClipTime() const { return clipTime; }
    bool InTransition() const { return fading; }
    // The blended offsets last written to the bones, in the clip set's bone order.
    const Pose& CurrentPose() const { return output; }
    // The driven child for a bone name, or nullptr when it is missing or gone.
    SceneObject* Bone(std::string_view name) const;

    // --- Events ----------------------------------------------------------------------
    // Calls `callback` for each event of that name while `receiver` lives (a destroyed one is
    // skipped and forgotten).
    ListenerId AddEventListener(std::string eventName, Ref<Component> receiver, std::function<void()> callback);
    void RemoveEventListener(ListenerId id);

    // Moves the animation on by `seconds` of game time and poses the bones; Update calls it
    // with the frame time.
    void Advance(float seconds);

    void LoadFields(const Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;

private:
    struct BoneBinding {
        std::size_t index = 0;  // in the clip set's bones
        ObjectRef object;
        Vec3 restPosition{0};
        Quat restRotation = IDENTITY_ROTATION;
    };
    struct Listener {
        ListenerId id;
        std::string eventName;
        Ref<Component> owner;
        std::function<void()> callback;
    };

    void BindBones();
    void WarnUnknown(std::string_view name, bool isFloat) const;
    float RateOf(const AnimationClip& clip) const;
    void PickClip();
    // Moves `time` on by `step` seconds of `clip`, collecting the events passed.
    void Run(const AnimationClip& clip, float& time, float step, std::vector<std::string>* events);
    void ApplyPose();
    void Dispatch(const std::vector<std::string>& events);

    const ClipSet* clipSet = nullptr;
    std::vector<std::string> boneNames;
    std::vector<BoneBinding> bindings;
    bool bound = false;

    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, float, std::less<>> floats;
    mutable std::set<std::string, std::less<>> warned;
    float layerWeight = 0;
    float speed = 1;

    std::string currentClip;
    bool mirrored = false;
    bool started = false;
    float clipTime = 0;
    float layerTime = 0;
    bool fading = false;
    float fadeTime = 0;
    Pose fadeFrom;
    Pose output;
    // Working poses of Advance, kept for their room.
    Pose scratch;
    Pose base;
    Pose blended;

    std::vector<Listener> listeners;
    ListenerId nextListener = 1;
};

}  // namespace eng
