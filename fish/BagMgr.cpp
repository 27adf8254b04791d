/*
 * Counts landing fish into the boxes on the character's back and runs the sales at both shops,
 * driven by four bus messages. A sale has two halves: StartSale changes the bag and the currency
 * at once, then a routine sends off the box views while a delayed call pays the gold, so the
 * counts never wait for an animation. Refresh has to run before a sale, because CanSell refuses
 * without bag data. StartSale in turn relies on CanSell having passed.
 */
#include "fish/BagMgr.h"

#include "core/asset/PlayFxProxy.h"
#include "core/bus/Send.h"
#include "core/delay/CoDelegator.h"
#include "core/delay/ToolMgr.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "core/state/LevelMgr.h"
#include "fish/BoatCtrl.h"
#include "fish/Shop1ItemView.h"
#include "fish/Shop2ItemView.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerMgr.h"
#include "player/TransformHelper.h"

#include <algorithm>

void BagMgr::InitMsg() {
    Send::RegisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &BagMgr::OnFishIntoBox));
    Send::RegisterMsg(SendType::ClearOneBag, BroadcastCallBack(this, &BagMgr::OnClearOneBag));
    Send::RegisterMsg(SendType::BoxToHouse, BroadcastCallBack(this, &BagMgr::OnBoxToHouse));
    Send::RegisterMsg(SendType::BoxToBoat, BroadcastCallBack(this, &BagMgr::OnBoxToBoat));
}

// Must list the same pairs as InitMsg: a message added only there would stay registered after
// Clear.
void BagMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &BagMgr::OnFishIntoBox));
    Send::UnregisterMsg(SendType::ClearOneBag, BroadcastCallBack(this, &BagMgr::OnClearOneBag));
    Send::UnregisterMsg(SendType::BoxToHouse, BroadcastCallBack(this, &BagMgr::OnBoxToHouse));
    Send::UnregisterMsg(SendType::BoxToBoat, BroadcastCallBack(this, &BagMgr::OnBoxToBoat));
}

void BagMgr::Refresh() {
    // Dropping the old views lets the weak pointers of a sale still sending boxes expire, which
    // ends its routine at the next box.
    itemViewList.clear();
    // Without a character (its template failed, which the player controller reports) the bag
    // still counts; it only has no boxes to show.
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    if (eng::SceneObject* character = player ? player->ItemGO.Get() : nullptr) {
        eng::SceneObject* root = TransformHelper::FindChildByRecursion(character, BOX_ROOT);
        if (!root) {
            eng::Log::Error(std::string("BagMgr: the character ") + character->Path() + " has no \"" + BOX_ROOT + "\"");
        } else {
            for (const auto& box : root->Children()) itemViewList.push_back(std::make_shared<BagItemView>(box.get()));
            // Too few boxes is logged but does not stop the load: BoxAt returns nullptr for the
            // missing places and the bag goes on counting.
            if (itemViewList.size() < static_cast<std::size_t>(BagData::MAX_COUNT))
                eng::Log::Error("BagMgr: " + root->Path() + " holds " + std::to_string(itemViewList.size()) +
                                " boxes, the bag needs " + std::to_string(BagData::MAX_COUNT));
        }
    }
    // Comes last because loading the data shows the saved boxes, which needs itemViewList filled.
    // While the constructor runs, bagData still holds the previous data, or nullptr on the first
    // load.
    bagData = std::make_unique<BagData>();
}

std::shared_ptr<BagItemView> BagMgr::GetCurBox() const {
    const int boxIndex = bagData ? bagData->BoxIndex() : 0;
    // BoxIndex is the number of boxes in use, so the top one sits one lower: 3 in use gives index
    // 2, while 0 and 1 both give index 0.
    return BoxAt(boxIndex > 0 ? boxIndex - 1 : 0);
}

std::shared_ptr<BagItemView> BagMgr::BoxAt(int index) const {
    if (index < 0 || index >= static_cast<int>(itemViewList.size())) return nullptr;
    return itemViewList[static_cast<std::size_t>(index)];
}

void BagMgr::ShowBox(int n) {
    for (int i = 0; i < n; ++i)
        if (const auto box = BoxAt(i))
            if (eng::SceneObject* go = box->ItemGO.Get()) go->SetActive(true);
}

bool BagMgr::CheckBagIsMax() const { return bagData && bagData->IsFull(); }

void BagMgr::OnFishIntoBox(const Payload& payload) {
    const std::string& name = At(payload, 0).AsString();
    if (!bagData) {
        eng::Log::Error("BagMgr: a " + name + " landed before the bag was loaded");
        return;
    }
    bagData->AddBoxFish(name);
    if (const auto box = GetCurBox()) box->BoxShake();
}

