#include "app/BotEyes.h"

#include "app/FarmCommands.h"
#include "core/state/LevelMgr.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagMgr.h"
#include "platform/base/Numbers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Text3D.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiText.h"
#include "player/PlayerMgr.h"
#include "ui/BattleWindow.h"

#include <algorithm>

namespace {

// How near its berth the boat counts as lying at the pier.
constexpr float BERTH_REACH = 0.5f;

int ShownNumber(const eng::Ref<eng::UiText>& text) {
    const eng::UiText* t = text.Get();
    const auto n = t ? eng::ParseInt(t->Text()) : std::nullopt;
    return n ? static_cast<int>(*n) : 0;
}

// "fish1" ... "fish4" -> 1 ... 4; anything else 0.
int KindOf(const std::string& name) {
    if (name.size() != 5 || name.rfind("fish", 0) != 0 || name[4] < '1' || name[4] > '4') return 0;
    return name[4] - '0';
}

bool Shown(const FishpondView& pond) {
    const eng::SceneObject* go = pond.ItemGO();
    return pond.IsUnLock() && go && go->ActiveInHierarchy() && pond.BoxCol();
}

void SeePond(const FishpondView& pond, BotEyes::Pond& seen) {
    const eng::SceneObject* go = pond.ItemGO();
    seen.name = go->Name();
    seen.kind = KindOf(go->Tag());
    seen.level = pond.Level();
    seen.box = pond.BoxCol()->Bounds();
    seen.next = pond.PeekNextStateString();
    seen.points.clear();
    for (const auto& point : pond.PointItemList()) {
        const eng::BoxCollider* box = point->GetBoxCollider();
        if (!box) continue;
        seen.points.push_back(
            {box->Bounds(), point->DeriveState(), static_cast<int>(point->fishItemList.size()), point->MaxFishCount()});
    }
}

bool BoatAtBerth(const LevelInfo& level) {
    const eng::SceneObject* root = level.ItemGO();
    const eng::SceneObject* boat = root ? root->Find("Boat") : nullptr;
    const eng::SceneObject* berth = level.BoatInPoint();
    if (!boat || !berth) return true;  // no boat to wait for
    const eng::Vec3 d = boat->Position() - berth->Position();
    return glm::length(eng::Vec2(d.x, d.z)) <= BERTH_REACH;
}

void SeeShops(std::vector<BotEyes::Shop>& shops) {
    shops.clear();
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    const eng::SceneObject* root = level ? level->ItemGO() : nullptr;
    if (!root) return;
    for (int number : {1, 2}) {
        const std::string name = std::to_string(number);
        const eng::SceneObject* shop = root->Find("OtherRoot/shop" + name);
        const eng::SceneObject* trigger = shop ? shop->Find("Shop" + name + "Trigger") : nullptr;
        const eng::BoxCollider* box = trigger ? trigger->GetComponent<eng::BoxCollider>() : nullptr;
        if (!box || !trigger->ActiveInHierarchy()) continue;
        BotEyes::Shop seen;
        seen.number = number;
        seen.trigger = box->Bounds();
        // The kinds on the shop's sign, as the level lists them under its "SellFishRoot".
        if (const eng::SceneObject* list = shop->Find("SellFishRoot"))
            for (const auto& child : list->Children())
                if (const int kind = KindOf(child->Name())) seen.kinds.push_back(kind);
        seen.open = number != 2 || BoatAtBerth(*level);
        shops.push_back(std::move(seen));
    }
}

// The prices on the shop signs: the house names fish1 and fish2, the pier fish3 and fish4.
void SeePrices(std::array<int, 4>& prices) {
    prices = {};
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    const eng::SceneObject* root = level ? level->ItemGO() : nullptr;
    if (!root) return;
    const char* labels[] = {"iconbj/money/Text (TMP)", "iconbj (1)/money/Text (TMP)"};
    for (int number : {1, 2}) {
        const eng::SceneObject* sign = root->Find("OtherRoot/shop" + std::to_string(number) + "/Canvas/enter");
        for (int k = 0; k < 2 && sign; ++k) {
            const eng::SceneObject* label = sign->Find(labels[k]);
            const eng::Text3D* text = label ? label->GetComponent<eng::Text3D>() : nullptr;
            const auto price = text ? eng::ParseInt(text->Text()) : std::nullopt;
            if (price && *price > 0) prices[static_cast<std::size_t>((number - 1) * 2 + k)] = static_cast<int>(*price);
        }
    }
}

}  // namespace

