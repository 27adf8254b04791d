/*
 * Recomputes on every update where the farmer could usefully go and lays the arrow on a ring round
 * him, turned that way. The free functions each answer one question (which shop, which marker,
 * which pond) and return nothing when no candidate fits, which lets ChooseTarget fall through from
 * one to the next. Update then either hides the arrow or places it. Nothing is remembered between
 * frames but the current target and the phase of the sliding motion.
 */
#include "ui/GuideArrow.h"

#include "core/save/CurrencyMgr.h"
#include "core/state/GameState.h"
#include "core/state/GameStateMgr.h"
#include "core/state/LevelMgr.h"
#include "farm/PlaneMgr.h"
#include "fish/BagMgr.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/content/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiText.h"
#include "player/PlayerMgr.h"
#include "ui/BattleWindow.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The fish counts the HUD shows, kinds 1 to 4.
std::array<int, 4> CarriedOnHud() {
    // Kind k sits at index k - 1. A missing HUD, a missing text or one that does not parse leaves
    // a 0, so that kind counts as not carried.
    std::array<int, 4> counts{};
    const BattleWindow* hud = BattleWindow::Instance();
    if (!hud) return counts;
    const std::array<const eng::Ref<eng::UiText>*, 4> texts{&hud->txtFish1, &hud->txtFish2, &hud->txtFish3, &hud->txtFish4};
    for (std::size_t i = 0; i < 4; ++i)
        if (const eng::UiText* text = texts[i]->Get())
            if (const auto n = eng::ParseInt(text->Text())) counts[i] = *n;
    return counts;
}

// The kinds a shop buys: the names under its "SellFishRoot", or the two kinds its price sign
// shows (the house fish1 and fish2, the pier fish3 and fish4).
std::vector<int> KindsBoughtBy(const eng::SceneObject& shop, int shopNumber) {
    std::vector<int> kinds;
    // Only five-character names match: "fish3" gives '3' - '0' = 3, while "fish12" is passed over.
    // A last character that is no digit gives a number ShopFor drops with its range check.
    if (const eng::SceneObject* root = shop.Find("SellFishRoot"))
        for (const auto& child : root->Children())
            if (child->Name().size() == 5 && child->Name().rfind("fish", 0) == 0) kinds.push_back(child->Name()[4] - '0');
    if (kinds.empty()) kinds = shopNumber == 1 ? std::vector<int>{1, 2} : std::vector<int>{3, 4};
    return kinds;
}

// The nearest shop that buys some of what the HUD says is carried.
std::optional<eng::Vec3> ShopFor(const std::array<int, 4>& carried, eng::Vec3 from) {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    const eng::SceneObject* root = level ? level->ItemGO() : nullptr;
    if (!root) return std::nullopt;
    std::optional<eng::Vec3> best;
    for (int number : {1, 2}) {
        const std::string name = "shop" + std::to_string(number);
        const eng::SceneObject* shop = root->Find("OtherRoot/" + name);
        if (!shop || !shop->ActiveInHierarchy()) continue;
        bool wanted = false;
        for (int kind : KindsBoughtBy(*shop, number))
            if (kind >= 1 && kind <= 4 && carried[static_cast<std::size_t>(kind - 1)] > 0) wanted = true;
        if (!wanted) continue;
        const eng::SceneObject* trigger = shop->Find("Shop" + std::to_string(number) + "Trigger");
        // Distance is measured to the trigger where there is one, and the arrow then leads there
        // rather than to the shop object's own origin.
        const eng::Vec3 at = (trigger ? trigger : shop)->Position();
        // The strict comparison keeps shop 1 when both are equally far.
        if (!best || glm::distance(at, from) < glm::distance(*best, from)) best = at;
    }
    return best;
}

std::optional<eng::Vec3> CheapestAffordableMarker(eng::Vec3 from) {
    const int gold = CurrencyMgr::Instance().Gold();
    std::optional<eng::Vec3> best;
    // The first affordable marker priced below this fills best; from then on a lower price wins
    // and distance settles ties. With 50 gold and prices 60, 40 and 40, the 60 is skipped, the
    // first 40 is taken and the second replaces it only if it is nearer.
    int bestPrice = std::numeric_limits<int>::max();
    for (const auto& column : PlaneMgr::Instance().goldItemViewArray)
        for (const auto& marker : column) {
            if (!marker || !marker->ItemGO() || !marker->ItemGO()->ActiveInHierarchy()) continue;
            const std::optional<int> price = marker->RemainingPrice();
            if (!price || *price > gold) continue;
            const eng::Vec3 at = marker->ItemGO()->Position();
            if (*price < bestPrice || (*price == bestPrice && glm::distance(at, from) < glm::distance(*best, from))) {
                best = at;
                bestPrice = *price;
            }
        }
    return best;
}

