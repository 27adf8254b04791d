/*
 * Keeps one floor tile locked or bought, saved as -1 or 1 under PLANE plus its name. The
 * constructor restores that state and remembers the authored scale; UnLock saves the purchase,
 * grows the tile from zero to that scale and reports the new unlock count to PlaneMgr and
 * analytics.
 */
#include "farm/PlaneItemView.h"

#include "core/analytics/SDKBundle.h"
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "platform/base/Numbers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

#include <string>

PlaneItemView::PlaneItemView(eng::SceneObject* go, int x, int y) : coord{x, y} {
    if (!go) return;
    itemGO = go->Ref();
    startScale = go->LocalScale();
    const std::string key = PLANE + go->Name();
    const int stored = LocalSave::GetRecord(key);
    go->GetOrAddComponent<eng::BoxCollider>();
    if (stored == 1) {
        isUnLock = true;
        go->SetActive(true);
        LocalSave::SetInt(key, 1);
        go->SetLocalScale(startScale);
    } else if (stored == 0) {
        // First sight: the level's authored visibility decides, and is recorded at once.
        isUnLock = go->ActiveSelf();
        LocalSave::SetInt(key, isUnLock ? 1 : -1);
    } else {
        isUnLock = false;
    }
}

void PlaneItemView::UnLock(float durTime) {
    if (isUnLock) return;
    eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    isUnLock = true;
    go->SetActive(true);
    LocalSave::SetInt(PLANE + go->Name(), 1);
    go->SetLocalScale(eng::Vec3(0));
    eng::Tweens::Scale(go, startScale, durTime).SetEase(eng::Ease::OutBounce);
    PlaneMgr& mgr = PlaneMgr::Instance();
    // The count must rise before ShowGoldPlane, because price markers compare it with their
    // threshold. The event uses the new value too: going from 3 to 4 sends "UnlockCount4".
    mgr.SetUnlockPlaneNum(mgr.UnlockPlaneNum() + 1);
    mgr.ShowGoldPlane();
    SDKBundle::TrackCustomEvent("UnlockCount" + eng::FormatInt(mgr.UnlockPlaneNum()));
}
