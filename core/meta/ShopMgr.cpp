/*
 * Builds one state object per shop table row, then unlocks items in answer to bus messages. A gold
 * purchase arrives as TryUnLockItem, while a TaskComplete from TaskMgr opens the items tied to
 * that task; both end in UnLock, which saves and announces. The shop table has to be loaded before
 * Init runs.
 */
#include "core/meta/ShopMgr.h"

#include "core/bus/Send.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"

void ShopMgr::Init() {
    items.clear();
    for (const auto& [id, ref] : RefShop::cacheMap) {
        auto item = std::make_shared<ShopItemState>();
        item->ref = ref;
        // Items of type None are open without a saved flag; the others depend on the one UnLock
        // writes.
        item->unlocked = ref->UnLockType == UnLockType::None ||
                         LocalSave::GetBool("UnLockItemId" + std::to_string(id), false);
        item->isNew = LocalSave::GetInt("NewItemId" + std::to_string(id), 1) == 1;
        items.push_back(std::move(item));
    }
    m_useItemId = LocalSave::GetInt(USE_ITEM_ID, 0);
    InitMsg();
}

void ShopMgr::InitMsg() {
    Send::RegisterMsg(SendType::TryUnLockItem, BroadcastCallBack(this, &ShopMgr::OnTryUnLockItem));
    Send::RegisterMsg(SendType::TaskComplete, BroadcastCallBack(this, &ShopMgr::OnTaskComplete));
}

void ShopMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::TryUnLockItem, BroadcastCallBack(this, &ShopMgr::OnTryUnLockItem));
    Send::UnregisterMsg(SendType::TaskComplete, BroadcastCallBack(this, &ShopMgr::OnTaskComplete));
}

void ShopMgr::SetUseItemID(int id) {
    m_useItemId = id;
    LocalSave::SetInt(USE_ITEM_ID, id);
    Send::SendMsg(SendType::UseItemChange, {id});
}

std::shared_ptr<ShopItemState> ShopMgr::Find(int itemId) const {
    for (const auto& item : items)
        if (item->ref && item->ref->ItemId == itemId) return item;
    return nullptr;
}

// State and save are updated before the message goes out, so listeners already see the item as
// unlocked.
void ShopMgr::UnLock(const std::shared_ptr<ShopItemState>& item) {
    item->unlocked = true;
    LocalSave::SetBool("UnLockItemId" + std::to_string(item->ref->ItemId), true);
    Send::SendMsg(SendType::UnLockItemSuccess, {item});
}

void ShopMgr::OnTryUnLockItem(const Payload& payload) {
    auto item = Find(At(payload, 0).AsInt());
    // Unknown ids, repeated requests and items not sold for gold end here, before any gold is
    // touched.
    if (!item || item->unlocked || item->ref->UnLockType != UnLockType::Gold) return;
    CurrencyMgr& currency = CurrencyMgr::Instance();
    // Param is the price for Gold items: with 500 gold and a price of 300, 200 remain; exactly 300
    // is enough.
    if (currency.Gold() < item->ref->Param) return;
    currency.SetGold(currency.Gold() - item->ref->Param);
    UnLock(item);
}

void ShopMgr::OnTaskComplete(const Payload& payload) {
    const int taskId = At(payload, 0).AsInt();
    // For Task items Param holds a task id instead, and several items may share one.
    for (const auto& item : items)
        if (!item->unlocked && item->ref->UnLockType == UnLockType::Task && item->ref->Param == taskId) UnLock(item);
}
