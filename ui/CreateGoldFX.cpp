#include "ui/CreateGoldFX.h"

#include "core/delay/CoDelegator.h"
#include "core/delay/DelayProxy.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "player/TransformHelper.h"
#include "ui/BattleWindow.h"

#include <cmath>

namespace {

// A critically damped spring step from `current` towards `target` that takes about
// `smoothTime` to arrive, never overshooting it.
eng::Vec3 SpringToward(eng::Vec3 current, eng::Vec3 target, eng::Vec3& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const eng::Vec3 change = current - target;
    const eng::Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    eng::Vec3 output = target + (change + temp) * decay;
    if (glm::dot(target - current, output - target) > 0) {  // went past it
        output = target;
        velocity = (output - target) / std::max(dt, 1e-6f);
    }
    return output;
}

}  // namespace

eng::Vec3 CreateGoldFX::ScreenPointUnder(const eng::SceneObject& parent, eng::Vec3 worldPos) {
    // WorldToScreen gives a position in the normal canvas (origin at its centre); the root
    // canvas above the parent turns it into screen pixels, the parent into its own space.
    const eng::Vec3 onCanvas = TransformHelper::WorldToScreen(worldPos);
    eng::Canvas* canvas = parent.GetComponentInParent<eng::Canvas>();
    canvas = canvas ? canvas->RootCanvas() : nullptr;
    if (!canvas) return onCanvas;
    return parent.InverseTransformPoint(canvas->GameObject().TransformPoint(onCanvas));
}

void CreateGoldFX::FlyToOneByOneLoop(eng::SceneObject* targetPos, float oneFlyTime, float) {
    BattleWindow* hud = BattleWindow::Instance();
    eng::SceneObject* root = hud ? hud->GoldFlyRoot.Get() : nullptr;
    eng::UiImage* icon = hud ? hud->ImgGold.Get() : nullptr;
    if (!targetPos || !root || !icon || root->ChildCount() < 2) return;
    root->SetActive(true);
    if (loopIndex < 0 || static_cast<std::size_t>(loopIndex) >= root->ChildCount()) loopIndex = 0;
    eng::SceneObject* coin = root->Child(static_cast<std::size_t>(loopIndex));
    const eng::Vec3 home = icon->GameObject().Position();
    coin->SetPosition(home);
    coin->SetActive(true);
    const eng::ObjectRef coinRef = coin->Ref();
    const eng::ObjectRef iconRef = icon->GameObject().Ref();
    // Home again it waits unseen, so no second coin sits on the icon (which throbs as the
    // gold changes).
    onMoveTweener = eng::Tweens::MoveLocal(coin, ScreenPointUnder(*root, targetPos->Position()), oneFlyTime)
                        .OnComplete([coinRef, iconRef] {
                            eng::SceneObject* c = coinRef.Get();
                            eng::SceneObject* i = iconRef.Get();
                            if (c && i) c->SetPosition(i->Position());
                            if (c) c->SetActive(false);
                        });
    loopTarget = targetPos->Ref();
    loopTime = eng::Time::TimeSinceStart();
    // The last image never flies in the loop: n images give n - 1 coins in turn.
    loopIndex += 1;
    if (static_cast<std::size_t>(loopIndex) == root->ChildCount() - 1) loopIndex = 0;
}

void CreateGoldFX::StreamCoin() {
    eng::SceneObject* target = loopTarget.Get();
    if (!target || eng::Time::TimeSinceStart() - loopTime > STREAM_WINDOW) return;
    BattleWindow* hud = BattleWindow::Instance();
    eng::SceneObject* root = hud ? hud->GameObject().Find("Root/GoldStreamRoot") : nullptr;
    eng::UiImage* icon = hud ? hud->ImgGold.Get() : nullptr;
    if (!root || !icon || root->ChildCount() == 0) return;
    if (streamIndex < 0 || static_cast<std::size_t>(streamIndex) >= root->ChildCount()) streamIndex = 0;
    eng::SceneObject* coin = root->Child(static_cast<std::size_t>(streamIndex));
    streamIndex = (streamIndex + 1) % static_cast<int>(root->ChildCount());
    eng::Tweens::Kill(coin);
    coin->SetActive(true);
    coin->SetPosition(icon->GameObject().Position());
    // Scattered round the target in a fixed pattern (the game's random numbers stay the farm's).
    const float turn = 2.39996f * static_cast<float>(streamIndex);  // the golden angle
    const float reach = STREAM_SPREAD * std::sqrt(static_cast<float>(streamIndex % 7 + 1) / 7.0f);
    const eng::Vec3 spread(std::cos(turn) * reach, std::sin(turn) * reach, 0);
    const eng::ObjectRef coinRef = coin->Ref();
    eng::Tweens::MoveLocal(coin, ScreenPointUnder(*root, target->Position()) + spread, STREAM_FLY_TIME)
        .SetEase(eng::Ease::InQuad)
        .OnComplete([coinRef] {
            if (eng::SceneObject* c = coinRef.Get()) c->SetActive(false);
        });
}

void CreateGoldFX::FlyToOneByOne(eng::SceneObject*, eng::SceneObject* targetPos, float oneFlyTime, float delay) {
    IsPlaying = true;
    BattleWindow* hud = BattleWindow::Instance();
    eng::SceneObject* root = hud ? hud->GoldFlyRoot.Get() : nullptr;
    eng::UiImage* icon = hud ? hud->ImgGold.Get() : nullptr;
    if (!targetPos || !root || !icon) return;
    root->SetActive(true);
    const eng::ObjectRef target = targetPos->Ref();
    for (std::size_t k = 1; k <= root->ChildCount(); ++k) {
        eng::SceneObject* coin = root->Child(k - 1);
        coin->SetPosition(icon->GameObject().Position());
        const eng::Vec3 start = coin->LocalPosition();
        const eng::ObjectRef coinRef = coin->Ref();
        CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(
            [coinRef, target, oneFlyTime, start] {
                CoDelegator::Coroutine(HomingMove(coinRef, target, oneFlyTime, start));
            },
            static_cast<float>(k) * delay));
    }
}

eng::Routine CreateGoldFX::HomingMove(eng::ObjectRef coin, eng::ObjectRef target, float time, eng::Vec3 start) {
    float timer = 0;
    eng::Vec3 velocity(0);
    while (timer < time + 0.5f) {
        eng::SceneObject* c = coin.Get();
        eng::SceneObject* t = target.Get();
        if (!c) co_return;
        if (!t) break;  // the target went away: the coin goes home at once
        const float dt = eng::Time::DeltaTime();
        if (const eng::SceneObject* parent = c->Parent()) {
            const eng::Vec3 goal = ScreenPointUnder(*parent, t->Position());
            c->SetLocalPosition(SpringToward(c->LocalPosition(), goal, velocity, time, dt));
        }
        // Counted in fixed steps per frame, and only while game time runs (a paused game
        // holds the coin where it is).
        if (dt > 0) timer += eng::Time::FIXED_DELTA_TIME;
        co_await eng::NextFrame{};
    }
    if (eng::SceneObject* c = coin.Get()) c->SetLocalPosition(start);
}
