#pragma once
// The farm floor of the loaded level: floor tiles, price markers, small and big fishponds,
// rebuilt from the level's objects and the stored progress on every level load. It steps
// every fishpond once a frame, answers lookups for the character and the ponds, routes the
// bus messages about fishponds and runs the unlock paths of bought cells.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "farm/BigFishpondItemView.h"
#include "farm/FishpondItemView.h"
#include "farm/GoldPlaneItemView.h"
#include "farm/PlaneItemView.h"

#include <array>
#include <memory>
#include <vector>

class PlaneMgr : public Singleton<PlaneMgr> {
public:
    static constexpr const char* UNLOCK_PLANE_NUM = "UnlockPlaneNum";
    static constexpr int GRID_SIZE = 7;
    // Seconds a bought tile or pond takes to pop up.
    static constexpr float UNLOCK_TIME = 0.5f;

    // Indexed [x][y]; empty cells hold nothing.
    template <class T>
    using Grid = std::array<std::array<std::shared_ptr<T>, GRID_SIZE>, GRID_SIZE>;

    Grid<PlaneItemView> itemViewArray;
    Grid<GoldPlaneItemView> goldItemViewArray;
    Grid<FishpondItemView> fishpondItemViewArray;
    std::vector<std::shared_ptr<BigFishpondItemView>> bigFishpondItemList;

    // Unlocks done so far (floor tiles and small fishponds); stored on every change.
    int UnlockPlaneNum() const { return unlockPlaneNum; }
    void SetUnlockPlaneNum(int value);

    void Init();
    void Clear();
    void InitMsg();
    void ClearMsg();
    // Builds the grid from the level that was just instanced, restoring the stored progress.
    void Refresh();
    void m_Update();

    std::shared_ptr<FishpondView> GetFishpondView(const eng::SceneObject* object) const;
    // Small fishponds only: big ones have no cell.
    std::shared_ptr<FishpondView> GetFishpondView(int x, int y) const;
    std::vector<std::shared_ptr<FishpondItemView>> GetGroupFishpondItemView(int fishpondCode) const;
    std::vector<std::shared_ptr<BigFishpondItemView>> GetGroupBigFishpondView(int fishpondCode) const;
    std::vector<std::shared_ptr<FishpondView>> GetGroupAllView(int fishpondCode) const;
    std::shared_ptr<BigFishpondItemView> GetBigFishpondItemView(int bigFishpondCode) const;

    // Unlocking.
    void ShowGoldPlane();
    void AddUnlockPlane();
    // The markers of locked cells next to (x, y), left, right, below, above.
    std::vector<std::shared_ptr<GoldPlaneItemView>> GetSideLockPlane(int x, int y) const;
    void ShowOneGoldPlane(int x, int y);
    void UnLockPlane(int x, int y);
    void UnLockFishpond(int x, int y);

    static bool InGrid(int x, int y) { return x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE; }

    // Bus handlers.
    void OnAddFish(const Payload& payload);
    void OnFeedFish(const Payload& payload);
    void OnCatchFish(const Payload& payload);
    void OnUnLockPlane(const Payload& payload);
    void OnShowGroupCollider(const Payload& payload);
    void OnChangeFishpondState(const Payload& payload);
    void OnTryUnlockBigFishpond(const Payload& payload);

private:
    // The cells and small ponds bought through markers, as the records read; a stored unlock
    // count that no play can reach is set to it (with an error line).
    int CountBoughtCells() const;
    void CheckUnlockPlaneNum();

    void BuildTiles(eng::SceneObject* root);
    void BuildMarkers(eng::SceneObject* root);
    void BuildFishponds(eng::SceneObject* root);

    int unlockPlaneNum = 0;
};
