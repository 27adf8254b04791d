#include "fish/FishItemView.h"

#include "core/asset/ObjectPool.h"
#include "core/asset/PlayFxProxy.h"
#include "core/bus/Send.h"
#include "core/delay/CoDelegator.h"
#include "core/delay/ToolMgr.h"
#include "core/launch/Launch.h"
#include "farm/FishpondView.h"
#include "farm/FodderItemView.h"
#include "farm/FodderMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "platform/animation/Animator.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerMgr.h"
#include "player/TransformHelper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* CLONE = "(Clone)";
constexpr const char* FISH_LAYER = "Fish";
// How close counts as arrived at a wander target, and as a mouth at a pellet.
constexpr float TARGET_REACHED = 0.1f;
constexpr float MOUTH_REACHED = 0.2f;
// Fraction of the way the facing eases each frame: wandering, and chasing a pellet.
constexpr float SWIM_TURN = 0.015f;
constexpr float CHASE_TURN = 0.012f;
// A fed fish chases a pellet a little faster than it wanders.
constexpr float CHASE_SPEED_MUL = 1.3f;
// Seconds between a mouth reaching a pellet and the pellet being taken away.
constexpr float EAT_DELAY = 0.1f;
// Animator playback while wandering and while growing.
constexpr float SWIM_ANIM_SPEED = 1.0f;
constexpr float BIG_UP_ANIM_SPEED = 2.5f;
// Deepest a wander target lies below the point's middle height.
constexpr float MAX_SWIM_DEPTH = 5.0f;

// The template a pooled object was made from: its name without "(Clone)".
std::string KindOf(const std::string& name) {
    const std::string suffix = CLONE;
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size());
    return name;
}

// Moves the object straight towards the goal by at most `step`, never past it.
void MoveTowards(eng::SceneObject* go, eng::Vec3 goal, float step) {
    const eng::Vec3 from = go->Position();
    const eng::Vec3 to = goal - from;
    const float distance = glm::length(to);
    if (distance <= 0) return;
    go->SetPosition(distance <= step ? goal : from + to * (step / distance));
}

// Back into the pool at the size it came out with, nothing left running on it.
void ReturnToPool(eng::SceneObject* go, eng::Vec3 scale) {
    eng::Tweens::Kill(go);
    go->SetLocalScale(scale);
    ObjectPool::Instance().Recycle(go, true);
}

void PlayEntrySpray(const eng::SceneObject* at) {
    if (!at) return;
    if (eng::SceneObject* fx = PlayFxProxy::Instance().PlayFx("FX_Spray", at->Position(), 1.0f))
        fx->SetEulerAngles(eng::Vec3(-90, 0, 0));
}

const eng::SceneObject* Bucket() {
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    return player ? player->CreateFishPoint.Get() : nullptr;
}

// Where the character stands; `otherwise` while there is none.
eng::Vec3 CharacterPosition(eng::Vec3 otherwise) {
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* character = player ? player->ItemGO.Get() : nullptr;
    return character ? character->Position() : otherwise;
}

// Where flying fish drop: the FishPoint of the box they fly into (the box itself when it has
// none), which moves with the character. Without a box (the character or its box went away)
// the last point known stays.
eng::Vec3 BoxLandingPoint(eng::Vec3 lastKnown) {
    const auto box = BagMgr::Instance().GetCurBox();
    if (!box) return lastKnown;
    const eng::SceneObject* point = box->FishPoint ? box->FishPoint.Get() : box->ItemGO.Get();
    return point ? point->Position() : lastKnown;
}

