// The guide arrow on the floor: what it points to, judged from what the player sees, where
// it stands, and when it hides.
#include "EffectsFixture.h"

#include "core/state/GameStateMgr.h"
#include "core/state/LevelMgr.h"
#include "farm/GoldPlaneItemView.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagMgr.h"
#include "platform/scene/Time.h"
#include "ui/GuideArrow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace effectstest {
namespace {

// Drives a running game into farm situations and checks the guide arrow against positions looked
// up in the scene itself. Each test changes gold, bag, pond, player state or the farmer's place,
// lets frames run, and then reads the arrow's target and visibility. ExpectPointsAt is the shared
// check for an arrow that should be shown: target first, then its pose beside the farmer. Gold,
// bag and farm are reached through singletons, so steps within a test build on what earlier steps
// left there.
class GuideArrowTest : public EffectsTest {
protected:
    GuideArrow* Arrow() const { return GuideArrow::Ensure(); }
    eng::SceneObject* Farmer() const { return PlayerMgr::Instance().ItemView()->ItemGO.Get(); }
    void PlaceFarmer(eng::Vec3 at) {
        Farmer()->SetPosition(at);
        // The arrow is looked at after frames have run, so that it has caught up with the farmer's
        // new place.
        Frames(2);
    }
    static eng::Vec3 PondAt(int x, int y) { return PlaneMgr::Instance().GetFishpondView(x, y)->ItemGO()->Position(); }
    // Number 1 gives the path "OtherRoot/shop1/Shop1Trigger". The found object is used unchecked,
    // so the number must name a shop of the current level.
    static eng::Vec3 ShopTrigger(int number) {
        const std::string name = "OtherRoot/shop" + std::to_string(number) + "/Shop" + std::to_string(number) + "Trigger";
        return LevelMgr::Instance().CurLevelInfo()->ItemGO()->Find(name)->Position();
    }
    // A failed ASSERT here leaves this helper, not the test that called it. The place must lie
    // apart from the farmer on the floor plane, or the normalised direction below has no meaning.
    void ExpectPointsAt(eng::Vec3 place, const char* what) {
        ASSERT_TRUE(Arrow()->Showing()) << what;
        ASSERT_TRUE(Arrow()->Target()) << what;
        EXPECT_LT(glm::distance(*Arrow()->Target(), place), 1e-3f) << what;
        // It lies beside the farmer, on the floor, turned towards the place.
        const eng::Vec3 farmer = Farmer()->Position();
        const eng::SceneObject& arrow = Arrow()->GameObject();
        const eng::Vec3 offset = arrow.Position() - farmer;
        const float along = std::hypot(offset.x, offset.z);
        // The arrow slides in and out along its ring, so its floor distance may differ from the
        // radius by up to BOB.
        EXPECT_NEAR(along, GuideArrow::RING_RADIUS, GuideArrow::BOB + 1e-3f) << what;
        EXPECT_NEAR(offset.y, GuideArrow::HEIGHT, 1e-3f) << what;
        eng::Vec3 way = place - farmer;
        way.y = 0;
        way = glm::normalize(way);
        // A dot product of 0.999 allows about 2.5 degrees of turn.
        EXPECT_GT(glm::dot(arrow.Forward(), way), 0.999f) << what;
        // Facing the right way is not enough: the arrow must also stand on the side of the farmer
        // nearest the place, not behind.
        EXPECT_GT(glm::dot(glm::normalize(eng::Vec3(offset.x, 0, offset.z)), way), 0.999f) << what;
    }
};

TEST_F(GuideArrowTest, AtAFreshStartItPointsToTheEmptyPondAndWithGoldToTheCheapestMarker) {
    StartGame();
    // Pond 2-0 waits for its fry; nothing else is useful yet.
    ExpectPointsAt(PondAt(2, 0), "the pond to scatter into");

    // Forty gold buys one of the five 40-gold markers: the nearest of them.
    CurrencyMgr::Instance().SetGold(40);
    Frames(1);
    ASSERT_TRUE(Arrow()->Target());
    const eng::Vec3 chosen = *Arrow()->Target();
    const eng::Vec3 farmer = Farmer()->Position();
    int cheapest = 0;
    for (const auto& column : PlaneMgr::Instance().goldItemViewArray)
        for (const auto& marker : column) {
            // Grid slots can be null, and hidden markers are no candidates, so both are passed
            // over before the price is compared.
            if (!marker || !marker->ItemGO()->ActiveInHierarchy() || marker->RemainingPrice() != 40) continue;
            ++cheapest;
            EXPECT_LE(glm::distance(chosen, farmer), glm::distance(marker->ItemGO()->Position(), farmer) + 1e-3f);
        }
    // With a single candidate, being the nearest would prove nothing.
    ASSERT_GE(cheapest, 2);
    ExpectPointsAt(chosen, "the nearest affordable marker");
    // A coin short of every price: back to the pond.
    CurrencyMgr::Instance().SetGold(39);
    Frames(1);
    ExpectPointsAt(PondAt(2, 0), "the pond again");
    ExpectNoErrors();
}

// One game serves the whole table, so the order of the cases matters: gold, fish and the pond's
// growth carry over from one row to the next. For example, the 24 gold set in the third row still
// lies below the cheapest price, 25, when the fish rows run.
TEST_F(GuideArrowTest, ItsRulesChooseTheCheapestMarkerTheShopForWhatIsCarriedAndNoCatchIntoAFullBag) {
    StartGame();
    PlaneMgr& plane = PlaneMgr::Instance();
    const auto pond = plane.GetFishpondView(2, 0);
    const auto point = pond->PointItemList().at(0);
    const eng::Vec3 water = PondAt(2, 0);
    // One unit beyond the arrival distance, so the arrow is not hidden for being at the pond
    // already.
    const eng::Vec3 bank = water + eng::Vec3(0, 0, GuideArrow::ARRIVED + 1);  // north of the pond
    PlaceFarmer(bank);
    const eng::Vec3 farmer = Farmer()->Position();
    // The shown 40-gold markers, nearest first; the farthest is partly paid down to 25.
    std::vector<std::shared_ptr<GoldPlaneItemView>> markers;
    for (const auto& column : plane.goldItemViewArray)
        for (const auto& marker : column)
            if (marker && marker->ItemGO()->ActiveInHierarchy() && marker->RemainingPrice() == 40) markers.push_back(marker);
    ASSERT_GE(markers.size(), 2u);
    std::sort(markers.begin(), markers.end(), [&](const auto& a, const auto& b) {
        return glm::distance(a->ItemGO()->Position(), farmer) < glm::distance(b->ItemGO()->Position(), farmer);
    });
    const eng::Vec3 cheap = markers.back()->ItemGO()->Position();
    // Paying 15 of 40 leaves 25. Taking the farthest marker sets price against distance: in the
    // first case nearer markers are affordable too, yet the cheapest must win.
    Send::SendMsg(SendType::UnLockPlane, {markers.back()->ItemGO(), 15});
    ASSERT_EQ(markers.back()->RemainingPrice(), 25);
    BagData* bag = BagMgr::Instance().FishBagData();
    const eng::Vec3 house = ShopTrigger(1), pier = ShopTrigger(2);

    struct Case {
        const char* farm;
        std::function<void()> make;
        std::optional<eng::Vec3> place;  // none: no arrow
    };
    const Case cases[] = {
        {"gold for the 25 marker and the nearer 40 ones: the cheapest", [] { CurrencyMgr::Instance().SetGold(40); }, cheap},
        {"gold for the 25 marker only", [] { CurrencyMgr::Instance().SetGold(30); }, cheap},
        {"gold a coin short of the 25 marker: the pond waiting for fry", [] { CurrencyMgr::Instance().SetGold(24); }, water},
        {"nothing carried, no gold, and the pond's fry coming up: nothing",
         [&] {
             for (int i = 0; i < 6; ++i) point->AddFish(ObjectPool::Instance().Get("fish1", pond->ItemGO(), false));
             Run(2.0f);  // dived, now rising for 2 s: nothing to do at the pond
         },
         std::nullopt},
        {"fish1 carried, room left, nothing else to do: the house",
         [&] {
             bag->SetFishNum(1, 5);
         },
         house},
        {"fish3 carried, room left: the pier",
         [&] {
             // The fish1 of the case before are taken out, so the pier is chosen for fish3 alone.
             bag->SetFishNum(1, 0);
             bag->SetFishNum(3, 5);
         },
         pier},
        {"a full bag of fish1 beside a pond to catch: the house",
         [&] {
             Run(2.0f);  // the fry swim
             pond->FeedFish(point);
             Run(3.0f);  // grown
             // Proves that the pond does offer a catch, so that pointing to the house comes from
             // the full bag. A failure here leaves the lambda, and the loop goes on.
             ASSERT_EQ(pond->PeekNextStateString(), std::optional<std::string>("Catch"));
             bag->SetFishNum(3, 0);
             bag->SetFishNum(1, 100);
             bag->SetBoxIndex(10);
             bag->SetCurBoxFishNum(0);
             // Enough for a marker as well, so the full bag has to win over both the pond and the
             // markers.
             CurrencyMgr::Instance().SetGold(40);
             ASSERT_TRUE(BagMgr::Instance().CheckBagIsMax());
         },
         house},
        {"a full bag that no open shop buys, beside a pond to catch: not the pond",
         [&] {
             CurrencyMgr::Instance().SetGold(0);
             // The bag still holds the 100 fish1 of the case before. With their shop hidden and no
             // gold, the pond's catch is all that is left, and a full bag rules it out.
             LevelMgr::Instance().CurLevelInfo()->ItemGO()->Find("OtherRoot/shop1")->SetActive(false);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.farm);
        PlaceFarmer(bank);
        c.make();
        Frames(1);
        if (c.place) {
            ExpectPointsAt(*c.place, c.farm);
        } else {
            EXPECT_FALSE(Arrow()->Target().has_value());
            EXPECT_FALSE(Arrow()->Showing());
        }
    }
}

TEST_F(GuideArrowTest, AFullBagPointsToTheShopThatBuysWhatIsCarried) {
    struct Case {
        const char* kind;
        int shop;
    };
    // Shop 1 has to come first: its pass starts the game that the second pass goes on using.
    for (const Case& c : {Case{"Fish1", 1}, Case{"Fish4", 2}}) {
        SCOPED_TRACE(c.kind);
        // Stored before StartGame, so that the first pass begins with a full bag.
        LocalSave::SetInt("BoxIndex", 10);
        LocalSave::SetInt("CurBoxFish", 10);
        // Clears the kind stored by an earlier pass, leaving one kind in the record.
        for (const char* kind : {"Fish1", "Fish2", "Fish3", "Fish4"}) LocalSave::SetInt(kind, 0);
        LocalSave::SetInt(c.kind, 100);
        if (c.shop == 1) {
            StartGame(500);  // a full bag comes before the markers it could buy
        } else {
            // The same run: the bag now carries the other kind, and the HUD shows it.
            BagData* bag = BagMgr::Instance().FishBagData();
            for (int kind = 1; kind <= 4; ++kind) bag->SetFishNum(kind, 0);
            bag->SetFish4Num(100);
            Frames(1);
        }
        ExpectPointsAt(ShopTrigger(c.shop), "the shop");
    }
}

TEST_F(GuideArrowTest, ItHidesWhileTheFarmerWorksAndOnceTheFarmerHasArrived) {
    StartGame();
    ASSERT_TRUE(Arrow()->Showing());
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::WaitFish});
    Frames(1);
    EXPECT_FALSE(Arrow()->Showing());
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Idle});
    Frames(1);
    EXPECT_TRUE(Arrow()->Showing());

    const eng::Vec3 pond = PondAt(2, 0);
    // Half a unit outside the arrival distance, then half a unit inside it, which pins the limit
    // from both sides.
    PlaceFarmer(eng::Vec3(pond.x, 0, pond.z - GuideArrow::ARRIVED - 0.5f));
    EXPECT_TRUE(Arrow()->Showing());
    PlaceFarmer(eng::Vec3(pond.x, 0, pond.z - GuideArrow::ARRIVED + 0.5f));
    EXPECT_FALSE(Arrow()->Showing());

    // Away from play (the title screen) there is no arrow.
    PlaceFarmer(eng::Vec3(2.5f, 0, -20));
    // Shown again away from the pond, so the hiding below comes from the state switch and not from
    // having arrived.
    ASSERT_TRUE(Arrow()->Showing());
    GameStateMgr::Instance().SwitchState(GameState::Main);
    Frames(1);
    EXPECT_FALSE(Arrow()->Showing());
}

TEST_F(GuideArrowTest, ItSlidesToAndFroWithGameTimeAndStandsStillInAPause) {
    StartGame();
    std::vector<float> reach;
    // Forty frames are about 0.67 s, a little over half a swing. Even when started from the
    // middle, the arrow reaches one end and comes back past the middle, so the spread exceeds BOB.
    for (int i = 0; i < 40; ++i) {
        engine.Step(FRAME);
        const eng::Vec3 offset = Arrow()->GameObject().Position() - Farmer()->Position();
        reach.push_back(std::hypot(offset.x, offset.z));
    }
    const auto [low, high] = std::minmax_element(reach.begin(), reach.end());
    EXPECT_GT(*high - *low, GuideArrow::BOB);  // a full swing in 1.26 s of game time
    eng::Time::SetTimeScale(0);
    const eng::Vec3 at = Arrow()->GameObject().Position();
    Frames(10);
    // Compared exactly, since with game time stopped not even a small drift is allowed.
    EXPECT_EQ(Arrow()->GameObject().Position(), at);
    // The time scale is global, so it is put back for whatever runs next.
    eng::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace effectstest
