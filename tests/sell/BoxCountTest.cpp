// A sale whose fish would fill more boxes than are in use. Fish are counted per kind, not per
// box, so fish of a kind a shop did not buy can outlast their boxes: 9 fish3 left without a
// box, then 2 more caught into one box, give 11 fish3 that would fill 2 boxes with only 1 in
// use. Such a sale sends the boxes there are, no box below the bottom one, leaves no negative
// box count, and pays every sold fish; the boat only sails with a box on board.
#include "SellFixture.h"

#include "core/asset/ObjectPool.h"

namespace selltest {
namespace {

using BoxCount = SellGame;

TEST_F(BoxCount, ASaleTakesTheBoxesOfTenItsFishFillRoundedUp) {
    struct Case {
        int fish1, fish2, fish3;  // fish3 the house does not buy
        int boxes;
    };
    const Case cases[] = {{0, 0, 9, 0}, {1, 0, 0, 1}, {4, 6, 0, 1}, {5, 6, 0, 2}, {20, 5, 7, 3}, {10, 20, 0, 3}, {50, 50, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fish1) + " + " + std::to_string(c.fish2));
        Bag().SetFishNum(1, c.fish1);
        Bag().SetFishNum(2, c.fish2);
        Bag().SetFishNum(3, c.fish3);
        EXPECT_EQ(Mgr().CalSellBoxNum("Shop1"), c.boxes);
        EXPECT_EQ(Mgr().CheckFishMargin("Shop1"), c.boxes > 0);
    }
    EXPECT_EQ(Mgr().CalSellBoxNum("Shop3"), 0) << "no such shop";
    EXPECT_FALSE(Mgr().CheckFishMargin("Shop3"));
    EXPECT_EQ(Mgr().GetFishValue("fish5"), 0);
}

TEST_F(BoxCount, ASaleOfMoreBoxesThanAreInUseSendsThoseThereAreAndPaysEveryFish) {
    struct Case {
        const char* shop;
        SendType sale;
        const char* leftover;  // the kind left without a box, sold here
        const char* other;     // the kind the first sale takes, which this shop does not buy
        SendType first;
        int gold;
    };
    const Case cases[] = {
        {"pier", SendType::BoxToBoat, "fish3(Clone)", "fish1(Clone)", SendType::BoxToHouse, 11 * 15},
        {"house", SendType::BoxToHouse, "fish2(Clone)", "fish4(Clone)", SendType::BoxToBoat, 11 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shop);
        // 9 leftover fish and 1 of the other kind in one box; the other shop takes that box.
        Land(c.leftover, 9);
        Land(c.other, 1);
        Send::SendMsg(c.first, {});
        ASSERT_EQ(Bag().BoxIndex(), 0);
        Land(c.leftover, 2);
        ASSERT_EQ(Bag().BoxIndex(), 1);
        ASSERT_EQ(Mgr().CalSellBoxNum(c.sale == SendType::BoxToBoat ? "Shop2" : "Shop1"), 2);
        Run(12.0f);  // the first sale is over and its shop open again

        Journal leaving(SendType::ClearOneBag);
        Journal departure(SendType::BoatMoveOut);
        eng::LogCapture log;
        const int gold = Purse().Gold();
        Send::SendMsg(c.sale, {});
        EXPECT_EQ(Bag().BoxIndex(), 0);
        EXPECT_EQ(LocalSave::GetInt(BagData::BOX_INDEX, -1), 0);
        EXPECT_EQ(Purse().OwedGold(), c.gold);
        ASSERT_LE(FramesUntil([&] { return Mgr().RunningSales() == 0; }, 600), 600);
        // One box, the bottom one, left; nothing asked for a box below it.
        ASSERT_EQ(leaving.Count(), 1u);
        EXPECT_EQ(At(leaving.payloads[0], 0).AsView<BagItemView>(), Box(0));
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
        EXPECT_EQ(Purse().Gold() - gold, c.gold) << "every sold fish is paid";
        EXPECT_EQ(Bag().BoxIndex(), 0);
        if (c.sale == SendType::BoxToBoat) {
            EXPECT_EQ(departure.Count(), 1u) << "one box on board is enough to sail";
        }
        Run(10.0f);
    }
}

TEST_F(BoxCount, TheBoatStaysAtItsBerthWhenNoBoxWentOntoIt) {
    // A boat without slots takes no box: the sale is paid all the same, and the boat stays.
    struct Case {
        bool slots;
        bool sails;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.slots);
        eng::LogCapture log;
        if (!c.slots) {
            Boat().putBoxRoot->SetName("NoSlots");
            Boat().Refresh();
        }
        Land("fish4(Clone)", 1);
        Journal departure(SendType::BoatMoveOut);
        Send::SendMsg(SendType::BoxToBoat, {});
        Run(2.0f);
        EXPECT_EQ(departure.Count(), c.sails ? 1u : 0u);
        EXPECT_EQ(Boat().State(), c.sails ? BoatState::SailingOut : BoatState::AtBerth);
        EXPECT_EQ(Pier().IsCanSellFish(), !c.sails);
        EXPECT_EQ(Bag().BoxIndex(), 0);
        EXPECT_EQ(bagtest::ShownBoxes(), bagtest::FirstShown(0)) << "the sold box is off the back either way";
        EXPECT_EQ(Purse().Gold() + Purse().OwedGold(), Purse().GoldEarned());
        if (!c.slots) {
            EXPECT_TRUE(log.Contains("no \"PutBoxRoot\""));
        }
        Run(10.0f);
    }
}

