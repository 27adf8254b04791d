#include "farm/BigFishpondItemView.h"

#include "core/delay/ToolMgr.h"

#include <algorithm>

BigFishpondItemView::BigFishpondItemView(eng::SceneObject* go, int x, int y, int pondCode, int pondLevel,
                                         std::optional<std::string> need)
    : FishpondView(go, x, y, pondCode, pondLevel) {
    if (need) {
        std::vector<std::string> entries;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = need->find('_', start);
            entries.push_back(need->substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        needFishpond = std::move(entries);
    }
    // A locked big fishpond offers nothing until its merge.
    SwitchState(FishpondState::Pass);
    if (IsUnLock()) SwitchState(FishpondState::Empty);
}

bool BigFishpondItemView::CheckIsNeedFishpond(int x, int y) const {
    if (!needFishpond) return true;
    const std::string key = std::to_string(x) + std::to_string(y);
    return std::find(needFishpond->begin(), needFishpond->end(), key) != needFishpond->end();
}

void BigFishpondItemView::AddUnlockCount(int x, int y) {
    if (IsUnLock() || !CheckIsNeedFishpond(x, y)) return;
    unlockFishpondCount += 1;
}

void BigFishpondItemView::AddTransferFish(const std::shared_ptr<FishItemView>& fishItem) {
    // The fish belongs to no point while it waits, so the delayed call keeps it.
    ToolMgr::Instance().DelayCallBack(
        [weak = std::weak_ptr<FishpondView>(std::static_pointer_cast<FishpondView>(shared_from_this())), fishItem] {
            if (auto pond = weak.lock()) pond->TransferAddFish(fishItem);
        },
        0.6f);
}
