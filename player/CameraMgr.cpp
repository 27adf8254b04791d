/*
 * Steers the main camera between following the character, gliding to an anchor on a bus message,
 * and showing a merge before gliding back. Refresh has to run first, because it builds the view
 * that the other paths check for before they touch the camera. After that m_Update runs once a
 * frame: it follows the character when no merge shows, then fades whatever blocks the lines of
 * sight. A merge saves the follow offset and rotation, and the glide back restores them, so
 * following resumes without a jump. EndMerge cuts a merge short whenever the view is rebuilt or
 * another glide is asked for.
 */
#include "player/CameraMgr.h"

#include "core/bus/Send.h"
#include "core/delay/ToolMgr.h"
#include "core/state/BattleMgr.h"
#include "core/state/LevelMgr.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerMgr.h"
#include "player/TransformHelper.h"

#include <algorithm>
#include <type_traits>

namespace {

// These overloads let CharacterOf read ItemGO whether a view holds it as a plain pointer or as a
// reference. One view type needs only one of them, hence maybe_unused.
[[maybe_unused]] eng::SceneObject* AsObject(eng::SceneObject* object) { return object; }
[[maybe_unused]] eng::SceneObject* AsObject(const eng::ObjectRef& ref) { return ref.Get(); }

// The character's scene object from the controller's view. The view gains its object with
// the character work; until then there is nothing to follow.
template <class V>
eng::SceneObject* CharacterOf(const V* view) {
    // Settled at compile time: a view type without a usable ItemGO still compiles and yields null.
    if constexpr (requires { AsObject(view->ItemGO); }) {
        return view ? AsObject(view->ItemGO) : nullptr;
    } else {
        return nullptr;
    }
}

}  // namespace

void CameraMgr::Init() { InitMsg(); }
void CameraMgr::Clear() { ClearMsg(); }

void CameraMgr::InitMsg() {
    // ClearMsg names the same message, object and method; a change to one has to be made in the
    // other.
    Send::RegisterMsg(SendType::CameraMoveToPos, BroadcastCallBack(this, &CameraMgr::OnCameraMoveToPos));
}

void CameraMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::CameraMoveToPos, BroadcastCallBack(this, &CameraMgr::OnCameraMoveToPos));
}

void CameraMgr::Refresh() {
    // The character is read from PlayerMgr, so its view must be built before this call, or the
    // camera follows nothing.
    eng::SceneObject* character = CharacterOf(PlayerMgr::Instance().ItemView());
    eng::SceneObject* startPos = character ? TransformHelper::FindChildByRecursion(character, "CameraStartPos") : nullptr;
    Refresh(character, startPos);
}

void CameraMgr::Refresh(eng::SceneObject* character, eng::SceneObject* startPos) {
    // The merge tweens move the camera object directly and would pull it away from the start
    // anchor, so they stop before the view is replaced.
    EndMerge();
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) {
        eng::Log::Error("CameraMgr Refresh: no main camera (an active camera tagged \"MainCamera\")");
        itemView.reset();
        return;
    }
    eng::SceneObject* cameraGO = &camera->GameObject();
    itemView = std::make_shared<CameraItemView>(cameraGO);
    if (startPos) cameraGO->SetPositionAndRotation(startPos->Position(), startPos->Rotation());
    if (character) {
        itemView->target = character->Ref();
        // Measured after the camera has been placed, so the order matters. A camera at (2, 10, -5)
        // and a character at (2, 0, 3) give the offset (0, 10, -8).
        itemView->offset = cameraGO->Position() - character->Position();
    }
}

void CameraMgr::m_Update() {
    // Following comes before the sight lines, so the fade is judged from where the camera stands
    // this frame. Fading goes on outside the Game state too.
    if (BattleMgr::Instance().state == BattleState::Game && !ShowingMerge() && itemView) itemView->FollowPlayer();
    UpdateSeeThrough();
}

