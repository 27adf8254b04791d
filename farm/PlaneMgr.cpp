/*
 * Keeps the farm's 7 by 7 grids of tiles, price markers and small fishponds, plus a list of big
 * ponds, in step with the loaded level. Init hooks up the bus and reads the unlock count; Refresh
 * then drops the old views and builds new ones from the names of the level's objects. The three
 * grids share coordinates, so the marker at [x][y] belongs to the tile or pond at [x][y]. Bus
 * messages are resolved to a pond or marker here, and the work itself is handed to that view. Init
 * has to come before Refresh, which checks the count that Init loads.
 */
#include "farm/PlaneMgr.h"

#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "core/state/LevelMgr.h"
#include "farm/NameFields.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerMgr.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace {

// The level carries its data in object names; a name that does not parse is the level
// author's mistake, reported with the object's path, and that object takes no part.
void AuthoringError(const eng::SceneObject& object, const std::string& problem) {
    // Only logs; leaving the object out is up to the caller, which acts on the empty or false
    // result of ReadFields or FreeCell.
    eng::Log::Error("Level authoring error at " + object.Path() + ": " + problem + "; the object is skipped");
}

// Values come back in the order of `indices`, not at their position in the name: {1, 2} on
// "Big-7-4" gives 7 at index 0 and 4 at index 1. The first field that fails ends the read, so one
// bad name logs one error.
std::optional<std::vector<int>> ReadFields(const eng::SceneObject& object, const NameFields& fields,
                                           std::initializer_list<std::size_t> indices, const char* form) {
    std::vector<int> values;
    for (std::size_t index : indices) {
        const std::optional<int> value = fields.Int(index);
        if (!value) {
            AuthoringError(object, std::string("the name \"") + object.Name() + "\" must read " + form + ", but " +
                                       fields.Problem(index));
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

template <class T>
bool FreeCell(const eng::SceneObject& object, const PlaneMgr::Grid<T>& grid, int x, int y) {
    // The range test has to come first, because the lookup below indexes the arrays without a
    // check.
    if (!PlaneMgr::InGrid(x, y)) {
        AuthoringError(object, "cell " + std::to_string(x) + "-" + std::to_string(y) + " is outside the 7 by 7 grid");
        return false;
    }
    // Each grid is checked on its own: a marker may share a cell with a tile or pond, but two
    // markers may not. The first object to claim a cell keeps it.
    if (const auto& taken = grid[x][y]) {
        const eng::SceneObject* other = taken->ItemGO();
        AuthoringError(object, "cell " + std::to_string(x) + "-" + std::to_string(y) + " already holds " +
                                   (other ? other->Path() : std::string("another object")));
        return false;
    }
    return true;
}

// A tile or marker the farm does not know must not be walked on or paid into either.
void HideSkipped(eng::SceneObject& object) { object.SetActive(false); }

// A missing root is logged and returned as null, which the Build methods take as nothing to build,
// so the other roots of the level are still read.
eng::SceneObject* FindRoot(eng::SceneObject* level, const char* name) {
    eng::SceneObject* root = level->Find(name);
    if (!root) eng::Log::Error("Level " + level->Path() + " has no \"" + name + "\"");
    return root;
}

// The point the character stands on, if there is a character.
std::shared_ptr<PointInfo> TargetPoint() {
    // The player holds the point weakly; the locked pointer returned here keeps it alive while the
    // caller works with it.
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    return player ? player->targetPointInfo.lock() : nullptr;
}

}  // namespace

// Takes any value without a range check, so a broken count passes through Init unchanged and is
// caught by CheckUnlockPlaneNum.
void PlaneMgr::SetUnlockPlaneNum(int value) {
    unlockPlaneNum = value;
    LocalSave::SetInt(UNLOCK_PLANE_NUM, unlockPlaneNum);
}

void PlaneMgr::Init() {
    InitMsg();
    SetUnlockPlaneNum(LocalSave::GetInt(UNLOCK_PLANE_NUM, 0));
}

// Drops the bus handlers only; the views stay in their grids until the next Refresh.
void PlaneMgr::Clear() { ClearMsg(); }

void PlaneMgr::InitMsg() {
    Send::RegisterMsg(SendType::AddFish, BroadcastCallBack(this, &PlaneMgr::OnAddFish));
    Send::RegisterMsg(SendType::FeedFish, BroadcastCallBack(this, &PlaneMgr::OnFeedFish));
    Send::RegisterMsg(SendType::CatchFish, BroadcastCallBack(this, &PlaneMgr::OnCatchFish));
    Send::RegisterMsg(SendType::UnLockPlane, BroadcastCallBack(this, &PlaneMgr::OnUnLockPlane));
    Send::RegisterMsg(SendType::ShowGroupCollider, BroadcastCallBack(this, &PlaneMgr::OnShowGroupCollider));
    Send::RegisterMsg(SendType::ChangeFishpondState, BroadcastCallBack(this, &PlaneMgr::OnChangeFishpondState));
    Send::RegisterMsg(SendType::TryUnlockBigFishpond, BroadcastCallBack(this, &PlaneMgr::OnTryUnlockBigFishpond));
}

// Names the same pairs of message and method as InitMsg. A handler added there needs its line here
// too, or it stays registered after Clear.
void PlaneMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::AddFish, BroadcastCallBack(this, &PlaneMgr::OnAddFish));
    Send::UnregisterMsg(SendType::FeedFish, BroadcastCallBack(this, &PlaneMgr::OnFeedFish));
    Send::UnregisterMsg(SendType::CatchFish, BroadcastCallBack(this, &PlaneMgr::OnCatchFish));
    Send::UnregisterMsg(SendType::UnLockPlane, BroadcastCallBack(this, &PlaneMgr::OnUnLockPlane));
    Send::UnregisterMsg(SendType::ShowGroupCollider, BroadcastCallBack(this, &PlaneMgr::OnShowGroupCollider));
    Send::UnregisterMsg(SendType::ChangeFishpondState, BroadcastCallBack(this, &PlaneMgr::OnChangeFishpondState));
    Send::UnregisterMsg(SendType::TryUnlockBigFishpond, BroadcastCallBack(this, &PlaneMgr::OnTryUnlockBigFishpond));
}

