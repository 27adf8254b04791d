/*
 * Shares one gain out over a burst of pooled coins, setting up and launching them one after
 * another in a single call.
 */
#include "ui/GainCoinCtrl.h"

#include "core/asset/ObjectPool.h"
#include "core/asset/Util.h"
#include "platform/scene/SceneObject.h"
#include "ui/FxCoinProxy.h"
#include "ui/window/UIRootTwoD.h"

void GainCoinCtrl::ShowFlyEffect(double gain, eng::Vec3 start, eng::Vec3 final, int count, const std::string& iconStr) {
    UIRootTwoD* root = UIRootTwoD::Instance();
    eng::SceneObject* canvas = root ? root->CanvasOf(WindowType::System) : nullptr;
    if (!canvas || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* coin = ObjectPool::Instance().Get("Particle", "FxFly", canvas, false);
        // Coins launched earlier in the loop keep flying.
        if (!coin) return;  // the pool has said which template is missing
        FxCoinProxy* proxy = Util::AddMissingComponent<FxCoinProxy>(coin);
        coin->SetAsLastSibling();
        proxy->Init(iconStr);
        // The guard above keeps count at 1 or more, so a gain of 100 over 4 coins gives 25 each.
        proxy->Spawn(gain / count, start, final, SPAWN_RADIUS, 0, 360.0f / static_cast<float>(count) * static_cast<float>(i), 1);
    }
}
