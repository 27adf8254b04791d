#include "app/FarmCommands.h"

#include "app/PlayerWalkCommand.h"
#include "app/ScenarioDriver.h"
#include "core/save/CurrencyMgr.h"
#include "farm/FodderMgr.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagMgr.h"
#include "fish/BoatCtrl.h"
#include "fish/FishItemView.h"
#include "fish/Shop1ItemView.h"
#include "fish/Shop2ItemView.h"
#include "player/PlayerMgr.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "ui/BattleWindow.h"
#include "ui/PauseWindow.h"

#include <utility>

namespace {

nlohmann::json Vec(eng::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Each fish of the point: its state, whether it has grown, and its local scale.
nlohmann::json Fishes(const PointInfo& point) {
    nlohmann::json fishes = nlohmann::json::array();
    for (const auto& fish : point.fishItemList) {
        const eng::SceneObject* go = fish->ItemGO();
        // A fish without a scene object is still listed, with a null scale, so the length of the
        // list matches the fish count that Pond reports for the point.
        fishes.push_back({{"state", EnumName(fish->State)},
                          {"best", fish->IsBest},
                          {"scale", go ? Vec(go->LocalScale()) : nlohmann::json()}});
    }
    return fishes;
}

// The live pellets over the pond's area, in flight or floating.
int PelletsOver(const FishpondView& pond) {
    const eng::BoxCollider* box = pond.BoxCol();
    // Without a collider there is no area to test against, so the count is 0.
    if (!box) return 0;
    const eng::Bounds area = box->Bounds();
    int count = 0;
    for (const auto& pellet : FodderMgr::Instance().ItemViewList()) {
        const eng::SceneObject* go = pellet->ItemGO();
        if (!go) continue;
        const eng::Vec3 p = go->Position();
        // Height is left out of the test, so a pellet still high in the air counts as soon as it
        // is over the pond. The borders belong to the area, so a pellet exactly on the line
        // between two touching ponds counts for both.
        if (p.x >= area.Min().x && p.x <= area.Max().x && p.z >= area.Min().z && p.z <= area.Max().z) ++count;
    }
    return count;
}

nlohmann::json Pond(const FishpondView& pond, bool big) {
    const eng::SceneObject* go = pond.ItemGO();
    nlohmann::json points = nlohmann::json::array();
    for (const auto& point : pond.PointItemList())
        points.push_back(
            {{"state", EnumName(point->State())}, {"fish", point->fishItemList.size()}, {"fishes", Fishes(*point)}});
    // The pond's own state and fields come straight from the view, while its name, kind and
    // activity come from the scene object and fall back to empty or false without one.
    return {{"name", go ? go->Name() : std::string()},
            {"x", pond.Coord()[0]},
            {"y", pond.Coord()[1]},
            {"big", big},
            {"kind", go ? go->Tag() : std::string()},
            {"code", pond.Code()},
            {"level", pond.Level()},
            {"state", EnumName(pond.State())},
            {"unlocked", pond.IsUnLock()},
            {"active", go && go->ActiveInHierarchy()},
            {"pellets", PelletsOver(pond)},
            {"points", points}};
}

// The bag on the character's back, and the fish on their way into it (caught, not landed).
nlohmann::json BagState() {
    const PlaneMgr& mgr = PlaneMgr::Instance();
    // Counted from the ponds rather than the bag: a fish on its way is still in its point's list
    // and is told apart by its state alone.
    int flying = 0;
    const auto count = [&flying](const FishpondView& pond) {
        for (const auto& point : pond.PointItemList())
            for (const auto& fish : point->fishItemList) flying += fish->State == FishState::FlyToBag ? 1 : 0;
    };
    // Grid cells without a pond hold an empty pointer and are skipped. The big ponds sit in a list
    // of their own and need the second loop, or their flying fish would be missed.
    for (const auto& column : mgr.fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond) count(*pond);
    for (const auto& pond : mgr.bigFishpondItemList) count(*pond);
    const BagData* bag = BagMgr::Instance().FishBagData();
    nlohmann::json state = {{"flying", flying}};
    // Kinds run from 1 while the key table starts at 0, so kind 1 is stored under FISH_KEYS[0].
    // Without a bag each number is 0, so the keys are there either way.
    for (int kind = 1; kind <= BagData::KIND_COUNT; ++kind)
        state[BagData::FISH_KEYS[kind - 1]] = bag ? bag->FishNum(kind) : 0;
    state[BagData::BOX_INDEX] = bag ? bag->BoxIndex() : 0;
    state[BagData::CUR_BOX_FISH] = bag ? bag->CurBoxFishNum() : 0;
    return state;
}

nlohmann::json Shop(const ShopItemView& shop) {
    return {{"canSell", shop.IsCanSellFish()}, {"signShown", shop.IsSignShown()}, {"kinds", shop.CanSellFishList}};
}

// The shop house and the pier: whether each takes a sale now, whether its price sign shows
// (the farmer near), and the kinds it buys.
nlohmann::json ShopsState() {
    return {{Shop1ItemView::SHOP_NAME, Shop(Shop1ItemView::Instance())}, {Shop2ItemView::SHOP_NAME, Shop(Shop2ItemView::Instance())}};
}

// Where the boat is on its trip, where it is in the world and how many boxes ride on it.
nlohmann::json BoatJson() {
    const BoatCtrl& boat = BoatCtrl::Instance();
    const eng::SceneObject* go = boat.ItemGO.Get();
    // The berth flag repeats what the state name says, so a script can test a boolean instead of
    // comparing names. The position is null while the boat has no scene object.
    return {{"state", EnumName(boat.State())},
            {"atBerth", boat.State() == BoatState::AtBerth},
            {"position", go ? Vec(go->Position()) : nlohmann::json()},
            {"boxes", boat.CarriedBoxCount()}};
}

// The purse and the sales still paying out: the gold, what they still owe, all gold ever
// credited by sales, and how many sales are not yet paid in full.
nlohmann::json SalesState() {
    // Gold still owed is listed apart from the gold in the purse, so a script can tell a sale that
    // is still paying out from one that has finished.
    const CurrencyMgr& currency = CurrencyMgr::Instance();
    return {{CurrencyMgr::GOLD, currency.Gold()},
            {CurrencyMgr::OWED_GOLD, currency.OwedGold()},
            {CurrencyMgr::GOLD_EARNED, currency.GoldEarned()},
            {"running", BagMgr::Instance().RunningSales()}};
}

}  // namespace

namespace {

// The action button grown to its full size, and its name.
std::pair<eng::Button*, const char*> Offered() {
    BattleWindow* hud = BattleWindow::Instance();
    if (!hud) return {nullptr, nullptr};
    const std::pair<const eng::Ref<eng::Button>*, const char*> buttons[] = {
        {&hud->btnScatter, BattleWindow::SCATTER}, {&hud->btnFeed, BattleWindow::FEED}, {&hud->btnCatch, BattleWindow::CATCH}};
    for (const auto& [button, name] : buttons) {
        eng::Button* b = button->Get();
        if (b && b->GameObject().ActiveInHierarchy() && b->GameObject().LocalScale().x >= 0.999f) return {b, name};
    }
    return {nullptr, nullptr};
}

}  // namespace

const char* OfferedAction() { return Offered().second; }
eng::Button* OfferedButton() { return Offered().first; }

nlohmann::json FarmState() {
    const PlaneMgr& mgr = PlaneMgr::Instance();
    nlohmann::json tiles = nlohmann::json::array();
    nlohmann::json markers = nlohmann::json::array();
    nlohmann::json ponds = nlohmann::json::array();
    // One pass over the grid fills both lists, so tiles and markers come out ordered by x and then
    // by y. Empty cells add nothing, so a reader must go by the x and y fields and not by the
    // position in the list.
    for (int x = 0; x < PlaneMgr::GRID_SIZE; ++x)
        for (int y = 0; y < PlaneMgr::GRID_SIZE; ++y) {
            if (const auto& tile = mgr.itemViewArray[x][y]) tiles.push_back({{"x", x}, {"y", y}, {"unlocked", tile->IsUnLock()}});
            if (const auto& marker = mgr.goldItemViewArray[x][y]) {
                const eng::SceneObject* go = marker->ItemGO();
                // Hidden markers are left out. The skip affects only the marker, as the tile of
                // the same cell has already been added above.
                if (!go || !go->ActiveInHierarchy()) continue;
                // The price is optional, and a marker without one gets null, which keeps it apart
                // from a price of 0.
                const auto price = marker->RemainingPrice();
                markers.push_back({{"x", x},
                                   {"y", y},
                                   {"price", price ? nlohmann::json(*price) : nlohmann::json()},
                                   {"need", marker->NeedUnLockPlaneNum()},
                                   {"unlocks", go->Tag()}});
            }
        }
    // Ponds are gathered after the grid pass, the ones on single cells first and the big ones
    // after them, with the flag telling the two apart.
    for (int x = 0; x < PlaneMgr::GRID_SIZE; ++x)
        for (int y = 0; y < PlaneMgr::GRID_SIZE; ++y)
            if (const auto& pond = mgr.fishpondItemViewArray[x][y]) ponds.push_back(Pond(*pond, false));
    for (const auto& pond : mgr.bigFishpondItemList) ponds.push_back(Pond(*pond, true));
    return {{"UnlockPlaneNum", mgr.UnlockPlaneNum()}, {"tiles", tiles}, {"markers", markers}, {"ponds", ponds}};
}

nlohmann::json GameState() {
    nlohmann::json player = PlayerStateJson();
    if (player.is_object()) {
        const char* offer = OfferedAction();
        player["offer"] = offer ? nlohmann::json(offer) : nlohmann::json();
    }
    return {{"farm", FarmState()},
            {"player", player},
            {"bag", BagState()},
            {"shops", ShopsState()},
            {"boat", BoatJson()},
            {"sales", SalesState()},
            {"paused", PauseWindow::IsPaused()}};
}

namespace {

eng::Renderer* WindowRenderer() {
    if (!eng::Engine::Exists()) return nullptr;
    eng::Renderer* renderer = eng::Engine::Get().FindService<eng::Renderer>();
    return renderer && renderer->GlReady() ? renderer : nullptr;
}

// The share of the farmer the last finished frame shows: 1 when nothing hides him, 0 when
// he is out of the picture; none headless or before the first counted frame.
nlohmann::json FarmerVisible() {
    const eng::Renderer* renderer = WindowRenderer();
    const auto counts = renderer ? renderer->CountedPixels() : std::nullopt;
    if (!counts) return nlohmann::json();
    return counts->Fraction();
}

}  // namespace

void CountFarmerPixels() {
    eng::Renderer* renderer = WindowRenderer();
    if (!renderer) return;
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    eng::SceneObject* farmer = view ? view->ItemGO.Get() : nullptr;
    if (!farmer) {
        renderer->CountPixelsOf({});
        return;
    }
    // The boxes on his back are not him: they are what may hide him.
    std::vector<eng::ObjectRef> carried;
    if (eng::SceneObject* boxes = farmer->Find(BagMgr::BOX_ROOT)) carried.push_back(boxes->Ref());
    renderer->CountPixelsOf(farmer->Ref(), std::move(carried));
}

void AddFarmCommands(ScenarioDriver& driver) {
    driver.AddCommand("state", [&driver](const ScenarioDriver::Args& a) {
        if (!a.empty()) throw ScenarioDriver::CommandError("usage: state");
        nlohmann::json state = GameState();
        // Only a window draws the farmer, so only there is it known how much of him shows
        // (kept out of GameState, which a headless replay compares with a windowed recording).
        if (WindowRenderer() && state["player"].is_object()) state["player"]["visible"] = FarmerVisible();
        driver.Print({{"state", state}});
    });
}