int BotEyes::Sight::CarriedFor(const Shop& shop) const {
    int n = 0;
    for (int kind : shop.kinds) n += carried[static_cast<std::size_t>(kind - 1)];
    return n;
}

const BotEyes::Pond* BotEyes::Sight::FindPond(const std::string& name) const {
    for (const Pond& pond : ponds)
        if (pond.name == name) return &pond;
    return nullptr;
}

const BotEyes::Marker* BotEyes::Sight::FindMarker(int x, int y) const {
    for (const Marker& marker : markers)
        if (marker.x == x && marker.y == y) return &marker;
    return nullptr;
}

const BotEyes::Shop* BotEyes::Sight::FindShop(int number) const {
    for (const Shop& shop : shops)
        if (shop.number == number) return &shop;
    return nullptr;
}

void BotEyes::Look(Sight& sight) {
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* farmer = view ? view->ItemGO.Get() : nullptr;
    sight.farmerThere = farmer != nullptr;
    if (farmer) {
        sight.farmer = farmer->Position();
        sight.facing = farmer->Forward();
        sight.state = view->State;
    }

    const BattleWindow* hud = BattleWindow::Instance();
    sight.hudThere = hud && hud->GameObject().ActiveInHierarchy();
    sight.gold = hud ? ShownNumber(hud->txtMoney) : 0;
    if (hud) {
        sight.carried = {ShownNumber(hud->txtFish1), ShownNumber(hud->txtFish2), ShownNumber(hud->txtFish3),
                         ShownNumber(hud->txtFish4)};
    } else {
        sight.carried = {};
    }
    const char* offer = OfferedAction();
    if (offer) sight.offer = offer;
    else sight.offer.reset();

    // The stack on the farmer's back.
    const BagData* bag = BagMgr::Instance().FishBagData();
    sight.boxes = bag ? bag->BoxIndex() : 0;
    sight.bagFull = BagMgr::Instance().CheckBagIsMax();

    PlaneMgr& plane = PlaneMgr::Instance();
    sight.unlocks = plane.UnlockPlaneNum();
    sight.farmBought = true;
    std::size_t ponds = 0;
    const auto see = [&](const FishpondView& pond) {
        if (!Shown(pond)) return;
        if (sight.ponds.size() <= ponds) sight.ponds.emplace_back();
        SeePond(pond, sight.ponds[ponds++]);
    };
    for (const auto& column : plane.fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond) {
                see(*pond);
                if (!pond->IsUnLock()) sight.farmBought = false;
            }
    sight.merges = 0;
    for (const auto& big : plane.bigFishpondItemList)
        if (big) {
            see(*big);
            if (big->IsUnLock()) ++sight.merges;
        }
    sight.ponds.resize(ponds);

    sight.markers.clear();
    for (const auto& column : plane.itemViewArray)
        for (const auto& tile : column)
            if (tile && !tile->IsUnLock()) sight.farmBought = false;
    for (const auto& column : plane.goldItemViewArray)
        for (const auto& marker : column) {
            const eng::SceneObject* go = marker ? marker->ItemGO() : nullptr;
            if (!go || !go->ActiveInHierarchy()) continue;
            const auto price = marker->RemainingPrice();
            const eng::BoxCollider* box = go->GetComponent<eng::BoxCollider>();
            if (!price || !box) continue;
            sight.markers.push_back({marker->Coord()[0], marker->Coord()[1], box->Bounds(), *price, go->CompareTag(FishpondView::FISHPOND)});
        }
    SeeShops(sight.shops);
    SeePrices(sight.prices);
}
