#include "fish/BagData.h"

#include "core/save/LocalSave.h"

#include <algorithm>

BagData::BagData() {
    boxIndex = std::min(LocalSave::GetInt(BOX_INDEX, 0), MAX_COUNT);
    curBoxFishNum = LocalSave::GetInt(CUR_BOX_FISH, 0);
    if (curBoxFishNum == MAX_FISH_PER_BOX) curBoxFishNum = 0;
}
