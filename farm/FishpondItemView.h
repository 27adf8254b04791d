#pragma once
// A small fishpond: one grid cell, bought through the price marker of its cell. Its unlock
// also tells its group, raises the unlock counter and reveals the next price markers.
#include "farm/FishpondView.h"

class FishpondItemView : public FishpondView {
public:
    FishpondItemView(eng::SceneObject* itemGO, int x, int y, int code, int level);

    void UnLock(float durTime) override;
    // Announces an unlocked pond again to the big fishponds of its group (level load).
    void RefreshUnlockBigfishpond();
    // Tells the big fishponds of its group that this pond is bought.
    void TryUnlockBigFishpond();
};
