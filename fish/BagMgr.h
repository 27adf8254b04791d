#pragma once
// The stack of boxes on the character's back: the box views found under the character's
// "BoxRoot", the bag data that counts what they hold, the box fish fly into, the count and
// squash of each landing fish, and hiding a box whose copy leaves for a sale.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "fish/BagData.h"
#include "fish/BagItemView.h"

#include <memory>
#include <vector>

class BagMgr : public Singleton<BagMgr> {
public:
    static constexpr const char* BOX_ROOT = "BoxRoot";

    void Init() { InitMsg(); }
    void Clear() { ClearMsg(); }
    // FishIntoBox and ClearOneBag.
    void InitMsg();
    void ClearMsg();

    // On every level load, after the character has been made: the boxes of its "BoxRoot" in
    // child order, then a new bag data loaded from the store (which shows the saved boxes).
    void Refresh();

    // The box fish fly into: the top box in use, or the bottom one while none is; nullptr
    // while there are no boxes.
    std::shared_ptr<BagItemView> GetCurBox() const;
    // The box at `index` (0 is the bottom one), or nullptr.
    std::shared_ptr<BagItemView> BoxAt(int index) const;
    // Makes boxes 0 ... n - 1 visible; the others stay as they are.
    void ShowBox(int n);
    // Ten boxes in use and the top one full; false while there is no bag data.
    bool CheckBagIsMax() const;

    const std::vector<std::shared_ptr<BagItemView>>& ItemViewList() const { return itemViewList; }
    // nullptr until the first Refresh.
    BagData* FishBagData() const { return bagData.get(); }

    // FishIntoBox [string fish object name]: counts the fish, then squashes the current box
    // (taken after counting, so the first fish of a new box squashes the new box).
    void OnFishIntoBox(const Payload& payload);
    // ClearOneBag [box view]: hides that box on the back.
    void OnClearOneBag(const Payload& payload);

private:
    std::vector<std::shared_ptr<BagItemView>> itemViewList;
    std::unique_ptr<BagData> bagData;
};
