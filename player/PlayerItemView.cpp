/*
 * Stands for the character in the scene: it looks up the parts of its object by name, moves it
 * across the ground and turns trigger contacts into game messages. The constructor wires two
 * probes. The forward one keeps track of the pond and fishing point in reach and pays coins into
 * gold tiles, while the body one remembers the ground box stood on and notices shops. The look-at,
 * button and payment steps later read what these contacts stored. Movement has two modes, chosen
 * by InSlowlyModel, and both probe for ground with downward rays and slide along an edge when the
 * way ahead has none. The probe handlers capture this view, so they must be removed before it
 * goes.
 */
#include "player/PlayerItemView.h"

#include "core/bus/Send.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "core/state/LevelMgr.h"
#include "farm/FishpondView.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagMgr.h"
#include "platform/animation/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "player/AnimCallBack.h"
#include "player/AnimCtrlProxy.h"
#include "player/PlayerMgr.h"
#include "player/PressProxy.h"
#include "player/TransformHelper.h"
#include "ui/CreateGoldFX.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

const char* const GROUND = "Ground";
const char* const FISHPOND = "Fishpond";
const char* const FISH_POINT = "FishPoint";
const char* const GOLD_PLANE = "GoldPlane";

bool OnLayer(const eng::Collider& collider, int layer) { return collider.GameObject().Layer() == layer; }

// A failed lookup becomes an empty reference, so results of Find can be passed in unchecked.
eng::ObjectRef RefOf(eng::SceneObject* object) { return object ? object->Ref() : eng::ObjectRef{}; }

void SetActive(const eng::ObjectRef& ref, bool on) {
    if (eng::SceneObject* object = ref.Get()) object->SetActive(on);
}

// Degrees between two directions in the ground plane.
float FlatAngle(eng::Vec3 a, eng::Vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    // A direction without length has no angle and counts as 0.
    if (la <= 0 || lb <= 0) return 0;
    // Rounding can push the quotient slightly past 1, where acos gives no number; the clamp
    // prevents that.
    const float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

// Without a box the object's own position stands in, and without either the world origin.
eng::Vec3 BoxCentre(const eng::BoxCollider* box, const eng::SceneObject* fallback) {
    if (box) return box->Bounds().center;
    return fallback ? fallback->Position() : eng::Vec3(0);
}

}  // namespace