TEST_F(BoxCount, ASoldBoxLeavesTheBackEvenWhenNoCopyOfItCanFlyOff) {
    // A copy of each sold box flies off; when none can be made (the level has no shop house
    // point, or the pool has no box to give) the sale still takes the box off the back, with
    // an error line, so the back shows exactly the boxes in use.
    struct Case {
        const char* what;
        SendType sale;
        const char* sold;    // 25 fish the shop buys, over 7 of a kind it does not: 4 boxes
        const char* kept;
        bool noHousePoint, noCopies;
        const char* error;
    };
    const Case cases[] = {
        {"the house without its point", SendType::BoxToHouse, "fish1(Clone)", "fish3(Clone)", true, false,
         "the level has no ShopHousePoint"},
        {"the house with no copy to fly", SendType::BoxToHouse, "fish1(Clone)", "fish3(Clone)", false, true,
         "ObjectPool: no template for box"},
        {"the pier with no copy to fly", SendType::BoxToBoat, "fish3(Clone)", "fish1(Clone)", false, true,
         "ObjectPool: no template for box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalSave::DeleteAll();
        Send::SendMsg(SendType::Replay, {});  // a fresh level, with its shop house point
        Frames(2);
        ASSERT_TRUE(Level().ShopHousePoint());
        ObjectPool::Instance().GODic.erase(BagItemView::BOX);
        Land(c.kept, 7);
        Land(c.sold, 25);
        ASSERT_EQ(Bag().BoxIndex(), 4);
        ASSERT_EQ(bagtest::ShownBoxes(), bagtest::FirstShown(4));
        if (c.noHousePoint) eng::Scene::Active().Destroy(Level().ShopHousePoint());
        if (c.noCopies) {
            ObjectPool::Instance().GODic[BagItemView::BOX] = nullptr;
            ObjectPool::Instance().poolDic[BagItemView::BOX + std::string("(Clone)")].clear();
        }
        Frames(1);
        eng::LogCapture log;
        Send::SendMsg(c.sale, {});
        EXPECT_EQ(Bag().BoxIndex(), 1);
        Run(1.0f);  // the three boxes' turns to leave are over
        EXPECT_EQ(bagtest::ShownBoxes(), bagtest::FirstShown(1));
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_EQ(Bag().BoxIndex(), 1);
        ObjectPool::Instance().GODic.erase(BagItemView::BOX);
        Run(12.0f);  // paid out, the boat back at its berth
    }
}

}  // namespace
}  // namespace selltest