std::optional<eng::Vec3> NearestReadyPond(eng::Vec3 from, bool bagFull) {
    PlaneMgr& plane = PlaneMgr::Instance();
    // Ordinary and big ponds go into one list so that both pass the same tests and compete on
    // distance.
    std::vector<std::shared_ptr<FishpondView>> ponds;
    for (const auto& column : plane.fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond) ponds.push_back(pond);
    for (const auto& big : plane.bigFishpondItemList)
        if (big) ponds.push_back(big);
    std::optional<eng::Vec3> best;
    for (const auto& pond : ponds) {
        const eng::SceneObject* go = pond->ItemGO();
        if (!pond->IsUnLock() || !go || !go->ActiveInHierarchy()) continue;
        const std::optional<std::string> next = pond->PeekNextStateString();
        // A full bag rules out only catching; a pond whose next step is another one still
        // qualifies.
        if (!next || (bagFull && *next == "Catch")) continue;
        const eng::Vec3 at = go->Position();
        if (!best || glm::distance(at, from) < glm::distance(*best, from)) best = at;
    }
    return best;
}

// Drops the height, so arrival and direction are judged on the floor plane. The searches above
// compare full 3-D distances.
eng::Vec3 Flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

GuideArrow* GuideArrow::Ensure() {
    // A reference that still resolves is reused; otherwise a new arrow is made and remembered.
    if (eng::SceneObject* existing = instance.Get()) return existing->GetComponent<GuideArrow>();
    const auto tpl = eng::Resources::LoadTemplate("Prefab/GuideArrow");
    if (!tpl) {
        eng::Log::Error("Missing template Prefab/GuideArrow: play goes on without the guide arrow");
        return nullptr;
    }
    eng::SceneObject* made = tpl->Instantiate();
    instance = made->Ref();
    return made->GetComponent<GuideArrow>();
}

void GuideArrow::Awake() {
    if (eng::SceneObject* child = GameObject().Find("Arrow")) arrow = child->Ref();
    Hide();
}

bool GuideArrow::Showing() const {
    const eng::SceneObject* a = arrow.Get();
    return a && a->ActiveSelf();
}

void GuideArrow::Hide() {
    target.reset();
    // Only the child is switched off. The component's own object stays active, so Update keeps
    // running and can show the arrow again.
    if (eng::SceneObject* a = arrow.Get()) a->SetActive(false);
}

std::optional<eng::Vec3> GuideArrow::ChooseTarget(eng::Vec3 from) {
    const bool bagFull = BagMgr::Instance().CheckBagIsMax();
    const std::array<int, 4> carried = CarriedOnHud();
    // When no shop takes the carried fish, the search goes on to the markers and ponds instead of
    // giving up.
    if (bagFull)
        if (auto shop = ShopFor(carried, from)) return shop;
    if (auto marker = CheapestAffordableMarker(from)) return marker;
    if (auto pond = NearestReadyPond(from, bagFull)) return pond;
    return ShopFor(carried, from);
}

void GuideArrow::Update() {
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* farmer = view ? view->ItemGO.Get() : nullptr;
    if (!farmer || view->InSlowlyModel || GameStateMgr::Instance().curState != GameState::Battle) {
        Hide();
        return;
    }
    const eng::Vec3 from = farmer->Position();
    target = ChooseTarget(from);
    // No target gives a zero vector, so the length below is defined in either case.
    const eng::Vec3 toTarget = target ? Flat(*target - from) : eng::Vec3(0);
    const float distance = glm::length(toTarget);
    if (!target || distance < ARRIVED) {
        Hide();
        return;
    }
    eng::SceneObject* a = arrow.Get();
    if (!a) return;
    a->SetActive(true);
    bobTime += eng::Time::DeltaTime() * BOB_RATE;
    // The distance is at least ARRIVED (4.5) here, so this never divides by zero.
    const eng::Vec3 direction = toTarget / distance;
    // Slides between 2.6 - 0.25 = 2.35 and 2.6 + 0.25 = 2.85 from the farmer, which stays short of
    // the target because that is at least 4.5 away.
    const float reach = RING_RADIUS + BOB * std::sin(bobTime);
    // The yaw is measured from +Z towards +X: direction (0, 0, 1) gives 0 degrees and (1, 0, 0)
    // gives 90. The height follows the farmer's own, plus HEIGHT.
    GameObject().SetPositionAndRotation(Flat(from) + direction * reach + eng::Vec3(0, from.y + HEIGHT, 0),
                                        eng::QuatFromEuler(eng::Vec3(0, glm::degrees(std::atan2(direction.x, direction.z)), 0)));
}