// The curve from `from` into the box: up over the character's head, higher for every box
// already on its back, leaning a little out towards where the fish came from.
FishItemView::FlyPath FlightFrom(eng::Vec3 from, eng::Vec3 character, eng::Vec3 box) {
    eng::Vec3 out = TransformHelper::TransToYZero(from) - TransformHelper::TransToYZero(character);
    out = glm::length(out) > 0 ? glm::normalize(out) : eng::Vec3(0);  // straight above: no lean
    const BagData* bag = BagMgr::Instance().FishBagData();
    const float lift = FishItemView::FLY_HEIGHT_PER_BOX * static_cast<float>(bag ? bag->BoxIndex() : 0);
    const eng::Vec3 up(0, 1, 0);
    return {from, character + up * (FishItemView::FLY_ARC_HEIGHT + lift) + FishItemView::FLY_ARC_OUT * out,
            character + up * (FishItemView::FLY_DROP_HEIGHT + lift) + FishItemView::FLY_DROP_OUT * out, box};
}

eng::Vec3 PointOn(const FishItemView::FlyPath& path, float rate) {
    return TransformHelper::BezierPoint(rate, path[0], path[1], path[2], path[3]);
}

// When the leading fish's progress comes near 0, 0.3, 0.6 and 0.9, a flyer turns, over a third
// of the flight, towards its next control point, and at the last turn towards the character.
// A frame so long that it skips a window ends the turns for the rest of the flight.
void TurnOnCue(eng::SceneObject* go, float leaderRate, int& rotateIndex, const FishItemView::FlyPath& path,
               eng::Vec3 character) {
    if (std::abs(leaderRate - FishItemView::FLY_TURN_STEP * static_cast<float>(rotateIndex)) >= FishItemView::FLY_TURN_WINDOW)
        return;
    ++rotateIndex;
    const eng::Vec3 toward = rotateIndex < 4 ? path[static_cast<std::size_t>(rotateIndex)] : character;
    eng::Tweens::LookAt(go, toward, FishItemView::FISH_FLY_TIME / 3).SetEase(eng::Ease::Linear);
}

// A curve of the start-up component; linear on a farm without one (never makes one).
const eng::Curve& LaunchCurve(eng::Curve Launch::*curve) {
    static const eng::Curve linear = eng::Curve::Linear();
    const bool found = Launch::HasInstance() || eng::Scene::Active().FindObjectOfType<Launch>();
    return found ? Launch::Instance().*curve : linear;
}

}  // namespace

FishItemView::FishItemView(eng::SceneObject* go) {
    if (!go) return;
    itemGO = go->Ref();
    if (eng::Animator* animator = go->GetComponentInChildren<eng::Animator>(true)) anim = animator->RefAs<eng::Animator>();
    if (eng::SceneObject* mouth = go->Find("MousePoint"))
        mousePoint = mouth->Ref();
    else
        eng::Log::Error("Fish " + go->Path() + " has no child \"MousePoint\"; it eats with its middle");
    go->GetOrAddComponent<eng::Rigidbody>()->SetKinematic(true);
    go->GetOrAddComponent<eng::BoxCollider>()->SetTrigger(true);
    TriggerProxy* proxy = go->GetOrAddComponent<TriggerProxy>();
    triggerProxy = proxy->RefAs<TriggerProxy>();
    // A fish swerves only from other fish; the ponds and points it swims through cost nothing.
    contactId = proxy->triggerEnter.Add([this](eng::Collider& other, eng::SceneObject& self) { OnFishTriggerEnter(other, self); },
                                        eng::Layers::Mask({FISH_LAYER}));
    startScale = go->LocalScale();
}

FishItemView::~FishItemView() {
    RemoveContactHandler();
    // A fish dropped in the middle of its flight (its pond went away) takes its shoal along.
    ReleaseWithFlyFish();
}

void FishItemView::RemoveContactHandler() {
    if (TriggerProxy* proxy = triggerProxy.Get(); proxy && contactId != 0) proxy->triggerEnter.Remove(contactId);
    contactId = 0;
}

eng::SceneObject* FishItemView::ItemGO() const { return released ? nullptr : itemGO.Get(); }

void FishItemView::SetFishpondView(const std::shared_ptr<FishpondView>& fishpond, const std::shared_ptr<PointInfo>& point) {
    fishpondView = fishpond;
    pointInfo = point;
    eng::SceneObject* pond = fishpond ? fishpond->ItemGO() : nullptr;
    if (pond && pond->Name().find("Big") != std::string::npos) toBigTime *= 1.5f;
}