PlayerItemView::PlayerItemView(eng::SceneObject* itemGO) : ItemGO(RefOf(itemGO)) {
    if (!itemGO) return;
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    if (eng::SceneObject* birth = level ? level->PlayerBirthPos() : nullptr)
        itemGO->SetPositionAndRotation(birth->Position(), birth->Rotation());

    CameraStartPos = RefOf(itemGO->Find("CameraStartPos"));
    FodderPoint = RefOf(itemGO->Find("FodderPoint"));
    NumUI = RefOf(itemGO->Find("UIPos"));
    if (eng::Animator* animator = itemGO->GetComponentInChildren<eng::Animator>(true)) {
        anim = animator->RefAs<eng::Animator>();
        animator->GameObject().GetOrAddComponent<AnimCallBack>();
    }

    groundLayer = eng::Layers::NameToLayer(GROUND);
    fishpondLayer = eng::Layers::NameToLayer(FISHPOND);
    fishPointLayer = eng::Layers::NameToLayer(FISH_POINT);
    goldPlaneLayer = eng::Layers::NameToLayer(GOLD_PLANE);
    eng::SceneObject* forward = itemGO->Find("ForwardCheck");
    forwardCheckTF = RefOf(forward);
    if (forward) {
        // Each handler hears only the layers it acts on, so the physics world leaves the rest
        // of the probe's contacts (the floor it passes over) alone.
        const std::uint32_t fishpond = eng::Layers::Bit(fishpondLayer);
        const std::uint32_t fishPoint = eng::Layers::Bit(fishPointLayer);
        const std::uint32_t goldPlane = eng::Layers::Bit(goldPlaneLayer);
        TriggerProxy* reach = forward->GetOrAddComponent<TriggerProxy>();
        triggerProxy = reach->RefAs<TriggerProxy>();
        // Enter leaves out the gold tiles because paying happens over time, in the stay handler.
        // The ids are kept because Unsubscribe removes the handlers by them.
        reachEnterId = reach->triggerEnter.Add([this](eng::Collider& o, eng::SceneObject& s) { OnForwardTriggerEnter(o, s); },
                                               fishpond | fishPoint);
        reachStayId = reach->triggerStay.Add([this](eng::Collider& o, eng::SceneObject& s) { OnForwardTriggerStay(o, s); },
                                             goldPlane | fishpond | fishPoint);
        reachExitId = reach->triggerExit.Add([this](eng::Collider& o, eng::SceneObject& s) { OnForwardTriggerExit(o, s); },
                                             goldPlane | fishpond | fishPoint);
    }
    TriggerProxy* body = itemGO->GetOrAddComponent<TriggerProxy>();
    bodyTriggerProxy = body->RefAs<TriggerProxy>();
    // No layer filter here: shops are recognised by object name, not by layer. The stay handler
    // below needs only the ground.
    bodyEnterId = body->triggerEnter.Add([this](eng::Collider& o, eng::SceneObject& s) { OnBodyTriggerEnter(o, s); });
    bodyStayId = body->triggerStay.Add([this](eng::Collider& o, eng::SceneObject& s) { OnBodyTriggerStay(o, s); },
                                       eng::Layers::Bit(groundLayer));

    eng::SceneObject* bucket = TransformHelper::FindChildByRecursion(itemGO, "shuitong");
    bucketGO = RefOf(bucket);
    feederGO = RefOf(TransformHelper::FindChildByRecursion(itemGO, "shiliao"));
    fishNetGO = RefOf(TransformHelper::FindChildByRecursion(itemGO, "wangdou"));
    feederBucketGO = RefOf(TransformHelper::FindChildByRecursion(itemGO, "shiliaotong"));
    // The water effect and CreateFishPoint are looked up inside the bucket, so without a bucket
    // both references stay empty.
    if (bucket) {
        if (eng::SceneObject* water = TransformHelper::FindChildByRecursion(bucket, "shuiliu"))
            if (auto* fx = water->GetComponent<eng::ParticleSystem>()) waterfx = fx->RefAs<eng::ParticleSystem>();
        CreateFishPoint = RefOf(TransformHelper::FindChildByRecursion(bucket, "CreateFishPoint"));
    }

    SetActive(bucketGO, false);
    SetActive(feederGO, false);
    SetActive(fishNetGO, false);
    speed = 0;
    checkTimer = 0;
    // Far above the threshold of 5 in CheckUnLockPlane, so the very first coin paid already shows
    // a coin flight.
    goldFlyIntervalCount = 999;
    // A world height, read after the object was placed at its birth point; SetUIPos counts its
    // offsets from it.
    if (eng::SceneObject* ui = NumUI.Get()) startUI_Y = ui->Position().y;
    SetAnimLayerWight(0);
}

PlayerItemView::~PlayerItemView() { Unsubscribe(); }

void PlayerItemView::Unsubscribe() {
    // The handlers point at this view; the probes may outlive it.
    if (TriggerProxy* reach = triggerProxy.Get()) {
        reach->triggerEnter.Remove(reachEnterId);
        reach->triggerStay.Remove(reachStayId);
        reach->triggerExit.Remove(reachExitId);
    }
    if (TriggerProxy* body = bodyTriggerProxy.Get()) {
        body->triggerEnter.Remove(bodyEnterId);
        body->triggerStay.Remove(bodyStayId);
    }
    // The destructor runs this again after Clear, so the ids are reset once the handlers are gone.
    reachEnterId = reachStayId = reachExitId = bodyEnterId = bodyStayId = 0;
}

void PlayerItemView::Clear() {
    // The handlers go before the object is destroyed, so that contacts reported during its removal
    // can't reach this view.
    Unsubscribe();
    lookAtTW.Kill();
    layerWightTW.Kill();
    if (eng::SceneObject* go = ItemGO.Get()) go->GetScene().Destroy(go);
}

void PlayerItemView::SpeedUp() {
    speed += eng::Time::DeltaTime() * ACCELERATION;
    // The cap is applied after the increase, so a character who enters slow mode at a higher speed
    // drops to the slow cap on the next call.
    const float cap = InSlowlyModel ? SLOWLY_MAX_SPEED : MAX_SPEED;
    if (speed > cap) speed = cap;
}

