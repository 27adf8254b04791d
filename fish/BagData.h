#pragma once
// What the character carries. For now it reads the stored box count and top-box fill, which
// the fishing points need to know how many fish still fit; counting fish in and the
// messages to the HUD come with the bag work.
class BagData {
public:
    static constexpr int MAX_COUNT = 10;
    static constexpr int MAX_FISH_PER_BOX = 10;
    static constexpr const char* BOX_INDEX = "BoxIndex";
    static constexpr const char* CUR_BOX_FISH = "CurBoxFish";

    // Loads the stored values: a box count above MAX_COUNT reads as MAX_COUNT, a full top
    // box (10) as 0.
    BagData();

    int BoxIndex() const { return boxIndex; }
    int CurBoxFishNum() const { return curBoxFishNum; }

private:
    int boxIndex = 0;
    int curBoxFishNum = 0;
};
