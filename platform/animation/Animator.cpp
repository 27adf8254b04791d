/*
 * Turns flags, elapsed time and a clip set into bone transforms, then reports the clip events that
 * were passed. Advance runs the steps in a fixed order: bind the children if needed, pick the base
 * clip, move both clip times, sample and blend, write the transforms, and dispatch events last.
 * The parameter setters just store values that the next Advance reads, while a change of set or
 * bone names clears bound so that the bindings are rebuilt. Poses hold offsets indexed by the
 * set's bone order, and the bindings map those indices to scene children.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Searches depth first and tests a child before its descendants, so a deep match under the first
// child beats a direct child that comes later. A destroyed child is skipped with its whole
// subtree, and the root itself is not tested.
SceneObject* FindBelow(SceneObject& root, std::string_view name) {
    for (const auto& child : root.Children()) {
        if (child->IsDestroyed()) continue;
        if (child->Name() == name) return child.get();
        if (SceneObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
    return joined;
}

}  // namespace

// --- Parameters ---------------------------------------------------------------------------

void Animator::WarnUnknown(std::string_view name, bool isFloat) const {
    if (!clipSet) return;
    if (isFloat ? clipSet->HasFloat(name) : clipSet->HasBool(name)) return;
    // Bool and float names share this set, so a name already warned about as one kind stays silent
    // as the other.
    if (!warned.emplace(name).second) return;
    Log::Warning("Animator on " + GameObject().Path() + ": clip set " + clipSet->Name() + " has no " +
                 (isFloat ? "float" : "bool") + " parameter \"" + std::string(name) + "\"");
}

void Animator::SetBool(std::string_view name, bool value) {
    WarnUnknown(name, false);
    if (auto it = bools.find(name); it != bools.end()) it->second = value;
    else bools.emplace(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools.find(name);
    return it != bools.end() && it->second;
}

void Animator::SetFloat(std::string_view name, float value) {
    WarnUnknown(name, true);
    if (auto it = floats.find(name); it != floats.end()) it->second = value;
    else floats.emplace(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
    auto it = floats.find(name);
    return it == floats.end() ? 0.0f : it->second;
}

bool Animator::HasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer == 1) {
        // std::clamp would let NaN through, so a weight that is not finite becomes 0 and switches
        // the layer off.
        layerWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
        return;
    }
    if (layer != 0) Log::Warning("Animator on " + GameObject().Path() + ": no layer " + std::to_string(layer));
}

float Animator::GetLayerWeight(int layer) const {
    if (layer == 0) return 1;
    return layer == 1 ? layerWeight : 0;
}

void Animator::SetSpeed(float value) { speed = std::isfinite(value) ? std::max(value, 0.0f) : 0.0f; }

// --- Clips --------------------------------------------------------------------------------

bool Animator::SetClips(std::string_view name) {
    const ClipSet* found = ClipLibrary::Find(name);
    if (!found) {
        Log::Error("Animator: no clip set \"" + std::string(name) + "\" (known: " + JoinNames(ClipLibrary::Names()) +
                   ")");
        return false;
    }
    // Asking for the set already in use leaves the clip, its time and a running fade untouched.
    if (found == clipSet) return true;
    clipSet = found;
    currentClip.clear();
    started = false;
    // The fade source was sized for the previous set's bones, so a fade must not carry over into
    // the new set.
    fading = false;
    output = Pose(clipSet->Bones().size());
    bound = false;
    return true;
}

void Animator::SetBoneNames(std::vector<std::string> names) {
    boneNames = std::move(names);
    bound = false;
}

SceneObject* Animator::Bone(std::string_view name) const {
    // Searches the bindings and not the scene, so a bone left out of the bone names gives nullptr
    // even if such a child exists.
    for (const BoneBinding& b : bindings)
        if (clipSet && clipSet->Bones()[b.index] == name) return b.object.Get();
    return nullptr;
}

void Animator::BindBones() {
    bound = true;
    bindings.clear();
    if (!clipSet) return;
    const std::vector<std::string>& names = boneNames.empty() ? clipSet->Bones() : boneNames;
    for (const std::string& name : names) {
        const auto index = clipSet->BoneIndex(name);
        if (!index) continue;  // LoadFields refuses these; SetBoneNames callers get no binding
        SceneObject* object = FindBelow(GameObject(), name);
        if (!object) {
            Log::Warning("Animator on " + GameObject().Path() + ": no child \"" + name + "\" to drive");
            continue;
        }
        // The child's local transform at this moment becomes the rest that ApplyPose adds its
        // offsets to.
        bindings.push_back({*index, object->Ref(), object->LocalPosition(), object->LocalRotation()});
    }
}

void Animator::Awake() {
    if (!bound) BindBones();
}

void Animator::Update() { Advance(Time::DeltaTime()); }

float Animator::RateOf(const AnimationClip& clip) const {
    // A parameter that was not set must be told apart here, because GetFloat would return 0 for it
    // and the clamp below would turn that into 0.25. For set values, 0.1 gives 0.25 and 10 gives
    // 4.
    if (clip.RateParameter().empty() || !HasFloat(clip.RateParameter())) return 1;
    // A walk that nearly stops still shuffles; a runaway value stays readable.
    return std::clamp(GetFloat(clip.RateParameter()), 0.25f, 4.0f);
}

void Animator::PickClip() {
    // The rules are tried in order and the first one whose flag is raised wins, so their order is
    // their priority. The default clip plays when no flag is raised.
    std::string wanted = clipSet->DefaultClip();
    for (const ClipRule& rule : clipSet->Rules())
        if (GetBool(rule.flag)) {
            wanted = rule.clip;
            break;
        }
    const bool mirror = !clipSet->MirrorFlag().empty() && GetBool(clipSet->MirrorFlag());
    if (started && wanted == currentClip && mirror == mirrored) return;
    if (started) {
        // Fade from what is on screen now, so a change in the middle of a fade stays smooth.
        fadeFrom = output;
        fading = true;
        fadeTime = 0;
    }
    if (!started || wanted != currentClip) clipTime = 0;  // a mirror flip keeps the motion going
    currentClip = std::move(wanted);
    mirrored = mirror;
    started = true;
}

// Events are taken from half-open spans, so one that lies on the border of two steps is raised
// once. For a looping clip of length 1 at time 0.9, a step of 0.3 covers 0.9 to 1, wraps, then
// covers 0 to 0.2.
void Animator::Run(const AnimationClip& clip, float& time, float step, std::vector<std::string>* events) {
    const float length = clip.Length();
    const bool loop = clip.LoopParameter().empty() ? clip.Loop() : GetBool(clip.LoopParameter());
    int passes = 0;
    // Walk the step in pieces that end at the clip's end, so every pass over an event counts
    // once however long the frame.
    while (step > 0 && passes < MAX_EVENT_PASSES) {
        // The wrap waits until there is more step to play, which lets a clip without looping stay
        // at its end. After MAX_EVENT_PASSES wraps the remainder of the step is dropped.
        if (time >= length) {
            if (!loop) return;  // a finished clip holds its last pose
            time = 0;
            ++passes;
        }
        const float piece = std::min(step, length - time);
        const bool reachesEnd = piece >= length - time;
        // Uses length itself instead of time + piece, since rounding could leave the sum just
        // short of the end.
        const float end = reachesEnd ? length : time + piece;
        if (events)
            for (const AnimationEvent& e : clip.Events())
                if (e.time >= time && e.time < end) events->push_back(e.name);
        step -= piece;
        time = end;
    }
    // A loop that stops exactly on its end rests at the start pose. An event at time 0 is then
    // raised by the next step.
    if (time >= length && loop) time = 0;
}

void Animator::Advance(float seconds) {
    if (!clipSet) return;
    if (!bound) BindBones();
    // Written as a negation so that NaN is caught along with negative values.
    if (!(seconds >= 0)) seconds = 0;
    PickClip();
    const AnimationClip* clip = clipSet->Clip(currentClip);
    const AnimationClip* layerClip = clipSet->LayerClip().empty() ? nullptr : clipSet->Clip(clipSet->LayerClip());

    std::vector<std::string> events;
    if (clip) Run(*clip, clipTime, seconds * speed * RateOf(*clip), &events);
    // The layer clip passes no event list, so its events are not raised. Its time runs on even at
    // weight 0, so raising the weight joins the motion midway.
    if (layerClip) Run(*layerClip, layerTime, seconds * speed * RateOf(*layerClip), nullptr);

    // Every pose of the frame is worked out in poses the animator keeps, so a frame
    // allocates nothing once the first has sized them.
    const std::size_t boneCount = clipSet->Bones().size();
    scratch.ResetTo(boneCount);
    if (clip) clip->Sample(clipTime, scratch);
    if (mirrored)
        scratch.MirrorInto(clipSet->MirrorPairs(), base);
    else
        base = scratch;
    if (fading) {
        // The fade counts plain seconds, unscaled by speed or clip rate, so it takes the same time
        // for a slowed or paused clip.
        fadeTime += seconds;
        const float t = std::clamp(fadeTime / CROSSFADE_SECONDS, 0.0f, 1.0f);
        blended = fadeFrom;
        // Smoothstep easing: at 0.0375 s of the 0.15 s fade, t is 0.25 and the new clip weighs
        // about 0.16.
        blended.BlendTowards(base, t * t * (3 - 2 * t));
        std::swap(base, blended);
        if (t >= 1) fading = false;
    }
    // The layer goes on after the crossfade, so its weight applies in full to the masked bones
    // while the base clip is still fading.
    if (layerClip && layerWeight > 0) {
        layerClip->Sample(layerTime, scratch);
        if (mirrored) {
            scratch.MirrorInto(clipSet->MirrorPairs(), blended);
            base.BlendTowards(blended, layerWeight, &clipSet->LayerMask());
        } else {
            base.BlendTowards(scratch, layerWeight, &clipSet->LayerMask());
        }
    }
    // The swap gives base the old output's storage to reuse in the next frame.
    std::swap(output, base);
    ApplyPose();
    // Must stay last: a callback may destroy this animator or change its clips, and by now the
    // frame's state is complete and the event names sit in a local list.
    Dispatch(events);
}

void Animator::ApplyPose() {
    for (const BoneBinding& b : bindings) {
        SceneObject* bone = b.object.Get();
        if (!bone || b.index >= output.Size()) continue;
        const BoneOffset& o = output[b.index];
        // Offsets are added to the stored rest and not to the current transform, so they do not
        // pile up from frame to frame.
        bone->SetLocalPosition(b.restPosition + o.position);
        bone->SetLocalRotation(b.restRotation * QuatFromEuler(o.rotation));
    }
}

// --- Events -------------------------------------------------------------------------------

Animator::ListenerId Animator::AddEventListener(std::string eventName, Ref<Component> receiver,
                                                std::function<void()> callback) {
    const ListenerId id = nextListener++;
    listeners.push_back({id, std::move(eventName), std::move(receiver), std::move(callback)});
    return id;
}

void Animator::RemoveEventListener(ListenerId id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void Animator::Dispatch(const std::vector<std::string>& events) {
    if (events.empty()) return;
    // Receivers may destroy themselves, others or this animator while hearing an event, so
    // each is held weakly and checked right before it is called.
    const Ref<Component> self = RefAs<Component>();
    for (const std::string& name : events) {
        if (!self) return;
        // Gathered before any call, because a receiver may change the component list while it is
        // being walked. Rebuilding it for each event leaves out components destroyed during an
        // earlier one.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : GameObject().Components())
            if (!c->IsDestroyed() && dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c);
        for (const Ref<Component>& r : receivers)
            if (Component* c = r.Get()) dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(name);
        if (!self) return;
        std::erase_if(listeners, [](const Listener& l) { return !l.owner; });
        // Holds ids because a callback may add or remove listeners, which would invalidate
        // pointers and iterators into the vector. A listener added during this event is not called
        // for it.
        std::vector<ListenerId> due;
        for (const Listener& l : listeners)
            if (l.eventName == name) due.push_back(l.id);
        for (ListenerId id : due) {
            if (!self) return;
            // Looked up again: an earlier callback may have removed this one.
            auto it = std::find_if(listeners.begin(), listeners.end(), [id](const Listener& l) { return l.id == id; });
            if (it == listeners.end() || !it->owner) continue;
            const std::function<void()> callback = it->callback;  // the list may change inside
            callback();
        }
    }
}

// --- Template -----------------------------------------------------------------------------

void Animator::LoadFields(const Fields& fields) {
    const std::string setName = fields.String("clips");
    if (setName.empty()) fields.Fail("clips", "names no clip set (known: " + JoinNames(ClipLibrary::Names()) + ")");
    const ClipSet* found = ClipLibrary::Find(setName);
    // The code below dereferences found without another check, so it relies on Fail not returning.
    if (!found)
        fields.Fail("clips", "\"" + setName + "\" is not a clip set (known: " + JoinNames(ClipLibrary::Names()) + ")");
    std::vector<std::string> names = fields.StringList("bones");
    for (const std::string& n : names)
        if (!found->BoneIndex(n))
            fields.Fail("bones", "\"" + n + "\" is not a bone of " + setName + " (bones: " + JoinNames(found->Bones()) +
                                     ")");
    const float value = fields.Float("speed", 1);
    if (!std::isfinite(value) || value < 0) fields.Fail("speed", "must be a number of 0 or more");
    const float weight = fields.Float("layerWeight", 0);
    if (!(weight >= 0 && weight <= 1)) fields.Fail("layerWeight", "must lie in 0..1");

    std::vector<std::string> raised = fields.StringList("flags");
    for (const std::string& flag : raised)
        if (!found->HasBool(flag)) fields.Fail("flags", "\"" + flag + "\" is not a flag of " + setName);

    // Members are written from here on, after all the checks, so refused fields leave the animator
    // as it was.
    clipSet = found;
    output = Pose(found->Bones().size());
    boneNames = std::move(names);
    // The template's flags replace the earlier bools, while float parameters keep their values.
    bools.clear();
    for (const std::string& flag : raised) bools[flag] = true;
    speed = value;
    layerWeight = weight;
    currentClip.clear();
    started = false;
    bound = false;
}

}  // namespace eng