void FishItemView::SetStartPos() {
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    // Without a character (a farm on its own) the fry dives from where the pool put it.
    const eng::SceneObject* bucket = Bucket();
    if (bucket) go->SetPositionAndRotation(bucket->Position(), bucket->Rotation());
    CoDelegator::Coroutine(CoWithFish(Weak()));

    const auto point = pointInfo.lock();
    if (!point) return;
    const eng::Vec3 b = point->GetRandomFishBirthPoint();
    const eng::Vec3 f = bucket ? bucket->Forward() : go->Forward();
    const eng::Vec3 p = go->Position();
    const auto weak = Weak();
    eng::Tweens::Path(go, {p, eng::Vec3(b.x + 0.5f * f.x, p.y - 2.0f, b.z + 0.5f * f.z), b}, DIVE_TIME, 10)
        .OnComplete([weak] {
            if (const auto fish = weak.lock()) fish->FishComeUp();
        });
    eng::Tweens::LookAt(go, b, 1.0f);
    ToolMgr::Instance().DelayCallBack(
        [weak] {
            if (const auto fish = weak.lock()) PlayEntrySpray(fish->ItemGO());
        },
        0.8f);
}

eng::Routine FishItemView::CoWithFish(std::weak_ptr<FishItemView> weak) {
    int count = 0;
    {
        const auto fish = weak.lock();
        const auto pond = fish ? fish->fishpondView.lock() : nullptr;
        if (!pond) co_return;
        count = pond->Level() == 4 ? eng::Random::Range(0, 4) : eng::Random::Range(2, 6);
    }
    co_await eng::NextFrame{};
    const auto fish = weak.lock();
    const eng::SceneObject* go = fish ? fish->ItemGO() : nullptr;
    const auto point = fish ? fish->pointInfo.lock() : nullptr;
    const eng::SceneObject* bucket = Bucket();
    if (!go || !point || !bucket) co_return;
    const std::string kind = KindOf(go->Name());
    const eng::Vec3 fryScale = fish->startScale;
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* companion = ObjectPool::Instance().Get(kind, false);
        if (!companion) co_return;  // the pool has said why
        companion->SetLocalScale(fryScale);
        companion->SetPositionAndRotation(bucket->Position(), bucket->Rotation());
        const eng::Vec3 q = companion->Position();
        const eng::Vec3 b = point->GetRandomFishBirthPoint();
        const eng::Vec3 f = bucket->Forward();
        const eng::Vec3 deep(b.x, b.y - COMPANION_DEPTH, b.z);
        const eng::ObjectRef ref = companion->Ref();
        // The companion dives out of sight and goes back to the pool at fry size.
        eng::Tweens::Path(companion, {q, eng::Vec3(b.x + 0.5f * f.x, q.y - 2.0f, b.z + 0.5f * f.z), deep},
                          COMPANION_DIVE_TIME, 10)
            .OnComplete([ref, fryScale] {
                if (eng::SceneObject* done = ref.Get()) ReturnToPool(done, fryScale);
            });
        eng::Tweens::LookAt(companion, deep, 1.0f);
        ToolMgr::Instance().DelayCallBack(
            [weak] {
                if (const auto leader = weak.lock()) PlayEntrySpray(leader->ItemGO());
            },
            0.8f);
        ToolMgr::Instance().DelayCallBack(
            [ref] {
                eng::SceneObject* shrinking = ref.Get();
                if (shrinking && shrinking->ActiveSelf()) eng::Tweens::Scale(shrinking, eng::Vec3(0), 1.0f);
            },
            COMPANION_SHRINK_AT);
    }
}

void FishItemView::FishComeUp() {
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    if (!needBigUp && State != FishState::ComeUp) State = FishState::ComeUp;
    const auto weak = Weak();
    comeUpTW = eng::Tweens::MoveAxis(go, eng::Axis::Y, go->Position().y + COME_UP_HEIGHT, COME_UP_TIME).OnComplete([weak] {
        const auto fish = weak.lock();
        if (!fish || !fish->ItemGO() || fish->State != FishState::ComeUp || fish->needBigUp) return;
        fish->SetSwim();
        fish->State = FishState::Swim;
        if (const auto pond = fish->fishpondView.lock()) pond->CheckCurState();
    });
}

