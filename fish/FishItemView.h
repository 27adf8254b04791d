#pragma once
// One fish of a fishing point, from the fry the character pours into the water until it is
// caught. It dives in from the character's bucket with a small shoal of companion fry, rises
// towards the surface, wanders about its point, and once fed chases the floating pellets, jumps
// out of the water and grows to full size in the air. Caught, it leaves the water in a high
// arc over the character's head, with a few companions of its kind for the show, and drops
// into the top box on the character's back; there it leaves its point and tells the bag
// (FishIntoBox). Its State and IsBest tell the point and the pond what the player may do.
//
// The fish's object comes from the object pool and goes back there when the fish leaves the
// farm; so do the companions once their dive or their flight is over. Everything that runs
// later (tweens, delayed steps, the companion routine) holds the fish weakly, so a fish whose
// pond, point or object goes away meanwhile simply stops.
#include "fish/FishState.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Routine.h"
#include "platform/tween/TweenHandle.h"
#include "player/TriggerProxy.h"

#include <array>
#include <memory>
#include <vector>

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
    // The flight into the box: a cubic Bezier curve from the catch over the character's head.
    // The top control points stand FLY_ARC_HEIGHT and FLY_DROP_HEIGHT over the character,
    // FLY_HEIGHT_PER_BOX higher for every box carried, so the fish drops almost straight down.
    static constexpr float FLY_ARC_HEIGHT = 15.0f;
    static constexpr float FLY_DROP_HEIGHT = 11.0f;
    static constexpr float FLY_HEIGHT_PER_BOX = 0.8f;
    static constexpr float FLY_ARC_OUT = 0.7f;   // how far the top points lean out towards the fish
    static constexpr float FLY_DROP_OUT = 0.2f;
    // The fish turns to its next control point when its progress comes within FLY_TURN_WINDOW
    // of each multiple of FLY_TURN_STEP.
    static constexpr float FLY_TURN_STEP = 0.3f;
    static constexpr float FLY_TURN_WINDOW = 0.1f;
    // Shortly before it lands the fish shrinks (or a companion grows) to just above fry size.
    static constexpr float FLY_SCALE_AT = 0.5f;
    static constexpr float FLY_SCALE_TIME = 0.2f;
    static constexpr float FLY_SCALE = 1.2f;  // times the fry size
    // Closer than this to the box it has landed.
    static constexpr float LANDING_DISTANCE = 0.5f;
    // A fish that has not landed by then (a frame so long that it flew past the box) lands now.
    static constexpr float SAFETY_LANDING_AT = 0.8f;
    // The companions of the flight: full grown, scattered up to COMPANION_SPREAD around the
    // fish, a little ahead of it on the curve, each later one falling COMPANION_LAG further
    // behind every frame.
    static constexpr float COMPANION_FLY_SCALE = 5.0f;
    static constexpr float COMPANION_SPREAD = 5.0f;
    static constexpr float COMPANION_HEAD_START_MIN = 0.05f;
    static constexpr float COMPANION_HEAD_START_MAX = 0.15f;
    static constexpr float COMPANION_LAG = 0.002f;

    // The control points of a flight.
    using FlyPath = std::array<eng::Vec3, 4>;
    // A companion of the flight, with its own curve. Once it has dropped into the box (or the
    // fish has landed) its object is back in the pool and `landed` is set; the entry stays.
    struct WithFlyFish {
        eng::ObjectRef go;
        FlyPath flyPath{};
        float flyRate = 0;
        int rotateIndex = 0;
        bool landed = false;
    };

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
    // The flight: its progress (0 at the catch, 1 at the box), the turns made, the curve
    // (the last point follows the box) and the companions in the order they were made.
    float FlyRate() const { return flyRate; }
    int RotateIndex() const { return rotateIndex; }
    const FlyPath& GetFlyPath() const { return flyPath; }
    const std::vector<WithFlyFish>& WithFlyFishList() const { return withFlyFishList; }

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
    // Starts the flight into the current box; a second catch is ignored.
    void Catched();
    void SwitchState(FishState newState);
    // Releases the fish: its object, back at fry size, goes back to the pool (and so do
    // companions still in the air) and the fish leaves its point. Only the first call does
    // anything.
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
    void SetWithFlyFish();
    void Wander();
    void ChaseFodder();
    void FlyToBag();
    void WithFishFlyToBag();
    // Arrival in the bag: a splash (not for the safety landing), then the pond takes the
    // landing (FishpondView::LandFish: the fish leaves its point, the catch may end, the fish
    // is released with its companions and the bag counts it by its object's name). A
    // released fish is never counted again.
    void LandInBox(bool splash);
    // Companions still in the air go back to the pool.
    void ReleaseWithFlyFish();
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
    // The flight: progress 0 to 1 over FISH_FLY_TIME along flyPath.
    float flyRate = 0;
    int rotateIndex = 0;
    FlyPath flyPath{};
    std::vector<WithFlyFish> withFlyFishList;
};