void PlaneMgr::Refresh() {
    // Fish on their way into a big fishpond belong to no pond of the old level.
    for (const auto& pond : bigFishpondItemList) pond->ReleaseTransferFish();
    // The lists are emptied before the level is looked up, so with no level loaded the lookups
    // find nothing instead of views of the old one.
    bigFishpondItemList.clear();
    itemViewArray = {};
    goldItemViewArray = {};
    fishpondItemViewArray = {};

    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    eng::SceneObject* root = level ? level->ItemGO() : nullptr;
    if (!root) {
        eng::Log::Error("PlaneMgr Refresh: no level is loaded");
        return;
    }
    BuildTiles(FindRoot(root, "PlaneRoot"));
    BuildMarkers(FindRoot(root, "GoldPlaneRoot"));
    BuildFishponds(FindRoot(root, "FishpondRoot"));
    // Runs only once all ponds stand, because a big pond may come before the small ponds in the
    // level's child order.
    for (const auto& pond : bigFishpondItemList) pond->CheckMergeSources();

    // Ponds bought earlier announce themselves again, so the big fishponds count afresh.
    for (const auto& column : fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond) pond->RefreshUnlockBigfishpond();
    // The bought cells are counted from the views, so this has to follow the Build calls.
    CheckUnlockPlaneNum();
    ShowGoldPlane();
}

// Goes by the markers, so a tile or pond without a marker in its cell is not counted, even if it
// is unlocked. The marker's tag decides which grid is asked; a marker with another tag adds
// nothing.
int PlaneMgr::CountBoughtCells() const {
    int bought = 0;
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y) {
            const auto& marker = goldItemViewArray[x][y];
            const eng::SceneObject* go = marker ? marker->ItemGO() : nullptr;
            if (!go) continue;
            if (go->CompareTag(PlaneItemView::PLANE)) {
                // The condition adds 1 or 0; testing the pointer first covers a marker whose cell
                // holds no tile.
                bought += itemViewArray[x][y] && itemViewArray[x][y]->IsUnLock();
            } else if (go->CompareTag(FishpondView::FISHPOND)) {
                bought += fishpondItemViewArray[x][y] && fishpondItemViewArray[x][y]->IsUnLock();
            }
        }
    return bought;
}