void FishItemView::SetPos(eng::Vec3 position) {
    if (eng::SceneObject* go = ItemGO()) go->SetPosition(position);
}

void FishItemView::GetMoveTarget() {
    if (researchTimer < RESEARCH_CD) return;
    const auto point = pointInfo.lock();
    if (!point) return;
    const eng::Vec3 p = point->GetRandomPoint();
    moveTargetPos = eng::Vec3(p.x, p.y + eng::Random::Range(-MAX_SWIM_DEPTH, 0.0f), p.z);
    researchTimer = 0;
    swimSpeed = 0;
}

void FishItemView::m_Update() {
    eng::SceneObject* go = ItemGO();
    if (!go) {
        if (!released) Lost();
        return;
    }
    researchTimer += eng::Time::DeltaTime();
    switch (State) {
        case FishState::Swim: Wander(); break;
        case FishState::BigUp: ChaseFodder(); break;
        case FishState::FlyToBag: FlyToBag(); break;
        case FishState::None:
        case FishState::Idle:
        case FishState::ComeUp: break;  // tweened
    }
}

void FishItemView::SwitchState(FishState newState) {
    if (newState == State) return;
    switch (newState) {
        case FishState::FlyToBag: SetFlyToBag(); break;
        case FishState::BigUp: SetBigUp(); break;
        case FishState::Swim: SetSwim(); break;
        default: break;
    }
    State = newState;
}

void FishItemView::SetSwim() {
    GetMoveTarget();
    SetAnimSpeed(SWIM_ANIM_SPEED);
}

void FishItemView::SetAnimSpeed(float speed) {
    if (eng::Animator* animator = anim.Get()) animator->SetSpeed(speed);
}

void FishItemView::Wander() {
    eng::SceneObject* go = itemGO.Get();
    const float dt = eng::Time::DeltaTime();
    swimSpeed = std::clamp(swimSpeed + dt, 0.0f, MAX_SWIM_SPEED);
    MoveTowards(go, moveTargetPos, swimSpeed * dt);
    TransformHelper::LookAtTarget(moveTargetPos, go, SWIM_TURN);
    // Arrived early, the fish idles on the spot until a new target may be chosen.
    if (glm::length(moveTargetPos - go->Position()) < TARGET_REACHED) GetMoveTarget();
}

void FishItemView::OnFishTriggerEnter(eng::Collider& other, eng::SceneObject&) {
    if (State == FishState::BigUp) return;
    const eng::SceneObject& them = other.GameObject();
    if (them.Layer() != eng::Layers::NameToLayer(FISH_LAYER)) return;
    if (eng::Random::Range(0, 2) == 0) return;
    const eng::SceneObject* go = ItemGO();
    if (!go) return;
    eng::Vec3 away = go->Position() - them.Position();
    if (glm::length(away) > 0) away = glm::normalize(away);
    away.y = 0;  // level only: a fish never swerves up or down
    moveTargetPos = go->Position() + away;
}

void FishItemView::Feeded() {
    comeUpTW.Kill();
    needBigUp = true;
    if (State != FishState::BigUp) {
        SetBigUp();
        State = FishState::BigUp;
    }
}

