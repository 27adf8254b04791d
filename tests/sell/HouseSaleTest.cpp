// Selling at the shop house: the fish of the kinds it buys leave the bag with the boxes they
// fill, the boxes fly into the house one after another and wobble it, coins burst at the
// house, and 1.5 s after the start the gold counts in one coin a frame; a second walk-in
// within 3 s sells nothing.
#include "SellFixture.h"

#include "core/asset/GameObjectPool.h"
#include "platform/ui/UiText.h"
#include "ui/BattleWindow.h"

namespace selltest {
namespace {

using HouseSale = SellGame;

TEST_F(HouseSale, TwelveFish1AndThreeFish2PayNinetyGoldOverNinetyFramesAndTheOtherKindsStay) {
    Land("fish1(Clone)", 12);
    Land("fish3(Clone)", 7);
    Land("fish2(Clone)", 3);  // 22 fish: three boxes, the top one holding two
    Run(0.5f);
    Journal gold(SendType::GoldChange);
    Journal kinds(SendType::FishNumChange);
    Character()->SetPosition(Trigger(House(), "Shop1Trigger")->Position() * eng::Vec3(1, 0, 1));
    ASSERT_LE(FramesUntil([&] { return Purse().OwedGold() > 0; }, 4), 4) << "the walk-in starts the sale";

    // At once the sold fish and the two boxes they fill leave the bag, and their gold is owed.
    EXPECT_EQ(Purse().OwedGold(), 90);
    EXPECT_EQ(StoredOwed(), 90);
    EXPECT_EQ(Purse().Gold(), 0);
    EXPECT_EQ(bagtest::StoredBag(), (std::array<int, 6>{0, 0, 7, 0, 1, 0}));
    EXPECT_EQ(kinds.Ints(), (std::vector<std::vector<int>>{{1, 0}, {2, 0}}));
    EXPECT_FALSE(House().IsCanSellFish());
    EXPECT_EQ(Mgr().RunningSales(), 1);

    // The first coin comes 1.5 s after the start, then one every frame: 90 frames for 90 gold.
    const int wait = FramesUntil([&] { return gold.Count() > 0; }, 100);
    EXPECT_GE(wait, 89);
    EXPECT_LE(wait, 91);
    const int paying = FramesUntil([&] { return Purse().Gold() == 90; }, 200);
    EXPECT_EQ(paying, 89) << "coins 2 to 90 on the next 89 frames";
    Frames(5);
    ASSERT_EQ(gold.Count(), 90u);
    for (int coin = 1; coin <= 90; ++coin) EXPECT_EQ(gold.Ints()[coin - 1], (std::vector<int>{1, coin}));
    EXPECT_EQ(StoredGold(), 90);
    EXPECT_EQ(StoredOwed(), 0);
    EXPECT_EQ(Purse().GoldEarned(), 90);
    EXPECT_EQ(LocalSave::GetInt(CurrencyMgr::GOLD_EARNED, 0), 90);
    EXPECT_EQ(Mgr().RunningSales(), 0);
    EXPECT_EQ(BattleWindow::Instance()->txtMoney->Text(), "90");
    // The fish3 stay counted, in the box that stays (counted as full).
    EXPECT_EQ(Bag().Fish3Num(), 7);
    EXPECT_EQ(bagtest::ShownBoxes(), bagtest::FirstShown(1));
}

TEST_F(HouseSale, TheBoxesFlyIntoTheHouseTopFirstAndEachArrivalWobblesIt) {
    Land("fish2(Clone)", 30);
    Land("fish4(Clone)", 4);  // box 3 holds the fish4, but counts do not follow boxes
    Run(0.5f);
    Journal leaving(SendType::ClearOneBag);
    Journal shakes(SendType::ShakeShop);
    Send::SendMsg(SendType::BoxToHouse, {});
    // Three boxes for 30 fish2, from the top: 3, 2, 1, 0.15 s apart; each copy lands in the
    // house 0.5 s after it left and wobbles it.
    std::vector<int> leftAt, arrivedAt;
    for (int frame = 0; frame <= 60; ++frame) {
        while (leftAt.size() < leaving.Count()) leftAt.push_back(frame);
        while (arrivedAt.size() < shakes.Count()) arrivedAt.push_back(frame);
        Frames(1);
    }
    ASSERT_EQ(leaving.Count(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(leaving.payloads[i], 0).AsView<BagItemView>(), Box(3 - i)) << i;
    EXPECT_EQ(leftAt, (std::vector<int>{0, 9, 18}));
    EXPECT_EQ(arrivedAt, (std::vector<int>{30, 38, 47}));  // 29 or 30 frames of flight, as 0.5 s falls
    EXPECT_EQ(bagtest::ShownBoxes(), bagtest::FirstShown(1));
    EXPECT_TRUE(ActiveCopies().empty()) << "back in the pool";
    Run(0.5f);
    const eng::SceneObject* house = Level().ShopHouseGO();
    EXPECT_EQ(house->LocalScale(), Level().ShopStartScale()) << "every wobble ends where it started";

    // Coins burst at the house's gold point, pointing up.
    eng::SceneObject* fx = nullptr;
    for (const auto& child : GameObjectPool::Instance().GameObject().Children())
        if (child->Name().starts_with(BagMgr::GOLD_FX)) fx = child.get();
    ASSERT_TRUE(fx);
    EXPECT_LT(glm::length(fx->Position() - Level().Shop1GoldPoint()->Position()), 1e-4f);
    EXPECT_GT(fx->Forward().y, 0.9999f);
}

TEST_F(HouseSale, AFishLandingWhileTheBoxesFlyKeepsTheBoxItLandsInOnTheBack) {
    Land("fish1(Clone)", 30);
    Run(0.5f);
    Journal leaving(SendType::ClearOneBag);
    Send::SendMsg(SendType::BoxToHouse, {});  // boxes 2, 1, 0 are to fly, 0.15 s apart
    ASSERT_EQ(Bag().BoxIndex(), 0);
    Frames(1);
    Land("fish2(Clone)");  // a fish still in flight from the pond lands: box 0 is in use again
    Run(1.0f);
    ASSERT_EQ(leaving.Count(), 2u);
    EXPECT_EQ(At(leaving.payloads[1], 0).AsView<BagItemView>(), Box(1));
    EXPECT_EQ(bagtest::ShownBoxes(), bagtest::FirstShown(1));
    EXPECT_EQ(Bag().BoxIndex(), 1);
    EXPECT_EQ(Bag().CurBoxFishNum(), 1);
    EXPECT_EQ(Bag().Fish2Num(), 1);
    EXPECT_EQ(Purse().OwedGold() + Purse().Gold(), 150);
}

TEST_F(HouseSale, ASecondWalkInWithinThreeSecondsSellsNothing) {
    Land("fish1(Clone)", 10);
    Run(0.5f);
    WalkIntoHouse();
    ASSERT_EQ(Purse().OwedGold(), 50);
    Land("fish2(Clone)", 4);  // caught meanwhile
    Run(0.5f);
    WalkAway();
    WalkIntoHouse();  // about 0.6 s after the sale
    Run(1.5f);
    WalkAway();
    WalkIntoHouse();  // about 2.2 s after
    EXPECT_EQ(Bag().Fish2Num(), 4);
    EXPECT_EQ(Bag().BoxIndex(), 1);
    EXPECT_EQ(Purse().GoldEarned(), 50) << "only the first sale";
    Run(1.0f);
    EXPECT_TRUE(House().IsCanSellFish());
    WalkAway();
    WalkIntoHouse();
    EXPECT_EQ(Bag().Fish2Num(), 0);
    EXPECT_EQ(Purse().GoldEarned(), 90);
}

TEST_F(HouseSale, TheHouseReopensThreeSecondsAfterTheStartOfItsSale) {
    // The reopen runs on the first frame at or after 3 s (frame 180 at 60 frames a second);
    // a walk-in before it sells nothing, one after it sells.
    struct Case {
        int framesAfterSale;
        bool sells;
    };
    for (const Case c : {Case{178, false}, Case{182, true}}) {
        SCOPED_TRACE(c.framesAfterSale);
        Land("fish1(Clone)", 3);
        Send::SendMsg(SendType::BoxToHouse, {});
        ASSERT_EQ(Bag().Fish1Num(), 0);
        Land("fish1(Clone)", 2);
        Frames(c.framesAfterSale);
        const int earned = Purse().GoldEarned();
        Send::SendMsg(SendType::BoxToHouse, {});
        EXPECT_EQ(Bag().Fish1Num(), c.sells ? 0 : 2);
        EXPECT_EQ(Purse().GoldEarned(), earned + (c.sells ? 10 : 0));
        // The next case starts with an empty bag and the house open.
        Bag().ClearBox(0, {"fish1"});
        Frames(200);
    }
}

TEST_F(HouseSale, NothingSellsWithoutBoxesOrWithoutFishTheHouseBuys) {
    struct Case {
        const char* what;
        std::array<int, 4> fish;
        int boxes;
    };
    const Case cases[] = {
        {"the pier's kinds only", {0, 0, 6, 9}, 2},
        {"fish of the house's kinds but no box in use", {9, 0, 0, 0}, 0},
        {"an empty bag", {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int kind = 1; kind <= 4; ++kind) Bag().SetFishNum(kind, c.fish[kind - 1]);
        Bag().SetBoxIndex(c.boxes);
        Bag().SetCurBoxFishNum(0);
        Journal any(SendType::ClearOneBag);
        Send::SendMsg(SendType::BoxToHouse, {});
        Frames(120);
        EXPECT_EQ(any.Count(), 0u);
        EXPECT_EQ(Bag().BoxIndex(), c.boxes);
        EXPECT_EQ(Bag().TemporaryFishNum(), c.fish);
        EXPECT_EQ(Purse().GoldEarned(), 0);
        EXPECT_EQ(Purse().Gold(), 0);
        EXPECT_TRUE(House().IsCanSellFish()) << "a refused sale does not close the house";
        EXPECT_EQ(Mgr().RunningSales(), 0);
    }
}

}  // namespace
}  // namespace selltest