void PlaneMgr::CheckUnlockPlaneNum() {
    // A count no play can reach (below 0, or past every cell of the grid) is a broken save's.
    if (unlockPlaneNum >= 0 && unlockPlaneNum <= GRID_SIZE * GRID_SIZE) return;
    // With 49 cells, a stored 60 on a farm with 8 bought cells is replaced by 8, while a stored 49
    // is left as it is. A count within the range is not compared with the views.
    const int bought = CountBoughtCells();
    eng::Log::Error(std::string("PlaneMgr: the stored \"") + UNLOCK_PLANE_NUM + "\" holds " +
                    std::to_string(unlockPlaneNum) + ", which no farm of " + std::to_string(GRID_SIZE * GRID_SIZE) +
                    " cells can reach; reading " + std::to_string(bought) + ", the cells and ponds bought");
    SetUnlockPlaneNum(bought);
}

void PlaneMgr::BuildTiles(eng::SceneObject* root) {
    if (!root) return;
    // The loop walks its own copy of the child list, so it does not depend on the root's list
    // staying unchanged while views are made.
    const auto children = root->Children();
    for (const auto& child : children) {
        // A tile named "3-4" goes to itemViewArray[3][4].
        const auto f = ReadFields(*child, NameFields(child->Name()), {0, 1}, "x-y");
        if (!f || !FreeCell(*child, itemViewArray, (*f)[0], (*f)[1])) {
            HideSkipped(*child);
            continue;
        }
        itemViewArray[(*f)[0]][(*f)[1]] = std::make_shared<PlaneItemView>(child.get(), (*f)[0], (*f)[1]);
    }
}

void PlaneMgr::BuildMarkers(eng::SceneObject* root) {
    if (!root) return;
    const auto children = root->Children();
    for (const auto& child : children) {
        // A marker named "2-5-100" goes to cell [2][5] with a need of 100. The view gets only its
        // object and the need, not its coordinates.
        const auto f = ReadFields(*child, NameFields(child->Name()), {0, 1, 2}, "x-y-need");
        if (!f || !FreeCell(*child, goldItemViewArray, (*f)[0], (*f)[1])) {
            HideSkipped(*child);
            continue;
        }
        goldItemViewArray[(*f)[0]][(*f)[1]] = std::make_shared<GoldPlaneItemView>(child.get(), (*f)[2]);
    }
}

void PlaneMgr::BuildFishponds(eng::SceneObject* root) {
    if (!root) return;
    const auto children = root->Children();
    for (const auto& child : children) {
        const NameFields fields(child->Name());
        // "Big" anywhere in the name makes a big pond. Its code and level sit in fields 1 and 2,
        // since field 0 is the word itself.
        if (child->Name().find("Big") != std::string::npos) {
            const auto f = ReadFields(*child, fields, {1, 2}, "Big-code-level[-needFishpond]");
            if (!f) continue;
            std::optional<std::string> need;
            // The fourth field is optional and kept as text: "Big-7-4" passes no need, "Big-7-4-3"
            // passes "3".
            if (fields.Count() > 3) need = fields.Text(3);
            // Big ponds have no cell, hence the -1 coordinates and no FreeCell test; several may
            // carry the same code.
            bigFishpondItemList.push_back(
                FishpondView::Create<BigFishpondItemView>(child.get(), -1, -1, (*f)[0], (*f)[1], need));
        } else {
            const auto f = ReadFields(*child, fields, {0, 1, 2, 3}, "x-y-code-level");
            // A skipped pond is left as it stands in the level; only tiles and markers are hidden.
            if (!f || !FreeCell(*child, fishpondItemViewArray, (*f)[0], (*f)[1])) continue;
            fishpondItemViewArray[(*f)[0]][(*f)[1]] =
                FishpondView::Create<FishpondItemView>(child.get(), (*f)[0], (*f)[1], (*f)[2], (*f)[3]);
        }
    }
}