void FishItemView::SetBigUp() {
    getFodderTimer = 0;
    SetAnimSpeed(BIG_UP_ANIM_SPEED);
    sprayCD = eng::Random::Range(0.4f, 1.0f);
    const float jumpTime = JUMP_TIME;
    const float wait = eng::Random::Range(toBigTime - 0.5f, toBigTime + 0.5f);
    const auto weak = Weak();
    ToolMgr::Instance().DelayCallBack(
        [weak, jumpTime] {
            const auto fish = weak.lock();
            if (!fish || !fish->ItemGO()) return;
            fish->FishJump(jumpTime);
            PlaySprayFx(fish->ItemGO(), 0.8f);
            // Full grown high in the air, and a big splash on the way back down.
            ToolMgr::Instance().DelayCallBack(
                [weak] {
                    if (const auto grower = weak.lock()) grower->Grow();
                },
                jumpTime - 0.2f);
            ToolMgr::Instance().DelayCallBack(
                [weak] {
                    if (const auto splasher = weak.lock()) PlaySprayFx(splasher->ItemGO(), 1.3f);
                },
                2 * jumpTime - 0.2f);
        },
        wait);
}

void FishItemView::FishJump(float jumpTime) {
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    const eng::Vec3 up(0, 1, 0);
    const eng::Vec3 p = go->Position();
    const eng::Vec3 end(p.x + eng::Random::Range(-0.3f, 0.3f), p.y, p.z + eng::Random::Range(-0.3f, 0.3f));
    eng::Tweens::LookAt(go, p + up * eng::Random::Range(5.0f, 7.0f), 0.2f);
    const auto weak = Weak();
    eng::Tweens::Move(go, p + up * JUMP_HEIGHT, jumpTime).SetEase(eng::Ease::OutSine).OnComplete([weak, end, jumpTime] {
        const auto fish = weak.lock();
        eng::SceneObject* top = fish ? fish->ItemGO() : nullptr;
        if (!top) return;
        eng::Tweens::LookAt(top, end, 0.5f).SetEase(eng::Ease::Linear);
        eng::Tweens::Move(top, end, jumpTime).SetEase(eng::Ease::InSine).OnComplete([weak] {
            const auto landed = weak.lock();
            if (!landed || !landed->ItemGO()) return;
            landed->SwitchState(FishState::Swim);
            landed->IsBest = true;
            if (const auto pond = landed->fishpondView.lock()) pond->CheckCurState();
        });
    });
}

void FishItemView::Grow() {
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    const eng::Curve& fast = LaunchCurve(&Launch::fishScaleCurve);
    const eng::Curve& slow = LaunchCurve(&Launch::fishXScaleCurve);
    // fish2 and fish3 shoot up tall first; the others grow evenly.
    const bool tallFirst = go->Name().find_first_of("23") != std::string::npos;
    eng::Tweens::ScaleAxis(go, eng::Axis::X, MAX_SCALE, 0.3f).SetEase(slow);
    eng::Tweens::ScaleAxis(go, eng::Axis::Y, MAX_SCALE, tallFirst ? 0.2f : 0.3f).SetEase(tallFirst ? fast : slow);
    eng::Tweens::ScaleAxis(go, eng::Axis::Z, MAX_SCALE, 0.2f).SetEase(fast);
}

void FishItemView::ChaseFodder() {
    eng::SceneObject* go = itemGO.Get();
    const float dt = eng::Time::DeltaTime();
    swimSpeed = std::clamp(swimSpeed + dt, 0.0f, MAX_SWIM_SPEED);
    getFodderTimer += dt;
    sprayTimer += dt;
    if (getFodderTimer >= GET_FODDER_CD) {
        const FodderMgr& fodder = FodderMgr::Instance();
        // No fodder anywhere: the fish waits for its jump without a splash.
        if (fodder.ItemViewList().empty()) return;
        targetFodder = fodder.GetEatFodder(go->Position());
        getFodderTimer = 0;
    }
    if (sprayTimer >= sprayCD) {
        // Splashes get rarer the bigger the pond: every time at level 1, one in four at level 4.
        const auto pond = fishpondView.lock();
        const int level = pond ? std::max(pond->Level(), 1) : 1;
        if (eng::Random::Range(0, level) == 0) PlaySprayFx(go, 0.6f);
        sprayTimer = 0;
        sprayCD = eng::Random::Range(SPRAY_CD_MIN, SPRAY_CD_MAX);
    }
    // Only a pellet that still floats is worth swimming to.
    const auto pellet = targetFodder.lock();
    const eng::SceneObject* pelletGO = pellet && pellet->CanBeEaten() ? pellet->ItemGO() : nullptr;
    if (!pelletGO) return;
    const eng::Vec3 food = pelletGO->Position();
    TransformHelper::LookAtTarget(food, go, CHASE_TURN);
    const eng::SceneObject* mouth = mousePoint.Get();
    const eng::Vec3 mouthAt = mouth ? mouth->Position() : go->Position();
    // The fish moves level, so that its mouth comes under or onto the pellet.
    eng::Vec3 goal = go->Position() - mouthAt + food;
    goal.y = go->Position().y;
    MoveTowards(go, goal, swimSpeed * dt * CHASE_SPEED_MUL);
    const eng::Vec3 mouthNow = mouth ? mouth->Position() : go->Position();
    if (glm::length(food - mouthNow) < MOUTH_REACHED) {
        const std::weak_ptr<FodderItemView> eaten = pellet;
        ToolMgr::Instance().DelayCallBack(
            [eaten] {
                if (const auto gone = eaten.lock()) Send::SendMsg(SendType::ClearOneFodder, {gone});
            },
            EAT_DELAY);
    }
}