void PlayerItemView::PlayerMove(float x, float y) {
    eng::SceneObject* go = ItemGO.Get();
    if (!go) return;
    const float dt = eng::Time::DeltaTime();
    // In normal mode x and y are not used: the heading comes from PressProxy::targetAngle.
    if (!InSlowlyModel) {
        // The fade starts only from a weight of exactly 1. Once it has begun to fall, later frames
        // leave the running tween alone instead of restarting it.
        if (eng::Animator* a = anim.Get(); a && a->GetLayerWeight(1) == 1.0f) SetAnimLayerWight(0);
        // Read before the turn below, so this step still goes along the heading held when the call
        // began.
        const eng::Vec3 f = go->Forward();
        const float s = speed;
        eng::Tweens::Rotate(go, eng::Vec3(0, PressProxy::targetAngle, 0), 0).SetEase(eng::Ease::Linear);
        // The NearFloor test lets a character with no ground around him keep walking. Without it
        // he would be handed to Limit, which finds no direction there and leaves him stuck.
        if (CheckInBoard(f) || !NearFloor()) {
            go->SetPosition(go->Position() + eng::Vec3(f.x, 0, f.z) * s * dt);
        } else {
            const eng::SceneObject* check = forwardCheckTF.Get();
            Limit(check ? check->Position() - go->Position() : f);
        }
        return;
    }
    const eng::Vec3 raw(x, 0, y);
    const float len = glm::length(raw);
    if (len <= 0) return;
    // Only the direction of the input counts; its strength is divided out, so speed alone sets the
    // pace.
    const eng::Vec3 d = raw / len;
    // Slow mode doesn't turn the character, it picks the mirrored animation instead. Input along
    // +x gives 0 degrees and no mirror; input along +y gives 90 and along -x gives 180, both
    // mirrored.
    SetAnimMirror(FlatAngle(d, eng::Vec3(1, 0, 0)) >= 45.0f);
    if (CheckPointIsGround(d) || !NearFloor())
        go->SetPosition(go->Position() + d * speed * dt);
    else
        Limit(d);
}

bool PlayerItemView::CheckInBoard(eng::Vec3 forward) const {
    const eng::SceneObject* go = ItemGO.Get();
    if (!go) return false;
    // The argument is an offset in world units and is not normalised here, so the caller decides
    // how far ahead to look. The ray starts above that point and goes straight down, hitting only
    // the Ground layer.
    const eng::Vec3 from = go->Position() + forward + eng::Vec3(0, PROBE_HEIGHT, 0);
    return eng::Physics::Raycast(from, eng::Vec3(0, -1, 0), PROBE_DISTANCE, eng::Layers::Mask({GROUND}), nullptr);
}

bool PlayerItemView::CheckPointIsGround(eng::Vec3 direction) const {
    const float len = glm::length(direction);
    // Looks one unit ahead whatever the length passed in; a zero direction tests the spot he
    // stands on.
    return CheckInBoard(len > 0 ? direction / len : eng::Vec3(0));
}

bool PlayerItemView::NearFloor() const {
    if (CheckInBoard(eng::Vec3(0))) return true;
    for (int i = 0; i < 8; ++i) {
        // Eight directions 45 degrees apart: i = 0 looks along +z and i = 2 along +x. One hit is
        // enough.
        const float a = glm::radians(45.0f * static_cast<float>(i));
        if (CheckInBoard(eng::Vec3(std::sin(a), 0, std::cos(a)) * FLOOR_REACH)) return true;
    }
    return false;
}

eng::Vec3 PlayerItemView::GetCanMoveVec(eng::Vec3 flat) const {
    // Widens the search one degree at a time to both sides, so the result is the walkable
    // direction closest to the wanted one; on a tie the positive turn wins. Each candidate costs a
    // ray, which makes a blocked character the expensive case. Zero means that no direction within
    // the limit has ground.
    for (int i = 0; i <= MAX_SLIDE_ANGLE; ++i) {
        for (const int sign : {1, -1}) {
            const eng::Vec3 candidate = eng::QuatFromEuler(eng::Vec3(0, sign * i, 0)) * flat;
            if (CheckPointIsGround(candidate)) return candidate;
        }
    }
    return eng::Vec3(0);
}

void PlayerItemView::Limit(eng::Vec3 dir) {
    eng::SceneObject* go = ItemGO.Get();
    if (!go) return;
    const eng::Vec3 flat(dir.x, 0, dir.z);
    const eng::Vec3 result = GetCanMoveVec(flat);
    const float len = glm::length(result);
    if (len <= 0) return;
    const float a = FlatAngle(result, flat);
    // The further the slide turns from the wanted direction, the slower it gets. At 0 degrees the
    // full speed remains, at 30 degrees (90 - 30) / 90 = 2/3 of it, and at 90 degrees nothing.
    go->SetPosition(go->Position() + result / len * ((90.0f - a) / 90.0f) * speed * eng::Time::DeltaTime());
}