void PlaneMgr::m_Update() {
    // Each pond is held while it steps, so a level load during a step cannot free it.
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y)
            if (const auto pond = fishpondItemViewArray[x][y]) pond->m_Update();
    // Goes by index and reads the size on each pass, because a Refresh during a step clears and
    // refills the vector, which would invalidate iterators.
    for (std::size_t i = 0; i < bigFishpondItemList.size(); ++i) {
        const auto pond = bigFishpondItemList[i];
        pond->m_Update();
    }
}

std::shared_ptr<FishpondView> PlaneMgr::GetFishpondView(const eng::SceneObject* object) const {
    // Without this test a null argument would match a pond whose own object is null.
    if (!object) return nullptr;
    for (const auto& column : fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond && pond->ItemGO() == object) return pond;
    for (const auto& pond : bigFishpondItemList)
        if (pond->ItemGO() == object) return pond;
    return nullptr;
}

std::shared_ptr<FishpondView> PlaneMgr::GetFishpondView(int x, int y) const {
    // Compares each pond's own coordinates instead of indexing, so a cell outside the grid simply
    // finds nothing and needs no InGrid test.
    for (const auto& column : fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond && pond->Coord()[0] == x && pond->Coord()[1] == y) return pond;
    return nullptr;
}

std::vector<std::shared_ptr<FishpondItemView>> PlaneMgr::GetGroupFishpondItemView(int fishpondCode) const {
    std::vector<std::shared_ptr<FishpondItemView>> result;
    for (const auto& column : fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond && pond->Code() == fishpondCode) result.push_back(pond);
    return result;
}

std::vector<std::shared_ptr<BigFishpondItemView>> PlaneMgr::GetGroupBigFishpondView(int fishpondCode) const {
    std::vector<std::shared_ptr<BigFishpondItemView>> result;
    for (const auto& pond : bigFishpondItemList)
        if (pond->Code() == fishpondCode) result.push_back(pond);
    return result;
}

std::vector<std::shared_ptr<FishpondView>> PlaneMgr::GetGroupAllView(int fishpondCode) const {
    std::vector<std::shared_ptr<FishpondView>> result;
    // Small ponds come first, then the big ones, in the order their lists hold them.
    for (const auto& pond : GetGroupFishpondItemView(fishpondCode)) result.push_back(pond);
    for (const auto& pond : GetGroupBigFishpondView(fishpondCode)) result.push_back(pond);
    return result;
}

std::shared_ptr<BigFishpondItemView> PlaneMgr::GetBigFishpondItemView(int bigFishpondCode) const {
    // If several big ponds share the code, the first one built is returned.
    for (const auto& pond : bigFishpondItemList)
        if (pond->Code() == bigFishpondCode) return pond;
    return nullptr;
}

// Brings back the markers a player could already pay into: with only tile 3-3 unlocked, those of
// the locked cells among 2-3, 4-3, 3-2 and 3-4 are shown. Only unlocked tiles reveal their
// neighbours here, not unlocked ponds.
void PlaneMgr::ShowGoldPlane() {
    for (int x = 0; x < GRID_SIZE; ++x)
        for (int y = 0; y < GRID_SIZE; ++y) {
            const auto tile = itemViewArray[x][y];
            if (!tile || !tile->IsUnLock()) continue;
            for (const auto& marker : GetSideLockPlane(tile->Coord()[0], tile->Coord()[1])) marker->Show(true);
        }
}

// Goes through the setter so that the new count is stored at once.
void PlaneMgr::AddUnlockPlane() { SetUnlockPlaneNum(unlockPlaneNum + 1); }

