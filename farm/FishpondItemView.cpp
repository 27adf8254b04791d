/*
 * Extends the base unlock of a small pond with the messages and plane updates that follow a
 * purchase, and skips them when the pond was already unlocked or its object is gone.
 */
#include "farm/FishpondItemView.h"

#include "core/bus/Send.h"
#include "farm/PlaneMgr.h"

FishpondItemView::FishpondItemView(eng::SceneObject* go, int x, int y, int pondCode, int pondLevel)
    : FishpondView(go, x, y, pondCode, pondLevel) {}

void FishpondItemView::UnLock(float durTime) {
    if (IsUnLock()) return;
    FishpondView::UnLock(durTime);
    if (!IsUnLock()) return;  // the pond object is gone
    Send::SendMsg(SendType::ShowGroupCollider, {false, Code()});
    TryUnlockBigFishpond();
    PlaneMgr::Instance().AddUnlockPlane();
    PlaneMgr::Instance().ShowGoldPlane();
}

// Repeats the group announcement alone, so a reload does not count the plane twice.
void FishpondItemView::RefreshUnlockBigfishpond() {
    if (IsUnLock()) TryUnlockBigFishpond();
}

void FishpondItemView::TryUnlockBigFishpond() {
    Send::SendMsg(SendType::TryUnlockBigFishpond, {Coord()[0], Coord()[1], Code()});
}
