#pragma once
// The stack of boxes on the character's back: the box views found under the character's
// "BoxRoot", the bag data that counts what they hold, the box fish fly into, the count and
// squash of each landing fish, and hiding a box whose copy leaves for a sale.
//
// It also runs the sales. Walking into the shop house or onto the pier sells the fish of the
// kinds that shop buys: at once, in one store batch, they leave the bag with the boxes they
// fill and their gold becomes owed; the boxes then fly off one after another (into the house,
// or onto the boat, which sails away with them), and 1.5 s after the start the gold is paid,
// one coin a frame. Each sale keeps its own snapshot and its own boxes, so sales that overlap
// never pay from each other's counts nor send one box twice.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "fish/BagData.h"
#include "fish/BagItemView.h"
#include "platform/scene/Routine.h"

#include <memory>
#include <string>
#include <vector>

class ShopItemView;

class BagMgr : public Singleton<BagMgr> {
public:
    static constexpr const char* BOX_ROOT = "BoxRoot";

    void Init() { InitMsg(); }
    void Clear() { ClearMsg(); }
    // FishIntoBox, ClearOneBag, BoxToHouse and BoxToBoat.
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

    static constexpr float SELL_DELAY = 1.5f;       // seconds from a sale's start to its first coin
    static constexpr float HOUSE_BOX_GAP = 0.15f;   // between two boxes flying into the house
    static constexpr float BOAT_BOX_GAP = 0.2f;     // between two boxes flying onto the boat
    static constexpr float BOAT_LEAVE_DELAY = 0.9f; // from the last box's gap to the boat leaving
    static constexpr int MAX_FLY_HIGHT = 5;         // extra arc heights at the pier: 0 ... 4, then 0 again
    static constexpr float GOLD_FX_TIME = 3.0f;
    static constexpr const char* GOLD_FX = "FX_Gold";

    // One sale from its start to its last coin.
    struct Sale {
        std::string shop;                // "Shop1" or "Shop2"
        std::vector<std::string> kinds;  // the kinds it sold
        BagData::Counts snapshot{};      // the bag's counts when it started
        int gold = 0;                    // what it pays
        int topBox = -1;                 // the highest box it sends
        int boxCount = 0;                // boxes it sends, from topBox down
    };

    // BoxToHouse []: sells at the shop house when it is open and the bag holds fish it buys;
    // closes the house for 3 s.
    void OnBoxToHouse(const Payload& payload);
    // BoxToBoat []: sells at the pier when it is open (the boat at its berth) and the bag
    // holds fish it buys.
    void OnBoxToBoat(const Payload& payload);

    // Fish of that kind name in the bag; 0 for a name of no kind or without bag data.
    int GetFishValue(const std::string& kindName) const;
    // The bag holds fish the shop ("Shop1" or "Shop2") buys; false for any other name.
    bool CheckFishMargin(const std::string& shop) const;
    // Boxes of MAX_FISH_PER_BOX that the fish the shop buys fill, rounded up; logs the count.
    int CalSellBoxNum(const std::string& shop) const;
    // Starts paying the sale's gold from its own snapshot, one coin a frame.
    void SellFish(const std::shared_ptr<Sale>& sale);
    // Sales started and not yet paid in full.
    int RunningSales() const { return runningSales; }

    // The shop of that name, or nullptr.
    static ShopItemView* Shop(const std::string& shop);
    // Gold of the snapshot's fish of the listed kinds at their prices.
    static int SaleGold(const BagData::Counts& snapshot, const std::vector<std::string>& kinds);

private:
    // The checks every sale starts with.
    bool CanSell(const std::string& shop) const;
    // Takes the snapshot and, in one store batch, the sold fish with their boxes out of the
    // bag (never more boxes than are in use) while their gold becomes owed; plays the coins
    // at `goldPoint` and schedules the payout.
    std::shared_ptr<Sale> StartSale(const std::string& shop, eng::SceneObject* goldPoint);
    // A box a sale sends: its place in the stack and its view, which reads as gone after a
    // level load.
    struct SaleBox {
        int index;
        std::weak_ptr<BagItemView> view;
    };
    // The boxes a sale sends, top first.
    std::vector<SaleBox> SaleBoxes(const Sale& sale) const;
    // False once a fish that landed since the sale started has put the box back into use:
    // then it stays on the back.
    bool OutOfUse(const SaleBox& box) const { return bagData && box.index >= bagData->BoxIndex(); }
    static eng::Routine HouseRoutine(std::vector<SaleBox> boxes);
    static eng::Routine PierRoutine(std::vector<SaleBox> boxes);

    std::vector<std::shared_ptr<BagItemView>> itemViewList;
    std::unique_ptr<BagData> bagData;
    int runningSales = 0;
};