void CameraMgr::AddSeeThrough(eng::Ref<SeeThroughProxy> proxy) {
    // A proxy listed twice would be faded twice in one step.
    for (const auto& known : seeThrough)
        if (known.Get() == proxy.Get()) return;
    seeThrough.push_back(std::move(proxy));
}

std::vector<std::pair<eng::Vec3, eng::Vec3>> CameraMgr::SightLines() const {
    const CameraItemView* view = itemView.get();
    const eng::SceneObject* camera = view ? view->ItemGO.Get() : nullptr;
    const eng::SceneObject* character = view ? view->target.Get() : nullptr;
    // An empty list means nothing has to be seen past, and UpdateSeeThrough then fades the proxies
    // back to alpha 1.
    if (!camera || !character || ShowingMerge() || view->Gliding()) return {};
    // His feet, middle and head, and his shoulders either side as the camera sees them.
    const eng::Vec3 eye = camera->Position();
    const eng::Vec3 at = character->Position();
    const eng::Vec3 side = camera->Right() * 0.3f;
    std::vector<std::pair<eng::Vec3, eng::Vec3>> sights;
    // UpdateSeeThrough compares only the first and last line. The first fixes the eye and the
    // feet, the last adds the sideways offset, so when both are unchanged the three between them
    // are too. Keep that in mind when reordering the points.
    for (const eng::Vec3 point : {at + eng::Vec3(0, 0.3f, 0), at + eng::Vec3(0, 1.0f, 0), at + eng::Vec3(0, 1.8f, 0),
                                  at + eng::Vec3(0, 1.3f, 0) + side, at + eng::Vec3(0, 1.3f, 0) - side})
        sights.emplace_back(eye, point);
    return sights;
}

void CameraMgr::UpdateSeeThrough() {
    // A fade takes some frames anyway: the lines of sight are looked at every other frame.
    seeThroughTime += eng::Time::DeltaTime();
    if (++seeThroughFrame % SEE_THROUGH_EVERY != 0) return;
    // Proxies that are gone leave the list here, which is why the loop below uses its pointers
    // without a null check.
    std::erase_if(seeThrough, [](const eng::Ref<SeeThroughProxy>& p) { return !p.Get(); });
    if (seeThrough.empty()) return;
    const auto sights = SightLines();
    // While neither the camera nor the farmer moves and nothing is on its way to or from
    // see-through, every proxy stays as it is: a farmer standing still costs nothing.
    const bool still = !sights.empty() && !lastSights.empty() && sights.front() == lastSights.front() &&
                       sights.back() == lastSights.back();
    // The time is dropped while nothing changes; otherwise the first step after a long standstill
    // would fade by the whole wait at once.
    if (still && !fading) {
        seeThroughTime = 0;
        return;
    }
    lastSights = sights;
    // Worked out anew on each look: it stays true while some active proxy is short of its target
    // alpha, and that keeps the shortcut above from stopping a fade halfway.
    fading = false;
    const float dt = seeThroughTime;
    seeThroughTime = 0;
    for (const auto& ref : seeThrough) {
        SeeThroughProxy* proxy = ref.Get();
        if (!proxy->Enabled() || !proxy->GameObject().ActiveInHierarchy()) continue;
        const bool hiding = !sights.empty() && proxy->Hides(sights);
        proxy->Fade(hiding, dt);
        fading = fading || proxy->Alpha() != (hiding ? SeeThroughProxy::SEE_THROUGH_ALPHA : 1.0f);
    }
}

