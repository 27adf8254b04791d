#pragma once
// Owns the view of the main camera: rebuilt for the character on every level load, and
// stepped every frame by the start-up component right after the player controller, so the
// camera shows the character where it has just moved to.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "platform/scene/Math.h"
#include "platform/tween/TweenHandle.h"
#include "player/CameraItemView.h"
#include "player/SeeThroughProxy.h"

#include <memory>
#include <vector>

namespace eng {
class SceneObject;
}

class CameraMgr : public Singleton<CameraMgr> {
public:
    // The world's anchor that shows the whole farm (a child of the environment); a merge is
    // seen from its angle.
    static constexpr const char* OVERVIEW_ANCHOR = "CameraOverview";
    // How far from the merge the camera stands, and the seconds of its glide there and back.
    static constexpr float MERGE_VIEW_DISTANCE = 40.0f;
    static constexpr float MERGE_GLIDE_TIME = 0.5f;

    std::shared_ptr<CameraItemView> itemView;
    CameraItemView* ItemView() const { return itemView.get(); }

    void Init();   // subscribes CameraMoveToPos
    void Clear();  // unsubscribes it
    void InitMsg();
    void ClearMsg();

    // Wraps the main camera for the current character: the camera goes to the character's
    // "CameraStartPos" with its rotation and keeps that offset.
    void Refresh();
    // The same for a given followed object and start anchor (either may be none: without
    // an anchor the camera keeps its place, without a character it follows nothing).
    void Refresh(eng::SceneObject* character, eng::SceneObject* startPos);

    // Follows the character while play runs (battle state Game), except while a merge shows;
    // then fades what stands between the camera and the character (see SeeThroughProxy).
    void m_Update();

    // A see-through proxy that has come into the scene; CameraMgr steps it from now on and
    // lets go of it once it is gone.
    void AddSeeThrough(eng::Ref<SeeThroughProxy> proxy);
    // The lines from the camera to the points of the character it must see (none while the
    // camera shows something else or there is no character).
    std::vector<std::pair<eng::Vec3, eng::Vec3>> SightLines() const;

    // Shows a merge: glides to look at `focus` from the overview's angle, holds still for
    // `seconds` of game time from now (a later call may make it longer, and turns the camera
    // to its own focus), then glides back to the view behind the farmer it had before and
    // follows again.
    void ShowMerge(eng::Vec3 focus, float seconds);
    // From the glide to the merge until the glide back has ended.
    bool ShowingMerge() const { return mergeShown || returnTW.IsActive(); }

    // CameraMoveToPos [scene object anchor, float move time]. Ends the view of a merge: the
    // glide asked for decides the view.
    void OnCameraMoveToPos(const Payload& payload);

private:
    void EndMerge();
    void UpdateSeeThrough();
    void ReturnFromMerge();

    bool mergeShown = false;   // at the merge or on the way there
    double mergeUntil = 0;     // game time at which the glide back starts
    eng::Vec3 followOffset{0};  // the view behind the farmer to come back to
    eng::Quat followRotation = eng::IDENTITY_ROTATION;
    eng::TweenHandle moveTW;
    eng::TweenHandle rotateTW;
    eng::TweenHandle returnTW;
    std::vector<eng::Ref<SeeThroughProxy>> seeThrough;
    std::vector<std::pair<eng::Vec3, eng::Vec3>> lastSights;  // as the proxies were last stepped
    bool fading = true;  // some proxy has not reached its alpha yet
    static constexpr unsigned SEE_THROUGH_EVERY = 2;  // frames between two looks along the sights
    unsigned seeThroughFrame = 0;
    float seeThroughTime = 0;  // game time since the last look
};
