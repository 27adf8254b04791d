/*
 * Keeps the bag's counts in memory, in the local save and on screen together. Changes go through
 * three setters, which store the value; those for fish and boxes also send a message. A landed
 * fish runs through the fill, then the box count, then its kind, and a sale resets them. A top-box
 * fill of 0 stands for a full box, which the box arithmetic relies on.
 */
#include "fish/BagData.h"

#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "fish/BagMgr.h"
#include "fish/BagItemView.h"
#include "platform/base/Log.h"
#include "player/PlayerMgr.h"

#include <algorithm>
#include <climits>

namespace {

constexpr std::string_view CLONE_SUFFIX = "(Clone)";

// A stored bag value, or the nearest one in [lo, hi] (with an error line) when a broken save
// holds something no bag can.
int Stored(const char* key, int lo, int hi) {
    // A missing key reads as 0, which lies within every range used here, so a new save logs no
    // error.
    const int value = LocalSave::GetInt(key, 0);
    if (value >= lo && value <= hi) return value;
    const int fixed = std::clamp(value, lo, hi);
    eng::Log::Error(std::string("BagData: the stored \"") + key + "\" holds " + std::to_string(value) +
                    ", which no bag can hold; reading " + std::to_string(fixed));
    return fixed;
}

bool ValidKind(int kind) { return kind >= 1 && kind <= BagData::KIND_COUNT; }

}  // namespace

BagData::BagData() {
    LocalSave::Batch batch;
    for (int kind = 1; kind <= KIND_COUNT; ++kind) SetFishNum(kind, Stored(FISH_KEYS[kind - 1], 0, INT_MAX));
    // Read raw as well, because Stored clamps: a stored 14 comes back as 10, and the test below
    // could no longer tell that it was too large.
    const int storedBoxes = LocalSave::GetInt(BOX_INDEX, 0);
    int boxes = Stored(BOX_INDEX, 0, MAX_COUNT);
    // A stored 10 is accepted, since SetCurBoxFishNum turns it into 0, a full box.
    int top = Stored(CUR_BOX_FISH, 0, MAX_FISH_PER_BOX);
    // More boxes than the stack holds and no fish counted in any of them: a broken save, whose
    // boxes start empty so that the farmer can catch again.
    const bool noFish = std::all_of(fishNum.begin(), fishNum.end(), [](int n) { return n == 0; });
    if (storedBoxes > MAX_COUNT && noFish) {
        eng::Log::Error(std::string("BagData: no fish are counted in the ") + std::to_string(storedBoxes) +
                        " stored boxes; the bag starts empty");
        boxes = top = 0;
    } else if (boxes == 0 && top != 0) {
        eng::Log::Error("BagData: the stored \"" + std::string(CUR_BOX_FISH) + "\" holds " + std::to_string(top) +
                        " with no box on the back; reading 0");
        top = 0;
    }
    SetBoxIndex(boxes);
    SetCurBoxFishNum(top);
}

int BagData::KindOf(std::string_view kindName) {
    static constexpr std::array<std::string_view, KIND_COUNT> KIND_NAMES{"fish1", "fish2", "fish3", "fish4"};
    const auto found = std::find(KIND_NAMES.begin(), KIND_NAMES.end(), kindName);
    // "fish3" sits at index 2 and gives 3; 0 is left free to mean no kind.
    return found == KIND_NAMES.end() ? 0 : static_cast<int>(found - KIND_NAMES.begin()) + 1;
}

int BagData::FishNum(int kind) const { return ValidKind(kind) ? fishNum[kind - 1] : 0; }

void BagData::SetFishNum(int kind, int value) {
    if (!ValidKind(kind)) {
        eng::Log::Error("BagData: there is no fish kind " + std::to_string(kind));
        return;
    }
    fishNum[kind - 1] = value;
    LocalSave::SetInt(FISH_KEYS[kind - 1], value);
    Send::SendMsg(SendType::FishNumChange, {kind, value});
}

void BagData::SetBoxIndex(int value) {
    boxIndex = std::clamp(value, 0, MAX_COUNT);
    BagMgr::Instance().ShowBox(boxIndex);
    LocalSave::SetInt(BOX_INDEX, boxIndex);
    // There may be no character yet, for instance while the bag loads; the count is stored and
    // sent all the same.
    if (PlayerItemView* player = PlayerMgr::Instance().ItemView()) player->SetUIPos(boxIndex);
    Send::SendMsg(SendType::ChangeNumUI, {boxIndex});
}

void BagData::SetCurBoxFishNum(int value) {
    curBoxFishNum = value == MAX_FISH_PER_BOX ? 0 : value;
    LocalSave::SetInt(CUR_BOX_FISH, curBoxFishNum);
}

void BagData::AddBoxFish(const std::string& fishName) {
    if (IsFull()) return;
    std::string kindName = fishName;
    // Each copy adds its own suffix, so all of them are removed, not just the first.
    for (auto at = kindName.find(CLONE_SUFFIX); at != std::string::npos; at = kindName.find(CLONE_SUFFIX))
        kindName.erase(at, CLONE_SUFFIX.size());
    LocalSave::Batch batch;
    SetCurBoxFishNum(curBoxFishNum + 1);
    // A fill of 1 after adding means that a new box was begun. With 3 boxes and a fill of 9, the
    // next fish stores 0 and the count stays 3; the one after makes the fill 1 and the boxes 4.
    if (curBoxFishNum == 1) {
        SetBoxIndex(boxIndex + 1);
        if (const auto box = BagMgr::Instance().BoxAt(boxIndex - 1)) box->Show();
    }
    if (const int kind = KindOf(kindName)) SetFishNum(kind, FishNum(kind) + 1);
}

void BagData::ClearBox(int boxCount, const std::vector<std::string>& soldKinds) {
    LocalSave::Batch batch;
    SetCurBoxFishNum(0);
    SetBoxIndex(boxCount);
    for (const std::string& name : soldKinds)
        if (const int kind = KindOf(name)) SetFishNum(kind, 0);
}