void PlayerItemView::LookAtTargetFishpond(float durTime) {
    eng::SceneObject* go = ItemGO.Get();
    const std::shared_ptr<PointInfo> point = targetPointInfo.lock();
    if (!go || !point) return;
    lookAtTW.Kill();
    const eng::Vec3 c = BoxCentre(point->GetBoxCollider(), point->ItemGO());
    // The target takes the character's own height, so he turns about the vertical axis and doesn't
    // tilt towards the water.
    lookAtTW = eng::Tweens::LookAt(go, eng::Vec3(c.x, go->Position().y, c.z), durTime);
}

void PlayerItemView::LookAtFishpond(float) {
    eng::SceneObject* go = ItemGO.Get();
    const std::shared_ptr<FishpondView> pond = targetFishpondView.lock();
    if (!go || !pond) return;
    // A turn towards a fishing point that is still running would fight this one over the same
    // object.
    lookAtTW.Kill();
    const eng::Vec3 c = BoxCentre(pond->BoxCol(), pond->ItemGO());
    TransformHelper::LookAtTarget(eng::Vec3(c.x, go->Position().y, c.z), go, 0.5f);
}

void PlayerItemView::SetAnim(std::string_view name, bool value) {
    // State flags go through the proxy, which lowers the flag raised before. This keeps one state
    // up at a time.
    AnimCtrlProxy::Instance().PlayAnim_Bool(anim.Get(), name, value);
}

void PlayerItemView::ShowWater(bool isShow) {
    // The effect is switched through its emission rate: at zero no new particles appear, and the
    // system itself is not stopped.
    if (eng::ParticleSystem* fx = waterfx.Get()) fx->SetEmissionRateMultiplier(isShow ? 100.0f : 0.0f);
}

void PlayerItemView::ShowProp(PlayerState state) {
    bool bucket = false, feederBucket = false, net = false;
    switch (state) {
        case PlayerState::CatchFish: net = true; break;
        case PlayerState::Feed: feederBucket = true; break;
        case PlayerState::Scatter: bucket = true; break;
        default: break;
    }
    // Each of the three is written on every call, so the prop of the previous state disappears
    // without being remembered. States not listed above hide them all.
    SetActive(bucketGO, bucket);
    SetActive(feederBucketGO, feederBucket);
    SetActive(fishNetGO, net);
}

void PlayerItemView::SetAnimLayerWight(float targetValue) {
    layerWightTW.Kill();
    eng::Animator* a = anim.Get();
    if (!a) return;
    const eng::Ref<eng::Animator> weak = anim;
    // Starts from the layer's present weight, read through the getter, so a fade that replaces
    // another goes on from where that one stopped. The callbacks hold a weak reference because the
    // animator may go first.
    layerWightTW = eng::Tweens::Float(
                       [weak] {
                           eng::Animator* w = weak.Get();
                           return w ? w->GetLayerWeight(1) : 0.0f;
                       },
                       [weak](float value) {
                           if (eng::Animator* w = weak.Get()) w->SetLayerWeight(1, value);
                       },
                       targetValue, 0.3f)
                       .LinkTo(&a->GameObject());
}

void PlayerItemView::SetAnimMirror(bool isMirror) {
    // Set directly on the animator, as CatchLoop is: through the proxy it would count as a state
    // flag and lower the one in use.
    if (eng::Animator* a = anim.Get()) a->SetBool("Mirror", isMirror);
}

void PlayerItemView::SetCatchAnimLoop(bool isLoop) {
    if (eng::Animator* a = anim.Get()) a->SetBool("CatchLoop", isLoop);
}

void PlayerItemView::SetUIPos(int index) {
    eng::SceneObject* ui = NumUI.Get();
    if (!ui) return;
    const eng::Vec3 at = ui->Position();
    // Counted from the starting height and not from the present one, so repeated calls don't add
    // up. Index 2 is two steps above the start, index 0 the start itself.
    ui->SetPosition(eng::Vec3(at.x, startUI_Y + static_cast<float>(index) * PER_UI_OFFSET, at.z));
}

void PlayerItemView::OnForwardTriggerEnter(eng::Collider& other, eng::SceneObject&) {
    if (OnLayer(other, fishpondLayer) && (State == PlayerState::Idle || State == PlayerState::Move)) CheckShowButton(other);
    // Runs after the pond check because the point is looked up in the pond stored there. If the
    // point is touched before its pond is known, the stay handler catches up.
    if (OnLayer(other, fishPointLayer))
        if (const auto pond = targetFishpondView.lock()) targetPointInfo = pond->GetPointInfo(&other.GameObject());
}

void PlayerItemView::OnForwardTriggerStay(eng::Collider& other, eng::SceneObject&) {
    if (OnLayer(other, goldPlaneLayer))
        CheckUnLockPlane(other);
    else if (OnLayer(other, fishpondLayer) && (State == PlayerState::Idle || State == PlayerState::Move))
        CheckShowButton(other);
    if (OnLayer(other, fishPointLayer))
        if (const auto pond = targetFishpondView.lock()) targetPointInfo = pond->GetPointInfo(&other.GameObject());
}