void FishItemView::PlaySprayFx(eng::SceneObject* go, float scale) {
    if (!go) return;
    eng::SceneObject* fx = PlayFxProxy::Instance().PlayFx("FX_Spray 2", go->Position(), 1.0f);
    if (!fx) return;
    fx->SetEulerAngles(eng::Vec3(-90, 0, 0));
    fx->SetLocalScale(eng::Vec3(scale));
}

void FishItemView::Catched() {
    if (State == FishState::FlyToBag) return;
    SetFlyToBag();
    State = FishState::FlyToBag;
}

void FishItemView::SetFlyToBag() {
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    SetWithFlyFish();
    flyRate = 0;
    rotateIndex = 0;
    const eng::Vec3 character = CharacterPosition(go->Position());
    flyPath = FlightFrom(go->Position(), character, BoxLandingPoint(character));
    go->LookAt(character);
    const auto weak = Weak();
    ToolMgr::Instance().DelayCallBack(
        [weak] {
            const auto fish = weak.lock();
            if (!fish || fish->State != FishState::FlyToBag || !fish->ItemGO()) return;
            eng::Tweens::Scale(fish->ItemGO(), fish->startScale * FLY_SCALE, FLY_SCALE_TIME);
        },
        FLY_SCALE_AT);
    // A released fish has landed already (and its object may be flying for another fish by
    // now), so this lands only a fish that is still in the air: each fish counts once.
    ToolMgr::Instance().DelayCallBack(
        [weak] {
            const auto fish = weak.lock();
            if (fish && fish->State == FishState::FlyToBag && fish->ItemGO()) fish->LandInBox(false);
        },
        SAFETY_LANDING_AT);
}

void FishItemView::SetWithFlyFish() {
    withFlyFishList.clear();
    const eng::SceneObject* go = ItemGO();
    if (!go) return;
    const auto pond = fishpondView.lock();
    const int count = pond && pond->Level() == 4 ? eng::Random::Range(0, 4) : eng::Random::Range(1, 4);
    const std::string kind = KindOf(go->Name());
    const eng::Vec3 character = CharacterPosition(go->Position());
    const eng::Vec3 box = BoxLandingPoint(character);
    const auto weak = Weak();
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* companion = ObjectPool::Instance().Get(kind, false);
        if (!companion) return;  // the pool has said why
        companion->SetLocalScale(eng::Vec3(COMPANION_FLY_SCALE));
        const float x = eng::Random::Range(-COMPANION_SPREAD, COMPANION_SPREAD);
        const float y = eng::Random::Range(-COMPANION_SPREAD, COMPANION_SPREAD);
        const float z = eng::Random::Range(-COMPANION_SPREAD, COMPANION_SPREAD);
        companion->SetPosition(go->Position() + eng::Vec3(x, y, z));
        WithFlyFish with;
        with.go = companion->Ref();
        with.flyRate = eng::Random::Range(COMPANION_HEAD_START_MIN, COMPANION_HEAD_START_MAX);
        with.flyPath = FlightFrom(companion->Position(), character, box);
        companion->LookAt(character);
        withFlyFishList.push_back(with);
        const std::size_t index = withFlyFishList.size() - 1;
        ToolMgr::Instance().DelayCallBack(
            [weak, index] {
                const auto fish = weak.lock();
                if (!fish || index >= fish->withFlyFishList.size()) return;
                const WithFlyFish& late = fish->withFlyFishList[index];
                if (eng::SceneObject* flying = late.landed ? nullptr : late.go.Get())
                    eng::Tweens::Scale(flying, fish->startScale * FLY_SCALE, FLY_SCALE_TIME);
            },
            FLY_SCALE_AT);
    }
}

