/*
 * Flies one pooled coin out from a spawn point and then on to its target. Init must come before
 * Spawn, since it sets the icon and activates the object. The end of the scatter flight calls
 * Collect, whose own flight ends in Clear, which hands the object back to the pool.
 */
#include "ui/FxCoinProxy.h"

#include "core/asset/ObjectPool.h"
#include "core/asset/Util.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"

void FxCoinProxy::Init(const std::string& iconStr) {
    // The reference outlives a trip through the pool, so a reused coin skips the child lookup.
    if (!imgCoin) {
        eng::UiImage* image = Util::GetChildControl<eng::UiImage>(&GameObject(), "imgIcon");
        if (!image) {
            eng::Log::Error("FxCoinProxy " + GameObject().Path() + ": no image at child \"imgIcon\"");
        } else {
            imgCoin = image->RefAs<eng::UiImage>();
        }
    }
    Util::SetSprite(imgCoin.Get(), iconStr, "UI", false);
    isSpawn = false;
    canCollect = false;
    GameObject().SetActive(true);
}

// The tweens move local positions, so world points are converted to the parent's space first.
eng::Vec3 FxCoinProxy::ToLocal(eng::Vec3 world) const {
    const eng::SceneObject* parent = GameObject().Parent();
    return parent ? parent->InverseTransformPoint(world) : world;
}

void FxCoinProxy::Spawn(double gainValue, eng::Vec3 spawn, eng::Vec3 target, float radius, float spawnAt, float total,
                        float size) {
    gain = gainValue;
    spawnTime = spawnAt;
    totalTime = total;
    spawnPos = ToLocal(spawn);
    targetPos = ToLocal(target);
    eng::SceneObject& coin = GameObject();
    coin.SetLocalPosition(spawnPos);
    coin.SetLocalScale(eng::Vec3(size));
    // A random whole angle, 0 to 360 degrees, about the spawn point in the screen plane.
    const float angle = glm::radians(static_cast<float>(eng::Random::Range(0, 361)));
    const float r = radius * UNIT;
    // Angle 0 points straight up, and 90 degrees gives (-r, 0), to the left.
    flyPos = spawnPos + eng::Vec3(-std::sin(angle) * r, std::cos(angle) * r, 0);
    // The distance in units equals the radius, so a radius of 2 takes twice SCATTER_SECONDS.
    const float seconds = glm::length(flyPos - spawnPos) / UNIT * SCATTER_SECONDS;
    tweener.Kill();
    tweener = eng::Tweens::MoveLocal(&coin, flyPos, seconds).OnComplete([self = RefAs<FxCoinProxy>()] {
        if (FxCoinProxy* p = self.Get()) {
            p->canCollect = true;
            p->Collect();
        }
    });
}

void FxCoinProxy::Collect() {
    // The flag is raised when the scatter lands and dropped here, so a call during either flight
    // changes nothing.
    if (!canCollect) return;
    canCollect = false;
    tweener.Kill();
    eng::SceneObject& coin = GameObject();
    const float seconds = glm::length(targetPos - coin.LocalPosition()) / UNIT / speed;
    tweener = eng::Tweens::MoveLocal(&coin, targetPos, seconds).OnComplete([self = RefAs<FxCoinProxy>()] {
        if (FxCoinProxy* p = self.Get()) p->Clear();
    });
}

void FxCoinProxy::OnPointerEnter(const eng::PointerEvent&) { Collect(); }

void FxCoinProxy::Clear() {
    // A tween left running would go on moving the object after the pool has it back.
    tweener.Kill();
    tweener = {};
    ObjectPool::Instance().Recycle(&GameObject(), true);
}