void PlayerItemView::OnForwardTriggerExit(eng::Collider& other, eng::SceneObject&) {
    if (OnLayer(other, goldPlaneLayer)) {
        // Primes the counter again, so the first coin paid on the next visit shows a flight at
        // once.
        goldFlyIntervalCount = 999;
    } else if (OnLayer(other, fishpondLayer)) {
        std::optional<std::string> next;
        if (const auto pond = PlaneMgr::Instance().GetFishpondView(&other.GameObject())) next = pond->GetNextStateString();
        Send::SendMsg(SendType::ShowBtn, {false, next.value_or(std::string())});
        // Forgotten before the state switch, so code run by the switch no longer finds a pond in
        // reach.
        targetFishpondView.reset();
        PlayerMgr::Instance().SwitchState(PlayerState::Move);
    }
    if (OnLayer(other, fishPointLayer)) targetPointInfo.reset();
}

void PlayerItemView::CheckShowButton(eng::Collider& col) {
    const std::shared_ptr<FishpondView> pond = PlaneMgr::Instance().GetFishpondView(&col.GameObject());
    if (!pond) return;
    const std::optional<std::string> next = pond->GetNextStateString();
    // A full bag offers no catch: the pond keeps its fish until boxes are sold.
    const bool show = !(next && *next == "Catch" && BagMgr::Instance().CheckBagIsMax());
    // No action travels as the empty name, which closes every button.
    Send::SendMsg(SendType::ShowBtn, {show, next.value_or(std::string())});
    // Remembered even when the button is held back, since the fishing point lookup and
    // LookAtFishpond still need the pond.
    targetFishpondView = pond;
}

bool PlayerItemView::CheckCanUnlockPlane() const {
    const eng::BoxCollider* ground = curInBoxCol.Get();
    if (!ground) return false;
    const eng::SceneObject* parent = ground->GameObject().Parent();
    // Ground that is a child of an object on the pond layer doesn't count, so nothing is paid
    // while standing there. Not having touched any ground box yet also blocks payment.
    return !(parent && parent->Layer() == fishpondLayer);
}

void PlayerItemView::CheckUnLockPlane(eng::Collider& col) {
    if (!CheckCanUnlockPlane()) return;
    checkTimer += eng::Time::DeltaTime();
    if (checkTimer < GOLD_PAY_TIME) return;
    // Set to zero without carrying the excess over, so one call pays at most one coin, however
    // long the frame was.
    checkTimer = 0;
    goldFlyIntervalCount += 1;
    CurrencyMgr& currency = CurrencyMgr::Instance();
    if (currency.Gold() <= 0) return;
    eng::SceneObject& tile = col.GameObject();
    {
        // The coin leaves the purse and lands in the marker in one store batch, so a game
        // killed between the two neither loses the coin nor pays it twice.
        LocalSave::Batch batch;
        currency.SetGold(currency.Gold() - 1);
        Send::SendMsg(SendType::UnLockPlane, {&tile, 1});
    }
    // While gold lasts, a flight shows for the first coin and then for every sixth: 999 becomes
    // 1000 and resets to 0, and the count next passes 5 when it reaches 6.
    if (goldFlyIntervalCount > 5) {
        goldFlyIntervalCount = 0;
        CreateGoldFX::Instance().FlyToOneByOneLoop(tile.Find("GoldPoint"), 0.3f, 0.1f);
    }
}

void PlayerItemView::OnBodyTriggerEnter(eng::Collider& other, eng::SceneObject&) {
    const std::string& name = other.GameObject().Name();
    if (name.find("Shop") == std::string::npos) return;
    // The digit may stand anywhere in the name and 1 is tested first, so a shop whose name holds
    // both digits sends BoxToHouse.
    if (name.find('1') != std::string::npos)
        Send::SendMsg(SendType::BoxToHouse, {});
    else if (name.find('2') != std::string::npos)
        Send::SendMsg(SendType::BoxToBoat, {});
}

void PlayerItemView::OnBodyTriggerStay(eng::Collider& other, eng::SceneObject&) {
    if (!OnLayer(other, groundLayer)) return;
    // Holds the ground box reported last and keeps it after he steps off, until another one
    // reports. CheckCanUnlockPlane decides by it.
    if (auto* box = dynamic_cast<eng::BoxCollider*>(&other)) curInBoxCol = box->RefAs<eng::BoxCollider>();
}