void BagMgr::OnClearOneBag(const Payload& payload) {
    if (const auto box = At(payload, 0).AsView<BagItemView>()) box->Clear();
}

ShopItemView* BagMgr::Shop(const std::string& shop) {
    if (shop == Shop1ItemView::SHOP_NAME) return &Shop1ItemView::Instance();
    if (shop == Shop2ItemView::SHOP_NAME) return &Shop2ItemView::Instance();
    return nullptr;
}

int BagMgr::GetFishValue(const std::string& kindName) const {
    return bagData ? bagData->FishNum(BagData::KindOf(kindName)) : 0;
}

bool BagMgr::CheckFishMargin(const std::string& shop) const {
    const ShopItemView* view = Shop(shop);
    if (!view) return false;
    const auto& kinds = view->CanSellFishList;
    // One fish of one listed kind is enough; an empty list gives false.
    return std::any_of(kinds.begin(), kinds.end(), [this](const std::string& kind) { return GetFishValue(kind) > 0; });
}

int BagMgr::CalSellBoxNum(const std::string& shop) const {
    int fish = 0;
    if (const ShopItemView* view = Shop(shop))
        for (const std::string& kind : view->CanSellFishList) fish += GetFishValue(kind);
    eng::Log::Info("CalSellBoxNum " + shop + ": " + std::to_string(fish) + " fish");
    // Adding one less than a full box makes the integer division round up. If a box held 10, then
    // 0 fish would need 0 boxes, 10 would need 1 and 11 would need 2.
    return (fish + BagData::MAX_FISH_PER_BOX - 1) / BagData::MAX_FISH_PER_BOX;
}

int BagMgr::SaleGold(const BagData::Counts& snapshot, const std::vector<std::string>& kinds) {
    int gold = 0;
    for (const std::string& kind : kinds) {
        // Kind numbers start at 1 and 0 means an unknown name, so the count of kind 1 is at
        // snapshot[0]. The test below also keeps an unknown name from reading index -1.
        const int number = BagData::KindOf(kind);
        const auto price = CurrencyMgr::fishGoldDic.find(kind);
        // The product is widened to long long so that it cannot overflow an int, and each new sum
        // passes through SaturatingGold before it is stored. For example, 20 fish at a price of 3
        // add 60.
        if (number && price != CurrencyMgr::fishGoldDic.end())
            gold = CurrencyMgr::SaturatingGold(gold + static_cast<long long>(snapshot[number - 1]) * price->second);
    }
    return gold;
}

bool BagMgr::CanSell(const std::string& shop) const {
    const ShopItemView* view = Shop(shop);
    // The order matters: bagData and view are each tested before they are used.
    return bagData && bagData->BoxIndex() != 0 && view && view->IsCanSellFish() && CheckFishMargin(shop);
}

std::shared_ptr<BagMgr::Sale> BagMgr::StartSale(const std::string& shop, eng::SceneObject* goldPoint) {
    auto sale = std::make_shared<Sale>();
    sale->shop = shop;
    // Neither the shop nor bagData is tested here, so callers must first have passed CanSell for
    // the same name.
    sale->kinds = Shop(shop)->CanSellFishList;
    sale->snapshot = bagData->TemporaryFishNum();
    // The gold is fixed from the snapshot now, so fish that land during the delay do not change
    // what this sale pays.
    sale->gold = SaleGold(sale->snapshot, sale->kinds);
    // Fish are counted per kind, not per box, so the sold fish may fill more boxes than are
    // in use: then every box in use goes, and every sold fish is still paid.
    const int boxIndex = bagData->BoxIndex();
    // CalSellBoxNum reads the live counts, so it must run before ClearBox. With 3 boxes in use and
    // sold fish that fill 2, boxCount is 2 and topBox is 2: boxes 2 and 1 go, and ClearBox is told
    // that 1 box remains.
    sale->boxCount = std::min(CalSellBoxNum(shop), boxIndex);
    sale->topBox = boxIndex - 1;
    {
        // The inner braces end the batch right after the credit, so the fish leaving and the gold
        // owed are stored together, before any effect starts.
        LocalSave::Batch batch;
        bagData->ClearBox(boxIndex - sale->boxCount, sale->kinds);
        CurrencyMgr::Instance().CreditSale(sale->gold);
    }
    // Balanced by the callback that SellFish gives to PayOut.
    ++runningSales;
    if (goldPoint)
        if (eng::SceneObject* fx = PlayFxProxy::Instance().PlayFx(GOLD_FX, goldPoint->Position(), GOLD_FX_TIME))
            fx->SetEulerAngles(eng::Vec3(-90, 0, 0));
    // The lambda shares ownership of the sale, which keeps the record alive after the handler that
    // started it has returned.
    ToolMgr::Instance().DelayCallBack([sale] { BagMgr::Instance().SellFish(sale); }, SELL_DELAY);
    return sale;
}

