#pragma once
// A big fishpond, which small ponds of its group merge into. For now it is built from the
// level and its record, counts the announced unlocks of its group and adopts handed-over
// fish; starting the merge when the count is complete comes with the big-fishpond work.
#include "farm/FishpondView.h"

#include <optional>
#include <string>
#include <vector>

class BigFishpondItemView : public FishpondView {
public:
    // needFishpond: the entries joined by '_' ("23_24" names the small ponds at 2-3 and 2-4),
    // or none when it merges the other big fishponds of its group.
    BigFishpondItemView(eng::SceneObject* itemGO, int x, int y, int code, int level,
                        std::optional<std::string> needFishpond);

    float unlockFishpondCount = 0;
    const std::optional<std::vector<std::string>>& NeedFishpond() const { return needFishpond; }

    // Counts the unlock of the small pond at (x, y) when this pond waits for it.
    void AddUnlockCount(int x, int y);
    bool CheckIsNeedFishpond(int x, int y) const;
    // Takes over a fish of a source pond 0.6 s later.
    void AddTransferFish(const std::shared_ptr<FishItemView>& fishItem);

private:
    std::optional<std::vector<std::string>> needFishpond;
};
