#pragma once
// The bag of boxes on the character's back. For now it only owns the bag data (made by
// Refresh from the store) and answers whether the bag is full; the box views, the landing
// of fish and the sales come with the bag work.
#include "core/Singleton.h"
#include "fish/BagData.h"

#include <memory>

class BagMgr : public Singleton<BagMgr> {
public:
    // A new bag data loaded from the store.
    void Refresh();
    // nullptr until the first Refresh.
    BagData* FishBagData() const { return bagData.get(); }
    // Ten boxes in use and the top one full; false while there is no bag data.
    bool CheckBagIsMax() const;

private:
    std::unique_ptr<BagData> bagData;
};
