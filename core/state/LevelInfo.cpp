/*
 * Binds a freshly created level to its parent and looks up its named anchors once, keeping
 * references that the getters resolve on use. The shake reuses the house reference and the scale
 * recorded at construction.
 */
#include "core/state/LevelInfo.h"

#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"

#include <array>

namespace {

eng::ObjectRef Anchor(eng::SceneObject* root, const char* path) {
    eng::SceneObject* found = root ? root->Find(path) : nullptr;
    if (!found) eng::Log::Error(std::string("Level has no ") + path);
    // A missing anchor is logged and left as an empty reference, so the level still gets built and
    // the matching getter has no object to give.
    return found ? found->Ref() : eng::ObjectRef{};
}

struct ShakeStep {
    float offset;
    eng::Ease ease;
};

// Runs the steps of one axis one after another, each 0.1 s, from the completion of the last.
void ShakeAxis(eng::ObjectRef house, eng::Axis axis, float start, std::array<ShakeStep, 3> steps, std::size_t index) {
    // Resolved anew at each step, because the house may be destroyed while a tween runs; the chain
    // then simply ends.
    eng::SceneObject* object = house.Get();
    if (!object || index >= steps.size()) return;
    // Offsets are added to the starting scale, not the current one, so repeated shakes don't
    // drift.
    eng::Tweens::ScaleAxis(object, axis, start + steps[index].offset, 0.1f)
        .SetEase(steps[index].ease)
        .OnComplete([house, axis, start, steps, index] { ShakeAxis(house, axis, start, steps, index + 1); });
}

}  // namespace

LevelInfo::LevelInfo(eng::SceneObject* contentRoot, eng::SceneObject* parent) {
    if (contentRoot) {
        contentRoot->SetParent(parent, true);
        itemGO = contentRoot->Ref();
    }
    playerBirthPos = Anchor(contentRoot, "PlayerBirthPos");
    boatOutPoint = Anchor(contentRoot, "BoatOutPoint");
    boatInPoint = Anchor(contentRoot, "BoatInPoint");
    shopHousePoint = Anchor(contentRoot, "ShopHousePoint");
    shop1GoldPoint = Anchor(contentRoot, "Shop1GoldPoint");
    shop2GoldPoint = Anchor(contentRoot, "Shop2GoldPoint");
    shopHouseGO = Anchor(contentRoot, "OtherRoot/Henhouse");
    if (eng::SceneObject* house = shopHouseGO.Get()) shopStartScale = house->LocalScale();
    isSucceed = true;
}

void LevelInfo::ShopShake() {
    if (!shopHouseGO) return;
    ShakeAxis(shopHouseGO, eng::Axis::X, shopStartScale.x,
              {{{0.2f, eng::Ease::OutSine}, {-0.2f, eng::Ease::InSine}, {0.0f, eng::Ease::OutSine}}}, 0);
    // Y moves against X, so the house squashes and stretches: from a scale of 1, X goes 1.2, 0.8,
    // 1 while Y goes 0.8, 1.2, 1.
    ShakeAxis(shopHouseGO, eng::Axis::Y, shopStartScale.y,
              {{{-0.2f, eng::Ease::OutSine}, {0.2f, eng::Ease::InSine}, {0.0f, eng::Ease::OutSine}}}, 0);
}
