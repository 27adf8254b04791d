/*
 * Takes one pellet through flight, bobbing and removal. Switching to InSola starts an arc tween,
 * and its completion sets Float, from which point m_Update does the bobbing. SetFishpondLevel must
 * be called before that switch: the throw reads the level for its distance and may replace the
 * life the level gave. At the end of its life the pellet does not remove itself but sends
 * ClearOneFodder, and the manager answers by calling Clear.
 */
#include "farm/FodderItemView.h"

#include "core/asset/ObjectPool.h"
#include "core/asset/PlayFxProxy.h"
#include "core/bus/Send.h"
#include "farm/FodderMgr.h"
#include "farm/PointInfo.h"
#include "platform/base/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerMgr.h"
#include "player/TransformHelper.h"

namespace {

// Seconds of the throw, the height of its arc and how finely the arc is drawn.
constexpr float MIN_FLY_TIME = 0.4f;
constexpr float MAX_FLY_TIME = 0.7f;
constexpr float ARC_HEIGHT = 1.0f;
constexpr int ARC_RESOLUTION = 10;

}  // namespace

// Without a player or a feeding point the object stays where the pool left it, and the throw
// starts there.
FodderItemView::FodderItemView(eng::SceneObject* go) : isCreated(true) {
    if (!go) return;
    itemGO = go->Ref();
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    if (const eng::SceneObject* hand = player ? player->FodderPoint.Get() : nullptr) go->SetPosition(hand->Position());
}

float FodderItemView::LifeForLevel(int level) {
    switch (level) {
        case 1: return 2.5f;
        case 2: return 3.5f;
        case 4: return 4.5f;
        default: return 0.0f;
    }
}

void FodderItemView::SetFishpondLevel(int level) {
    targetFishpondLevel = level;
    // A level outside 1, 2 and 4 gives a life of 0, which is already over at the first update.
    maxLifeCycle = LifeForLevel(level);
}

void FodderItemView::m_Update() {
    if (isCreated) LifeCycle();
    if (state == FodderState::Float) Float();
}

// Once the life is over the message goes out on every further update, until the pellet is no
// longer updated; the cleared flag makes repeats harmless.
void FodderItemView::LifeCycle() {
    lifeCycleTimer += eng::Time::DeltaTime();
    if (maxLifeCycle <= lifeCycleTimer)
        Send::SendMsg(SendType::ClearOneFodder, {std::static_pointer_cast<FodderItemView>(shared_from_this())});
}

void FodderItemView::Float() {
    eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    eng::Vec3 p = go->Position();
    p.y += eng::Time::DeltaTime() * FLOAT_MUL * static_cast<float>(floatSymble);
    go->SetPosition(p);
    // The turning points are world heights, 0.3 and -0.3, not offsets from where the pellet
    // landed. One stroke of 0.6 units at 0.35 units a second takes about 1.7 s, and the first goes
    // down because floatSymble starts at -1. Setting the sign, instead of flipping it, keeps a
    // pellet that overshoots from jittering at the limit.
    if (p.y >= MAX_FLOAT)
        floatSymble = -1;
    else if (p.y <= -MAX_FLOAT)
        floatSymble = 1;
}

void FodderItemView::SwitchState(FodderState newState) {
    if (newState == state) return;
    if (newState == FodderState::InSola) SetInSola();
    state = newState;
}

void FodderItemView::SetInSola() {
    const eng::Vec3 target = GetRandomTargetPos();
    eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    const eng::Vec3 from = go->Position();
    // The top of the arc is the midpoint raised by ARC_HEIGHT: from height 2 down to height 0 it
    // lies at 1 + 1 = 2.
    const eng::Vec3 top = (from + target) * 0.5f + eng::Vec3(0, ARC_HEIGHT, 0);
    const std::weak_ptr<FodderItemView> weak = std::static_pointer_cast<FodderItemView>(shared_from_this());
    eng::Tweens::Path(go, {from, top, target}, eng::Random::Range(MIN_FLY_TIME, MAX_FLY_TIME), ARC_RESOLUTION)
        .SetEase(eng::Ease::Linear)
        .OnComplete([weak, ref = itemGO] {
            const auto pellet = weak.lock();
            if (!pellet) return;
            pellet->state = FodderState::Float;
            // Half of the pellets splash as they land.
            eng::SceneObject* landed = ref.Get();
            if (landed && eng::Random::Range(0, 2) == 0)
                if (eng::SceneObject* fx = PlayFxProxy::Instance().PlayFx("FX_Spray 1", landed->Position(), 1.0f))
                    fx->SetEulerAngles(eng::Vec3(-90, 0, 0));
        });
}

eng::Vec3 FodderItemView::GetRandomTargetPos() {
    const eng::SceneObject* go = itemGO.Get();
    const eng::Vec3 here = go ? go->Position() : eng::Vec3(0);
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* body = player ? player->ItemGO.Get() : nullptr;
    const eng::SceneObject* hand = player ? player->FodderPoint.Get() : nullptr;
    // With no body or hand to aim from, the pellet drops straight down to the water below it.
    if (!body || !hand) return TransformHelper::TransToTargetY(here, FodderMgr::WATER_LEVEL);

    const auto& distances = FodderMgr::Instance().fishpondLevelToFodderDisDic;
    const auto found = distances.find(targetFishpondLevel);
    const float dis = found == distances.end() ? 0.0f : static_cast<float>(found->second);
    // A level-4 pond has distance 5, so r lies between 3 and 7 units ahead of the body; levels 1
    // and 2 have 3, giving 1 to 5.
    const float r = eng::Random::Range(dis - DIS_OFFSET, dis + DIS_OFFSET);
    const eng::Vec3 ahead = TransformHelper::TransToYZero(body->Position() + r * body->Forward());
    const eng::Vec3 origin = TransformHelper::TransToYZero(hand->Position());
    const float angle = eng::Random::Range(-MAX_ANGLE, MAX_ANGLE);
    // Turns the offset about the hand and not the body. Both ends were flattened to height zero,
    // so the turn about the y axis keeps the length.
    const eng::Vec3 turned = eng::QuatFromEuler(eng::Vec3(0, angle, 0)) * (ahead - origin);
    const eng::Vec3 target = TransformHelper::TransToTargetY(hand->Position() + turned, FodderMgr::WATER_LEVEL);

    // Measured to the middle of the point's box in the world, where the target is too.
    if (const auto point = player->GetTargetPointInfo()) {
        if (const eng::BoxCollider* box = point->GetBoxCollider()) {
            const eng::Vec3 centre = box->Bounds().center;
            const float away = glm::length(TransformHelper::TransToYZero(target - centre));
            // Replaces the life set from the level, so a later SetFishpondLevel would undo it.
            if (away > point->GetPointRidue()) maxLifeCycle = SHORT_LIFE;
        }
    }
    return target;
}

void FodderItemView::Clear() {
    if (cleared) return;
    cleared = true;
    eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    // Kept so the object can get its size back before it is recycled; otherwise its next user
    // would receive it shrunk to 0.
    const eng::Vec3 scale = go->LocalScale();
    eng::Tweens::Scale(go, eng::Vec3(0), CLEAR_TIME).OnComplete([ref = itemGO, scale] {
        eng::SceneObject* pellet = ref.Get();
        if (!pellet) return;
        // Ends whatever tween still runs on the object, so that nothing moves it once it is back
        // in the pool.
        eng::Tweens::Kill(pellet);
        pellet->SetLocalScale(scale);
        ObjectPool::Instance().Recycle(pellet, true);
    });
}