void FishItemView::FlyToBag() {
    eng::SceneObject* go = itemGO.Get();
    WithFishFlyToBag();
    flyPath[3] = BoxLandingPoint(flyPath[3]);
    flyRate += eng::Time::DeltaTime() / FISH_FLY_TIME;
    TurnOnCue(go, flyRate, rotateIndex, flyPath, CharacterPosition(flyPath[3]));
    go->SetPosition(PointOn(flyPath, flyRate));
    if (glm::length(go->Position() - flyPath[3]) < LANDING_DISTANCE) LandInBox(true);
}

void FishItemView::WithFishFlyToBag() {
    const float step = eng::Time::DeltaTime() / FISH_FLY_TIME;
    for (std::size_t i = 0; i < withFlyFishList.size(); ++i) {
        WithFlyFish& with = withFlyFishList[i];
        eng::SceneObject* go = with.landed ? nullptr : with.go.Get();
        if (!go) {
            with.landed = true;  // destroyed behind the flight's back: nothing to hand back
            continue;
        }
        with.flyPath[3] = BoxLandingPoint(with.flyPath[3]);
        with.flyRate += step - COMPANION_LAG * static_cast<float>(i + 1);
        TurnOnCue(go, flyRate, with.rotateIndex, with.flyPath, CharacterPosition(with.flyPath[3]));
        go->SetPosition(PointOn(with.flyPath, with.flyRate));
        if (glm::length(go->Position() - with.flyPath[3]) < LANDING_DISTANCE) {
            PlaySprayFx(go, 1.0f);
            with.landed = true;
            ReturnToPool(go, startScale);
        }
    }
}

void FishItemView::ReleaseWithFlyFish() {
    for (WithFlyFish& with : withFlyFishList) {
        if (with.landed) continue;
        with.landed = true;
        if (eng::SceneObject* go = with.go.Get()) ReturnToPool(go, startScale);
    }
}

void FishItemView::LandInBox(bool splash) {
    const auto self = shared_from_this();
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    if (splash) PlaySprayFx(go, 1.0f);
    if (const auto pond = fishpondView.lock()) {
        pond->LandFish(*this);
        return;
    }
    // Its pond went away during the flight: the fish still lands and counts.
    const std::string name = go->Name();
    Clear();
    Send::SendMsg(SendType::FishIntoBox, {name});
}

void FishItemView::Lost() {
    const auto self = shared_from_this();
    const bool wasFlying = State == FishState::FlyToBag;
    released = true;
    RemoveContactHandler();
    ReleaseWithFlyFish();
    if (const auto point = pointInfo.lock()) point->RemoveFish(this);
    if (const auto pond = fishpondView.lock()) {
        pond->CheckCurState();
        if (wasFlying) pond->CheckCatchOver();
    }
}

void FishItemView::Clear() {
    if (released) return;
    const auto self = weak_from_this().lock();
    RemoveContactHandler();
    ReleaseWithFlyFish();
    if (eng::SceneObject* go = itemGO.Get()) {
        SetAnimSpeed(SWIM_ANIM_SPEED);
        go->SetParent(nullptr, true);
        ReturnToPool(go, startScale);
    }
    released = true;
    if (const auto point = pointInfo.lock()) point->RemoveFish(this);
}
