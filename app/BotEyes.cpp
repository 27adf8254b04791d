/*
 * Turns the views on the screen into one Sight, read afresh at each Look. Look takes the farmer,
 * the HUD counters, the bag, the ponds and the price markers, then calls SeeShops for the shops.
 * SeeShops works from references that FindShops keeps, so FindShops has to run first whenever the
 * current level's object changes. The Sight is refilled in place, so a pointer returned by one of
 * its Find methods is good only until the next Look.
 */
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

// Missing text and text that does not parse both come out as 0, so a caller cannot tell them from
// a counter that shows 0.
int ShownNumber(const eng::Ref<eng::UiText>& text) {
    const eng::UiText* t = text.Get();
    const auto n = t ? eng::ParseInt(t->Text()) : std::nullopt;
    return n ? static_cast<int>(*n) : 0;
}

// "fish1" ... "fish4" -> 1 ... 4; anything else 0.
int KindOf(const std::string& name) {
    // The length is tested first, so name[4] exists by the time it is read: "fish12" fails on
    // length, "fish5" on its digit.
    if (name.size() != 5 || name.rfind("fish", 0) != 0 || name[4] < '1' || name[4] > '4') return 0;
    return name[4] - '0';
}

bool Shown(const FishpondView& pond) {
    const eng::SceneObject* go = pond.ItemGO();
    return pond.IsUnLock() && go && go->ActiveInHierarchy() && pond.BoxCol();
}

// Needs a pond that passed Shown, since the object and its collider are used here without a check.
// `seen` may be a slot left from the last look, so each field is written again and the points are
// cleared first.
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

}  // namespace

int BotEyes::Sight::CarriedFor(const Shop& shop) const {
    int n = 0;
    // Kinds run from 1 and the counters from index 0. A shop that buys 3 and 4, with {5, 0, 2, 1}
    // carried, gives 2 + 1 = 3.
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

void BotEyes::FindShops() {
    shopParts.clear();
    boat = berth = level = eng::ObjectRef();
    const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    eng::SceneObject* root = info ? info->ItemGO() : nullptr;
    // With no level the references stay empty and so does `level`, which makes the next Look
    // search again.
    if (!root) return;
    level = root->Ref();
    if (eng::SceneObject* b = root->Find("Boat")) boat = b->Ref();
    if (eng::SceneObject* b = info->BoatInPoint()) berth = b->Ref();
    // The house's sign names fish1 and fish2, the pier's fish3 and fish4.
    const char* labels[] = {"Canvas/enter/iconbj/money/Text (TMP)", "Canvas/enter/iconbj (1)/money/Text (TMP)"};
    for (int number : {1, 2}) {
        const std::string name = std::to_string(number);
        eng::SceneObject* shop = root->Find("OtherRoot/shop" + name);
        eng::SceneObject* trigger = shop ? shop->Find("Shop" + name + "Trigger") : nullptr;
        eng::BoxCollider* box = trigger ? trigger->GetComponent<eng::BoxCollider>() : nullptr;
        if (!box) continue;
        ShopParts parts;
        parts.number = number;
        parts.trigger = box->RefAs<eng::BoxCollider>();
        // The kinds it buys, as the level lists them under its "SellFishRoot".
        if (const eng::SceneObject* list = shop->Find("SellFishRoot"))
            for (const auto& child : list->Children())
                if (const int kind = KindOf(child->Name())) parts.kinds.push_back(kind);
        for (std::size_t k = 0; k < 2; ++k)
            if (eng::SceneObject* label = shop->Find(labels[k]))
                if (eng::Text3D* text = label->GetComponent<eng::Text3D>()) parts.prices[k] = text->RefAs<eng::Text3D>();
        shopParts.push_back(std::move(parts));
    }
}

void BotEyes::SeeShops(Sight& sight) const {
    sight.shops.clear();
    // Only positive prices are written below, so these zeros are what a hidden shop or an
    // unreadable sign leaves.
    sight.prices = {};
    // The pier takes a sale while the boat lies at its berth.
    bool boatIn = true;
    // If the boat or the berth is missing, boatIn stays true and the pier counts as open.
    if (const eng::SceneObject* b = boat.Get(); b && berth.Get()) {
        // Height is left out: an offset of (0.3, 2, 0.3) measures about 0.42, which is within
        // BERTH_REACH.
        const eng::Vec3 d = b->Position() - berth.Get()->Position();
        boatIn = glm::length(eng::Vec2(d.x, d.z)) <= BERTH_REACH;
    }
    for (const ShopParts& parts : shopParts) {
        const eng::BoxCollider* box = parts.trigger.Get();
        if (!box || !box->GameObject().ActiveInHierarchy()) continue;
        sight.shops.push_back({parts.number, box->Bounds(), parts.kinds, parts.number != 2 || boatIn});
        for (std::size_t k = 0; k < 2; ++k) {
            const eng::Text3D* text = parts.prices[k].Get();
            const auto price = text ? eng::ParseInt(text->Text()) : std::nullopt;
            // Two slots per shop, in sign order: the second label of shop 2 goes to (2 - 1) * 2 +
            // 1 = 3, the slot of fish4.
            if (price && *price > 0) sight.prices[static_cast<std::size_t>((parts.number - 1) * 2) + k] = static_cast<int>(*price);
        }
    }
}

void BotEyes::Look(Sight& sight) {
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* farmer = view ? view->ItemGO.Get() : nullptr;
    sight.farmerThere = farmer != nullptr;
    // With no farmer the position, facing and state keep their values from an earlier look, so
    // farmerThere has to be tested before they are used.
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
    // Starts true and is cleared by a single locked pond or floor tile; big ponds have no say in
    // it.
    sight.farmBought = true;
    std::size_t ponds = 0;
    const auto see = [&](const FishpondView& pond) {
        if (!Shown(pond)) return;
        // Slots from the last look are reused to keep their storage. After five ponds then, three
        // now overwrite slots 0 to 2, and the resize further down drops the other two.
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
            // An unlocked big pond counts as a merge even when Shown turned it away.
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
    const LevelInfo* info = LevelMgr::Instance().CurLevelInfo();
    // Also taken on every look without a level, which empties the shop list. The search has to
    // come before SeeShops, which would otherwise read the parts of the level before.
    if (!info || !level.Get() || level.Get() != info->ItemGO()) FindShops();
    SeeShops(sight);
}
