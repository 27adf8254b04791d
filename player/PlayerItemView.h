#pragma once
// The character the player steers, built on a copy of the "Player" template: it walks from
// the joystick input at a speed that ramps up, keeps to the floor tiles by probing ahead and
// sliding along edges, faces the fishpond it works at, reacts to what its two probes touch
// (fishponds, fishing points, price markers, shops, the floor), shows the prop of each
// action and drives its animator.
//
// A view made without a scene object stands for a character in tests of the farm: it has
// the fields the farm reads and its steps do nothing.
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"
#include "player/PlayerState.h"
#include "player/TriggerProxy.h"

#include <memory>
#include <string_view>

namespace eng {
class Animator;
class BoxCollider;
class Collider;
class ParticleSystem;
class SceneObject;
}  // namespace eng
class FishpondView;
class PointInfo;

class PlayerItemView {
public:
    static constexpr float SCATTER_CD = 0.2f;
    static constexpr float FEED_CD = 0.5f;  // feeding is paced by the feed clip instead
    static constexpr float CATCH_CD = 0.2f;
    static constexpr float MAX_SPEED = 12.0f;
    // Speed cap while acting at a fishpond.
    static constexpr float SLOWLY_MAX_SPEED = 6.0f;
    // Speed gained per second of pushing: full speed from rest in 0.24 s.
    static constexpr float ACCELERATION = 50.0f;
    static constexpr float PER_UI_OFFSET = 1.0f;
    // Seconds between two coins paid into a price marker.
    static constexpr float GOLD_PAY_TIME = 0.02f;
    // Floor probes: how far above the probe point they start and how far down they reach.
    static constexpr float PROBE_HEIGHT = 1.0f;
    static constexpr float PROBE_DISTANCE = 10.0f;
    static constexpr int MAX_SLIDE_ANGLE = 89;
    // How far the character looks for floor around him: as far as his probes ahead reach, so
    // near the floor they find it and hold him at its edges.
    static constexpr float FLOOR_REACH = 1.0f;

    PlayerItemView() = default;
    explicit PlayerItemView(eng::SceneObject* itemGO);
    ~PlayerItemView();
    PlayerItemView(const PlayerItemView&) = delete;
    PlayerItemView& operator=(const PlayerItemView&) = delete;

    eng::ObjectRef ItemGO;
    PlayerState State = PlayerState::Idle;
    eng::ObjectRef CameraStartPos;
    eng::ObjectRef CreateFishPoint;
    eng::ObjectRef FodderPoint;
    eng::ObjectRef NumUI;
    bool InSlowlyModel = false;
    eng::Ref<eng::Animator> anim;
    eng::TweenHandle lookAtTW;
    eng::TweenHandle layerWightTW;
    eng::Ref<TriggerProxy> triggerProxy;
    eng::Ref<TriggerProxy> bodyTriggerProxy;
    std::weak_ptr<FishpondView> targetFishpondView;
    std::weak_ptr<PointInfo> targetPointInfo;
    eng::Ref<eng::BoxCollider> curInBoxCol;
    eng::ObjectRef bucketGO;
    eng::ObjectRef feederGO;
    eng::ObjectRef fishNetGO;
    eng::ObjectRef feederBucketGO;
    eng::Ref<eng::ParticleSystem> waterfx;
    eng::ObjectRef forwardCheckTF;
    float speed = 0;
    float scatterTimer = 0;
    float feedTimer = 0;
    float catchTimer = 0;
    // Seconds the water has poured since the last fry was added.
    float waterTimer = 0;
    float checkTimer = 0;
    float startUI_Y = 0;
    // Payments since the last flying coin; 999 while none was made on this marker.
    int goldFlyIntervalCount = 999;
    bool isStartWater = false;

    // Unsubscribes the probes and destroys the character's object.
    void Clear();

    // Per frame, from the player controller.
    void SpeedUp();
    void PlayerMove(float x, float y);
    void LookAtFishpond(float durTime = 0);

    // On state changes.
    void SetAnim(std::string_view name, bool value);
    void ShowWater(bool isShow);
    void ShowProp(PlayerState state);
    void LookAtTargetFishpond(float durTime);

    void SetAnimLayerWight(float targetValue);
    void SetAnimMirror(bool isMirror);
    void SetCatchAnimLoop(bool isLoop);
    // Lifts the box-count marker onto the stack of `index` boxes.
    void SetUIPos(int index);

    std::shared_ptr<FishpondView> GetTargetFishpondView() const { return targetFishpondView.lock(); }
    std::shared_ptr<PointInfo> GetTargetPointInfo() const { return targetPointInfo.lock(); }
    void ResetSpeed() { speed = 0; }

    // Floor probes and sliding, world space.
    bool CheckInBoard(eng::Vec3 forward) const;
    bool CheckPointIsGround(eng::Vec3 direction) const;
    // Whether there is floor under the character or within FLOOR_REACH of him, in any of eight
    // directions. Away from any floor (a merge has turned the bank under him into water) every
    // push moves him, so he can walk back onto it; at an edge the probes ahead hold him as ever.
    bool NearFloor() const;
    eng::Vec3 GetCanMoveVec(eng::Vec3 flat) const;
    void Limit(eng::Vec3 dir);

    // Probe contacts.
    void OnForwardTriggerEnter(eng::Collider& other, eng::SceneObject& self);
    void OnForwardTriggerStay(eng::Collider& other, eng::SceneObject& self);
    void OnForwardTriggerExit(eng::Collider& other, eng::SceneObject& self);
    void OnBodyTriggerEnter(eng::Collider& other, eng::SceneObject& self);
    void OnBodyTriggerStay(eng::Collider& other, eng::SceneObject& self);
    void CheckShowButton(eng::Collider& col);
    void CheckUnLockPlane(eng::Collider& col);
    // The floor tile under the body is no fishpond's ground; false while none was reported.
    bool CheckCanUnlockPlane() const;

private:
    void Unsubscribe();

    // The layers the probes listen to, looked up once: the reach probe touches floor, ponds,
    // fishing points and markers many times a second.
    int groundLayer = -1;
    int fishpondLayer = -1;
    int fishPointLayer = -1;
    int goldPlaneLayer = -1;
    TriggerProxy::Id reachEnterId = 0;
    TriggerProxy::Id reachStayId = 0;
    TriggerProxy::Id reachExitId = 0;
    TriggerProxy::Id bodyEnterId = 0;
    TriggerProxy::Id bodyStayId = 0;
};
