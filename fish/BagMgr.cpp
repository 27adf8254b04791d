#include "fish/BagMgr.h"

void BagMgr::Refresh() { bagData = std::make_unique<BagData>(); }

bool BagMgr::CheckBagIsMax() const {
    return bagData && bagData->BoxIndex() == BagData::MAX_COUNT && bagData->CurBoxFishNum() == 0;
}
