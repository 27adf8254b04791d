#pragma once
// The item shop of the meta-progression services: items from the "shop" table, unlocked by
// gold or by a task.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "core/refdata/RefRecords.h"

#include <memory>
#include <vector>

class ShopItemState : public View {
public:
    std::shared_ptr<RefShop> ref;
    bool unlocked = false;
    bool isNew = true;
};

class ShopMgr : public Singleton<ShopMgr> {
public:
    static constexpr const char* USE_ITEM_ID = "UseItemID";

    void Init();
    void InitMsg();
    void ClearMsg();
    const std::vector<std::shared_ptr<ShopItemState>>& Items() const { return items; }
    int UseItemID() const { return m_useItemId; }
    void SetUseItemID(int id);

    void OnTryUnLockItem(const Payload& payload);
    void OnTaskComplete(const Payload& payload);

private:
    std::shared_ptr<ShopItemState> Find(int itemId) const;
    void UnLock(const std::shared_ptr<ShopItemState>& item);

    std::vector<std::shared_ptr<ShopItemState>> items;
    int m_useItemId = 0;
};