std::vector<std::shared_ptr<GoldPlaneItemView>> PlaneMgr::GetSideLockPlane(int x, int y) const {
    std::vector<std::shared_ptr<GoldPlaneItemView>> result;
    const std::array<std::array<int, 2>, 4> sides{{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
    for (const auto& [sx, sy] : sides) {
        // Sides off the grid drop out here: from (0, 0) only (1, 0) and (0, 1) are left. A cell
        // without a marker has nothing to show and is passed over.
        if (!InGrid(sx, sy) || !goldItemViewArray[sx][sy]) continue;
        const auto& marker = goldItemViewArray[sx][sy];
        if (const auto& tile = itemViewArray[sx][sy]; tile && !tile->IsUnLock()) result.push_back(marker);
        if (const auto& pond = fishpondItemViewArray[sx][sy]; pond && !pond->IsUnLock()) result.push_back(marker);
    }
    return result;
}

// Shows the marker without asking whether its cell is locked; a cell off the grid or without a
// marker is ignored silently.
void PlaneMgr::ShowOneGoldPlane(int x, int y) {
    if (!InGrid(x, y)) return;
    if (const auto marker = goldItemViewArray[x][y]) marker->Show(true);
}

void PlaneMgr::UnLockPlane(int x, int y) {
    // The range test guards the indexing, so a bad cell and an empty one end in the same error.
    // The local pointer also keeps the tile alive through the call.
    const auto tile = InGrid(x, y) ? itemViewArray[x][y] : nullptr;
    if (!tile) {
        eng::Log::Error("UnLockPlane: the level has no floor tile at " + std::to_string(x) + "-" + std::to_string(y));
        return;
    }
    tile->UnLock(UNLOCK_TIME);
}

void PlaneMgr::UnLockFishpond(int x, int y) {
    const auto pond = InGrid(x, y) ? fishpondItemViewArray[x][y] : nullptr;
    if (!pond) {
        eng::Log::Error("UnLockFishpond: the level has no fishpond at " + std::to_string(x) + "-" + std::to_string(y));
        return;
    }
    pond->UnLock(UNLOCK_TIME);
}

// The payload is [pond]. The fish go to the point the character stands on, so without a pond or
// such a point the message is dropped; feeding and catching work the same way.
void PlaneMgr::OnAddFish(const Payload& payload) {
    const auto pond = At(payload, 0).AsView<FishpondView>();
    const auto point = TargetPoint();
    if (pond && point) pond->AddFish(point);
}

void PlaneMgr::OnFeedFish(const Payload& payload) {
    const auto pond = At(payload, 0).AsView<FishpondView>();
    const auto point = TargetPoint();
    if (pond && point) pond->FeedFish(point);
}

void PlaneMgr::OnCatchFish(const Payload& payload) {
    const auto pond = At(payload, 0).AsView<FishpondView>();
    const auto point = TargetPoint();
    if (pond && point) pond->CatchFish(point);
}

void PlaneMgr::OnUnLockPlane(const Payload& payload) {
    // The payload is [marker object, amount to pay]. The cell is read back from the marker's name,
    // as BuildMarkers did when it placed the view.
    const eng::SceneObject* marker = At(payload, 0).AsObject();
    const int reduceCount = At(payload, 1).AsInt();
    if (!marker) return;
    const NameFields fields(marker->Name());
    const auto x = fields.Int(0), y = fields.Int(1);
    const auto view = x && y && InGrid(*x, *y) ? goldItemViewArray[*x][*y] : nullptr;
    // Only the marker itself pays into its cell, not another object that shares its coordinates.
    if (!view || view->ItemGO() != marker) {
        eng::Log::Error("UnLockPlane: " + marker->Path() + " is no price marker of the farm");
        return;
    }
    view->ToUnLocking(reduceCount);
}

void PlaneMgr::OnShowGroupCollider(const Payload& payload) {
    // The code is element 1 of the payload; element 0 is not used. HideCollider reaches the small
    // and the big ponds of that code.
    const int code = At(payload, 1).AsInt();
    for (const auto& pond : GetGroupAllView(code)) pond->HideCollider();
}

void PlaneMgr::OnChangeFishpondState(const Payload& payload) {
    const auto pond = At(payload, 0).AsView<FishpondView>();
    // Element 1 carries the new state, which is passed on without a check of the pond's current
    // one.
    if (pond) pond->SwitchState(At(payload, 1).AsEnum<FishpondState>());
}

void PlaneMgr::OnTryUnlockBigFishpond(const Payload& payload) {
    const int x = At(payload, 0).AsInt();
    const int y = At(payload, 1).AsInt();
    const int code = At(payload, 2).AsInt();
    // The payload is [x, y, code]. Each big pond of that code is handed the cell, so it can tell
    // which small pond is reporting.
    for (const auto& pond : GetGroupBigFishpondView(code)) pond->AddUnlockCount(x, y);
}
