#pragma once
// What the character carries: the fish of each of the four kinds, the boxes in use on its
// back and the fill of the top box. Every setter stores its value at once and tells the HUD;
// the values that one step changes together (a landing, emptying boxes, loading) reach the
// store in one batch, so a killed game never keeps a box without its fish or fish without
// their box.
//
// The counts are totals per kind, not per box: after a sale has emptied some boxes the kinds
// that stayed may count more fish than the remaining boxes hold (those count as full).
#include <array>
#include <string>
#include <string_view>
#include <vector>

class BagData {
public:
    static constexpr int MAX_COUNT = 10;         // boxes the character can carry
    static constexpr int MAX_FISH_PER_BOX = 10;  // fish in one box
    static constexpr int KIND_COUNT = 4;
    static constexpr const char* FISH1 = "Fish1";
    static constexpr const char* FISH2 = "Fish2";
    static constexpr const char* FISH3 = "Fish3";
    static constexpr const char* FISH4 = "Fish4";
    static constexpr const char* BOX_INDEX = "BoxIndex";
    static constexpr const char* CUR_BOX_FISH = "CurBoxFish";
    // Stored key of kind number N at index N - 1.
    static constexpr std::array<const char*, KIND_COUNT> FISH_KEYS{FISH1, FISH2, FISH3, FISH4};

    // Loads every stored value through its setter, in one batch: four FishNumChange, the saved
    // boxes shown, the number marker placed and one ChangeNumUI. A stored value outside its
    // range (a broken save) is logged as an error and read as the nearest valid one.
    BagData();

    // The kind number (1 to 4) of a fish kind name "fish1" ... "fish4"; 0 for any other name.
    static int KindOf(std::string_view kindName);

    // Fish of kind number 1 to 4 in the bag. The setter stores, saves and sends
    // FishNumChange [kind, count]; another kind number logs an error and changes nothing.
    int FishNum(int kind) const;
    void SetFishNum(int kind, int value);
    int Fish1Num() const { return FishNum(1); }
    int Fish2Num() const { return FishNum(2); }
    int Fish3Num() const { return FishNum(3); }
    int Fish4Num() const { return FishNum(4); }
    void SetFish1Num(int value) { SetFishNum(1, value); }
    void SetFish2Num(int value) { SetFishNum(2, value); }
    void SetFish3Num(int value) { SetFishNum(3, value); }
    void SetFish4Num(int value) { SetFishNum(4, value); }

    // Boxes in use, 0 to MAX_COUNT. The setter clamps, shows that many boxes on the back,
    // saves, lifts the number marker onto the stack and sends ChangeNumUI [boxes].
    int BoxIndex() const { return boxIndex; }
    void SetBoxIndex(int value);
    // Fish in the top box, 0 to 9; 0 means the top box is full (or there is none). Setting
    // 10 stores 0. No message.
    int CurBoxFishNum() const { return curBoxFishNum; }
    void SetCurBoxFishNum(int value);

    // Ten boxes in use and the top one full.
    bool IsFull() const { return boxIndex == MAX_COUNT && curBoxFishNum == 0; }

    // Counts one landed fish by its scene object's name ("fish2(Clone)"): it goes into the top
    // box, or starts a new box that pops in, and adds to the kind of that name (a name of no
    // kind fills the box only). Ignored while the bag is full.
    void AddBoxFish(const std::string& fishName);
    // After boxes have left for a sale: `boxCount` boxes stay, the top one counting as full,
    // and each kind named in `soldKinds` ("fish1" ...) drops to 0; other names are skipped.
    void ClearBox(int boxCount, const std::vector<std::string>& soldKinds);

    // The four counts now, kind 1 at index 0: a sale keeps this snapshot of its own, so sales
    // that overlap never pay from each other's counts.
    using Counts = std::array<int, KIND_COUNT>;
    Counts TemporaryFishNum() const { return fishNum; }

private:
    Counts fishNum{};
    int boxIndex = 0;
    int curBoxFishNum = 0;
};
