#pragma once
// Loads the designer tables into their record maps, synchronously, at start-up.
#include "core/Singleton.h"
#include "core/asset/LocalAssetMgr.h"
#include "core/refdata/D2TableMgr.h"
#include "core/refdata/RefRecords.h"

template <class K>
class BaseRefDataMgr : public Singleton<K> {
public:
    // Tables whose loading has started and not finished.
    static inline int pendings = 0;

    template <class R>
    void LoadGeneric(std::map<int, std::shared_ptr<R>>& records) {
        ++pendings;
        const std::string name = R::TableName();
        eng::Log::Info("LoadTable:<" + name + "> start ...");
        LocalAssetMgr::Instance().Load_RefData(name, [&records](const eng::TextAsset* asset) {
            if (D2TableMgr::LoadByTable(records, D2TableMgr::LoadTable(asset, 2, 3))) --pendings;
        });
    }
};

class RefDataMgr : public BaseRefDataMgr<RefDataMgr> {
public:
    // The tables the start-up needs: shop items, then number units.
    void InitBasic() {
        LoadGeneric(RefShop::cacheMap);
        LoadGeneric(RefUnits::cacheMap);
    }
};
