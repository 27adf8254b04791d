#pragma once
// One fish of a fishing point, from the fry the character pours into the water until it is
// caught. It dives in from the character's bucket with a small shoal of companion fry, rises
// towards the surface, wanders about its point, and once fed chases the floating pellets, jumps
// out of the water and grows to full size in the air. Caught, it flies to the character and
// leaves its point. Its State and IsBest tell the point and the pond what the player may do.
//
// The fish's object comes from the object pool and goes back there when the fish leaves the
// farm; so do the companions once their dive is over. Everything that runs later (tweens,
// delayed steps, the companion routine) holds the fish weakly, so a fish whose pond, point or
// object goes away meanwhile simply stops.
#include "fish/FishState.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Routine.h"
#include "platform/tween/TweenHandle.h"
#include "player/TriggerProxy.h"

#include <memory>

namespace eng {
class Animator;
class Collider;
class SceneObject;
}  // namespace eng
class FishpondView;
class FodderItemView;
class PointInfo;

class FishItemView : public std::enable_shared_from_this<FishItemView> {
public:
    static constexpr float COME_UP_TIME = 2.0f;
    static constexpr float MAX_SCALE = 5.0f;
    static constexpr float MAX_SWIM_SPEED = 1.0f;
    static constexpr float RESEARCH_CD = 2.0f;
    static constexpr float GET_FODDER_CD = 0.5f;
    static constexpr float SPRAY_CD_MIN = 0.5f;
    static constexpr float SPRAY_CD_MAX = 1.0f;
    static constexpr float FISH_FLY_TIME = 0.7f;
    // The dive from the bucket to the point's birth spot, and how far the fish rises after it.
    static constexpr float DIVE_TIME = 1.7f;
    static constexpr float COME_UP_HEIGHT = 2.0f;
    // The growth jump: seconds up (and as many down) and how high.
    static constexpr float JUMP_TIME = 0.9f;
    static constexpr float JUMP_HEIGHT = 8.0f;
    // The companions' longer, deeper dive; they shrink away from COMPANION_SHRINK_AT on.
    static constexpr float COMPANION_DIVE_TIME = 3.2f;
    static constexpr float COMPANION_DEPTH = 5.0f;
    static constexpr float COMPANION_SHRINK_AT = 2.0f;

    // Wraps a fish object from the pool: a kinematic body, a trigger box and a contact proxy
    // are added when the template lacks them, and the fry size is taken from its scale.
    explicit FishItemView(eng::SceneObject* itemGO);
    ~FishItemView();
    FishItemView(const FishItemView&) = delete;
    FishItemView& operator=(const FishItemView&) = delete;

    // Read by the fishing point and the fishpond to decide what the player may do next.
    FishState State = FishState::None;
    bool IsBest = false;

    // The fish's object; none once the fish has been released (its object may serve another
    // fish by then) or destroyed.
    eng::SceneObject* ItemGO() const;
    std::shared_ptr<FishpondView> GetFishpondView() const { return fishpondView.lock(); }
    std::shared_ptr<PointInfo> GetPointInfo() const { return pointInfo.lock(); }
    float ToBigTime() const { return toBigTime; }
    bool NeedBigUp() const { return needBigUp; }
    eng::Vec3 StartScale() const { return startScale; }
    eng::Vec3 MoveTargetPos() const { return moveTargetPos; }
    float SwimSpeed() const { return swimSpeed; }
    std::shared_ptr<FodderItemView> TargetFodder() const { return targetFodder.lock(); }

    // Joins a pond and a point; in a pond whose name contains "Big" the fish grows slower.
    void SetFishpondView(const std::shared_ptr<FishpondView>& fishpond, const std::shared_ptr<PointInfo>& point);
    // Puts the fry at the character's bucket and starts its dive with its companions.
    void SetStartPos();
    void SetPos(eng::Vec3 position);
    // A new wander target inside the point, once RESEARCH_CD has passed since the last one.
    void GetMoveTarget();
    void m_Update();
    // Starts growing: the fish chases pellets, then jumps and grows to MAX_SCALE.
    void Feeded();
    // Starts the flight to the character; a second catch is ignored.
    void Catched();
    void SwitchState(FishState newState);
    // Releases the fish: its object, back at fry size, goes back to the pool and the fish
    // leaves its point. Only the first call does anything.
    void Clear();
    // Another collider began to touch the fish: it swerves from other fish half of the time.
    void OnFishTriggerEnter(eng::Collider& other, eng::SceneObject& self);
    // The splash at an object, at that size.
    static void PlaySprayFx(eng::SceneObject* go, float scale);

private:
    std::weak_ptr<FishItemView> Weak() { return weak_from_this(); }
    void FishComeUp();
    void SetSwim();
    void SetBigUp();
    void FishJump(float jumpTime);
    void Grow();
    void SetFlyToBag();
    void Wander();
    void ChaseFodder();
    void FlyToBag();
    // Arrival in the bag: leaves the point, lets the pond look again, releases the fish and
    // reports it with its object's name.
    void LandInBox();
    // The object vanished behind the fish's back: it leaves its point without a word.
    void Lost();
    void SetAnimSpeed(float speed);
    void RemoveContactHandler();
    static eng::Routine CoWithFish(std::weak_ptr<FishItemView> fish);

    eng::ObjectRef itemGO;
    std::weak_ptr<FishpondView> fishpondView;
    std::weak_ptr<PointInfo> pointInfo;
    eng::Ref<eng::Animator> anim;
    eng::Ref<TriggerProxy> triggerProxy;
    TriggerProxy::Id contactId = 0;
    eng::TweenHandle comeUpTW;
    eng::ObjectRef mousePoint;
    std::weak_ptr<FodderItemView> targetFodder;
    eng::Vec3 startScale{1};
    eng::Vec3 moveTargetPos{0};
    float swimSpeed = 0;
    float researchTimer = 0;
    float getFodderTimer = 0;
    float sprayTimer = 0;
    float sprayCD = 0;
    float toBigTime = 0.5f;
    bool needBigUp = false;
    bool released = false;
    // The flight: progress 0 to 1 over FISH_FLY_TIME, from where the catch found the fish.
    float flyRate = 0;
    eng::Vec3 flyFrom{0};
};
