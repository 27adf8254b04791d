#pragma once
// A big fishpond, which ponds of its group merge into. It counts the announced unlocks of
// its group; when the count reaches its level it takes over its two sources: the listed
// small ponds (a level-2 pond) or the two other big ponds of the group (a level-4 pond).
// The sources slide together and vanish under a burst, their fish move over, and this pond
// springs up where they met.
#include "farm/FishpondView.h"

#include <optional>
#include <string>
#include <vector>

class BigFishpondItemView : public FishpondView {
public:
    // Seconds from the completed count to the merge and to the first look at the new points,
    // for a pond with a list and for one that merges big ponds (it waits for them to show).
    static constexpr float NEED_MERGE_DELAY = 0.35f;
    static constexpr float NEED_CHECK_DELAY = 0.8f;
    static constexpr float GROUP_MERGE_DELAY = 1.05f;
    static constexpr float GROUP_CHECK_DELAY = 1.15f;
    // The pond shows this long after the merge began, when its sources have slid together.
    static constexpr float SHOW_DELAY = MERGE_SLIDE_TIME;
    // Seconds the grown pond takes to bounce to its full width.
    static constexpr float GROW_TIME = 0.5f;
    // A handed-over fish joins a point this long after it was let go.
    static constexpr float ADOPT_DELAY = 0.6f;
    // How long the camera keeps the merge in view after the new pond is at full size.
    static constexpr float CAMERA_LINGER_TIME = 1.5f;

    // needFishpond: the entries joined by '_' ("23_24" names the small ponds at 2-3 and 2-4),
    // or none when it merges the other big fishponds of its group.
    BigFishpondItemView(eng::SceneObject* itemGO, int x, int y, int code, int level,
                        std::optional<std::string> needFishpond);

    float unlockFishpondCount = 0;
    const std::optional<std::vector<std::string>>& NeedFishpond() const { return needFishpond; }
    // False once the level load found that this pond has no two sources to merge.
    bool CanMerge() const { return canMerge; }
    // Fish let go by the sources and not yet taken into a point.
    const std::vector<std::shared_ptr<FishItemView>>& TransferFishList() const { return transferFishList; }

    // Checks at the level load that the merge has exactly two sources to take over: two
    // listed small ponds of the group, or two other big ponds of the group. Otherwise it
    // reports the level-authoring error and the pond never merges.
    void CheckMergeSources();

    // Counts the unlock of the small pond at (x, y) when this pond waits for it, and starts
    // the merge when the count reaches the level.
    void AddUnlockCount(int x, int y);
    bool CheckIsNeedFishpond(int x, int y) const;
    // Whether every listed small pond is shown (true without a list).
    bool CheckNeedFispondIsActive() const;
    // Takes the fish of both sources and slides the sources together; returns the axis the
    // sources lie along, "x" or "z", or none (with an error line) without two sources.
    std::optional<std::string> HideGroupFishpond();
    using FishpondView::UnLock;
    // Records this pond as bought and, once its sources have slid together, shows it at half
    // width along dir and bounces it to its full size.
    void UnLock(float durTime, const std::string& dir);
    // Hands over the fish of its points and, with them, the fish still on their way into it:
    // a pond merged before it has adopted them passes them on instead of taking them into
    // points that no longer show.
    void FishTransferToBigFishpond(const std::shared_ptr<BigFishpondItemView>& targetFishpond) override;
    // Takes over a fish of a source pond ADOPT_DELAY seconds later.
    void AddTransferFish(const std::shared_ptr<FishItemView>& fishItem);
    // Hands every fish still on its way back to the object pool (the level is being rebuilt).
    void ReleaseTransferFish();

private:
    std::weak_ptr<BigFishpondItemView> WeakBig();
    void BeginMerge(float durTime);
    void Show(float durTime, const std::string& dir);
    void AdoptTransferFish(const std::shared_ptr<FishItemView>& fishItem);
    std::vector<std::shared_ptr<FishpondView>> MergeSources() const;

    std::optional<std::vector<std::string>> needFishpond;
    bool canMerge = true;
    std::vector<std::shared_ptr<FishItemView>> transferFishList;
};