void BagMgr::SellFish(const std::shared_ptr<Sale>& sale) {
    // The purse starts filling: the HUD flies coins from the shop and shows what it pays.
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    const eng::SceneObject* point = !level ? nullptr
                                    : sale->shop == Shop1ItemView::SHOP_NAME ? level->Shop1GoldPoint()
                                                                             : level->Shop2GoldPoint();
    if (point && sale->gold > 0) Send::SendMsg(SendType::ShowGoldFX, {point->Position(), sale->gold});
    // Called even without a gold point or with nothing to pay, because its callback is what lowers
    // runningSales.
    CurrencyMgr::Instance().PayOut(sale->gold, [] { --BagMgr::Instance().runningSales; });
}

std::vector<BagMgr::SaleBox> BagMgr::SaleBoxes(const Sale& sale) const {
    std::vector<SaleBox> boxes;
    // With topBox 4 and boxCount 2 this lists 4, then 3. The index cannot fall below 0, since
    // boxCount is at most topBox + 1.
    for (int i = sale.topBox; i > sale.topBox - sale.boxCount; --i) boxes.push_back({i, BoxAt(i)});
    return boxes;
}

void BagMgr::OnBoxToHouse(const Payload&) {
    if (!CanSell(Shop1ItemView::SHOP_NAME)) return;
    // Closed before the boxes start to fly, so another BoxToHouse message is turned down by
    // CanSell until the house opens again.
    Shop1ItemView::Instance().ForbidSellFish();
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    const auto sale = StartSale(Shop1ItemView::SHOP_NAME, level ? level->Shop1GoldPoint() : nullptr);
    CoDelegator::Coroutine(HouseRoutine(SaleBoxes(*sale)));
}

void BagMgr::OnBoxToBoat(const Payload&) {
    // The pier is not closed here; that happens when the boat leaves. A second sale can therefore
    // start while boxes of the first are still flying.
    if (!CanSell(Shop2ItemView::SHOP_NAME)) return;
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    const auto sale = StartSale(Shop2ItemView::SHOP_NAME, level ? level->Shop2GoldPoint() : nullptr);
    CoDelegator::Coroutine(PierRoutine(SaleBoxes(*sale)));
}

// Both routines walk their boxes by index: GCC 12 with AddressSanitizer built a range-for
// around co_await that went on past the last box.
eng::Routine BagMgr::HouseRoutine(std::vector<SaleBox> boxes) {
    // The list is a by-value parameter, so the coroutine owns it across its waits; a reference to
    // the caller's temporary would dangle after the first one.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const SaleBox& box = boxes[i];
        const auto view = box.view.lock();
        if (!view) co_return;  // a level load took the boxes
        // Skips the gap as well. If box 2 was sold and a new fish has brought BoxIndex back to 3,
        // then 2 >= 3 is false and the box stays.
        if (!Instance().OutOfUse(box)) continue;
        view->FlyToHouse();
        co_await eng::WaitSeconds{HOUSE_BOX_GAP};
    }
}

eng::Routine BagMgr::PierRoutine(std::vector<SaleBox> boxes) {
    int flyHight = 0;
    // Counts only boxes that got a slot. Those merely hidden do not make the boat sail.
    int loaded = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const SaleBox& box = boxes[i];
        const auto view = box.view.lock();
        // Returning here also skips the BoatMoveOut below, so an old level's sale does not send
        // the new boat off.
        if (!view) co_return;  // a level load took the boxes
        if (!Instance().OutOfUse(box)) continue;
        // The slots count on from those an earlier sale's boxes took, while the boat waits.
        const int slot = BoatCtrl::Instance().TakeFreeSlot();
        if (eng::SceneObject* target = BoatCtrl::Instance().GetPutBoxPoint(slot)) {
            view->FlyToTarget(target, static_cast<float>(flyHight));
            ++loaded;
        } else {
            view->Clear();  // sold all the same; no slot to show it on
        }
        // Moves on for a box without a slot too; the sixth box handled is back at height 0.
        flyHight = (flyHight + 1) % MAX_FLY_HIGHT;
        co_await eng::WaitSeconds{BOAT_BOX_GAP};
    }
    // The boat sails only with something on board.
    if (loaded > 0) ToolMgr::Instance().DelayCallBack([] { Send::SendMsg(SendType::BoatMoveOut, {}); }, BOAT_LEAVE_DELAY);
}