void CameraMgr::ShowMerge(eng::Vec3 focus, float seconds) {
    CameraItemView* view = itemView.get();
    eng::SceneObject* camera = view ? view->ItemGO.Get() : nullptr;
    if (!camera) return;
    eng::SceneObject* env = LevelMgr::Instance().EnvTF.Get();
    eng::SceneObject* anchor = env ? TransformHelper::FindChildByRecursion(env, OVERVIEW_ANCHOR) : nullptr;
    if (!anchor) {
        eng::Log::Warning(std::string("CameraMgr ShowMerge: the world has no \"") + OVERVIEW_ANCHOR + "\" anchor");
        return;
    }
    if (!mergeShown) {
        // Turning back to a merge on the way back to the farmer keeps the view saved before.
        if (!returnTW.IsActive()) {
            followOffset = view->offset;
            followRotation = camera->Rotation();
        }
        returnTW.Kill();
        mergeShown = true;
        mergeUntil = 0;
    }
    // The farm as the overview sees it, with the merge in the middle of the picture.
    const eng::Quat turn = anchor->Rotation();
    // The turn applied to (0, 0, 1) is the view direction, and the camera stands back along it.
    // Looking straight down at a focus of (10, 0, 5), it stands at (10, 40, 5).
    const eng::Vec3 position = focus - (turn * eng::Vec3(0, 0, 1)) * MERGE_VIEW_DISTANCE;
    moveTW.Kill();
    rotateTW.Kill();
    moveTW = eng::Tweens::Move(camera, position, MERGE_GLIDE_TIME);
    rotateTW = eng::Tweens::Rotate(camera, anchor->EulerAngles(), MERGE_GLIDE_TIME);
    // The glide there is always seen to its end.
    seconds = std::max(seconds, MERGE_GLIDE_TIME);
    mergeUntil = std::max(mergeUntil, eng::Time::TimeSinceStart() + seconds);
    // Each call starts its own delay, and one that ends before the latest deadline does nothing.
    // Calls at 10 s for 2 s and at 11 s for 3 s set the deadline to 14, so the delay ending at 12
    // is ignored and the one at 14 turns back. The small margin absorbs rounding.
    ToolMgr::Instance().DelayCallBack(
        [this] {
            if (mergeShown && eng::Time::TimeSinceStart() + 1e-6 >= mergeUntil) ReturnFromMerge();
        },
        seconds);
}

void CameraMgr::ReturnFromMerge() {
    // ShowingMerge stays true through returnTW during the glide back, so FollowPlayer doesn't
    // compete with it.
    mergeShown = false;
    const std::weak_ptr<CameraItemView> weak = itemView;
    CameraItemView* view = itemView.get();
    eng::SceneObject* camera = view ? view->ItemGO.Get() : nullptr;
    if (!camera || !view->target.Get()) return;
    // The farmer may walk meanwhile: each step aims at where the view behind them is now.
    const eng::Vec3 fromPosition = camera->Position();
    const eng::Quat fromRotation = camera->Rotation();
    const eng::Vec3 offset = followOffset;
    const eng::Quat rotation = followRotation;
    returnTW = eng::Tweens::Float(0.0f, 1.0f, MERGE_GLIDE_TIME,
                                  [weak, fromPosition, fromRotation, offset, rotation](float t) {
                                      const auto v = weak.lock();
                                      eng::SceneObject* cam = v ? v->ItemGO.Get() : nullptr;
                                      eng::SceneObject* character = v ? v->target.Get() : nullptr;
                                      if (!cam || !character) return;
                                      // At t = 1 this is exactly the follow position, so following
                                      // takes over without a jump.
                                      cam->SetPosition(glm::mix(fromPosition, character->Position() + offset, t));
                                      cam->SetRotation(glm::slerp(fromRotation, rotation, t));
                                  })
                   .OnComplete([weak, offset] {
                       if (const auto v = weak.lock()) v->offset = offset;
                   });
}

void CameraMgr::EndMerge() {
    // Lowering the flag also disarms delays still pending from ShowMerge, which check it before
    // turning back.
    mergeShown = false;
    mergeUntil = 0;
    moveTW.Kill();
    rotateTW.Kill();
    returnTW.Kill();
}

void CameraMgr::OnCameraMoveToPos(const Payload& payload) {
    eng::SceneObject* anchor = At(payload, 0).AsObject();
    const float moveTime = At(payload, 1).AsFloat();
    // Stopped before the new glide starts, so that two sets of tweens don't steer one camera.
    EndMerge();
    if (itemView) itemView->MoveToPos(anchor, moveTime);
}
