// Selling at the pier: the boxes of the sold fish fly onto the boat's slots 0, 1, 2 ... on
// arcs one unit higher each time, the boat sails out with them, drops them out of sight and
// comes back empty; the pier takes no sale from the moment it leaves until it is back.
#include "SellFixture.h"

#include "core/asset/ObjectPool.h"

#include <algorithm>
#include <map>

namespace selltest {
namespace {

using PierSale = SellGame;

// The flight of one box copy: where it started, and how close it came to each point asked about.
struct Flight {
    eng::Vec3 from{0};
    std::vector<eng::Vec3> path;
    float Nearest(eng::Vec3 point) const {
        float nearest = 1e9f;
        for (const eng::Vec3& p : path) nearest = std::min(nearest, glm::length(p - point));
        return nearest;
    }
};

// Follows every active box copy frame by frame.
struct Flights {
    std::map<eng::SceneObject*, Flight> byCopy;
    void Watch() {
        for (eng::SceneObject* copy : SellGame::ActiveCopies()) {
            auto [it, fresh] = byCopy.try_emplace(copy, Flight{copy->Position(), {}});
            it->second.path.push_back(copy->Position());
        }
    }
};

// A copy arcing from p onto a slot at q goes through the point `extra` above their midpoint,
// and not through the ones a unit above or below it.
void ExpectArc(const Flight& f, eng::Vec3 q, float extra) {
    const eng::Vec3 top = (f.from + q) * 0.5f + eng::Vec3(0, extra, 0);
    EXPECT_LT(f.Nearest(top), 0.3f) << "extra height " << extra;
    EXPECT_GT(f.Nearest(top + eng::Vec3(0, 1, 0)), 0.6f);
    if (extra > 0) {
        EXPECT_GT(f.Nearest(top - eng::Vec3(0, 1, 0)), 0.6f);
    }
}

TEST_F(PierSale, BoxesFlyOntoSlotsAtRisingHeightsTheBoatSailsAndComesBackEmpty) {
    Land("fish1(Clone)", 7);
    Land("fish3(Clone)", 15);
    Land("fish4(Clone)", 10);  // 32 fish in 4 boxes; 25 of them the pier buys
    Run(0.5f);
    eng::SceneObject* boat = Boat().ItemGO.Get();
    const eng::Vec3 berth = Level().BoatInPoint()->Position();
    const eng::Vec3 out = Level().BoatOutPoint()->Position();
    std::vector<eng::Vec3> slotsAtBerth;
    for (int i = 0; i < 3; ++i) slotsAtBerth.push_back(Boat().GetPutBoxPoint(i)->Position());
    Journal leaving(SendType::ClearOneBag);
    Journal departure(SendType::BoatMoveOut);
    Flights flights;
    std::vector<int> leftAt;

    Character()->SetPosition(Trigger(Pier(), "Shop2Trigger")->Position() * eng::Vec3(1, 0, 1));
    int frame = 0;
    for (; departure.Count() == 0 && frame < 200; ++frame) {
        if (leftAt.empty() && leaving.Count() > 0) {
            // The walk-in's sale: at once the sold fish and their three boxes leave the bag.
            EXPECT_EQ(Purse().OwedGold(), 15 * 15 + 10 * 20);
            EXPECT_EQ(bagtest::StoredBag(), (std::array<int, 6>{7, 0, 0, 0, 1, 0}));
        }
        while (leftAt.size() < leaving.Count()) leftAt.push_back(frame);
        flights.Watch();
        EXPECT_TRUE(Pier().IsCanSellFish()) << "open until the boat leaves, frame " << frame;
        Frames(1);
    }
    // The top three boxes left 0.2 s apart; the boat was sent off 0.9 s after the last gap.
    ASSERT_EQ(leaving.Count(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(leaving.payloads[i], 0).AsView<BagItemView>(), Box(3 - i));
    EXPECT_EQ(leftAt[1] - leftAt[0], 12);
    EXPECT_EQ(leftAt[2] - leftAt[1], 12);
    EXPECT_NEAR(frame - leftAt[2], (0.2f + 0.9f) * 60, 2);
    // Top box to slot 0 on the lowest arc, the next to slot 1 one unit higher, then slot 2.
    ASSERT_EQ(flights.byCopy.size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        eng::SceneObject* target = Boat().GetPutBoxPoint(slot);
        ASSERT_EQ(target->ChildCount(), 1u) << "landed, squashed and riding on its slot";
        ExpectArc(flights.byCopy.at(target->Child(0)), slotsAtBerth[static_cast<std::size_t>(slot)], static_cast<float>(slot));
    }
    EXPECT_EQ(Boat().CarriedBoxCount(), 3);

    // Away: the pier is closed at once and stays closed; a sale there is refused.
    EXPECT_FALSE(Pier().IsCanSellFish());
    EXPECT_EQ(Boat().State(), BoatState::SailingOut);
    Land("fish4(Clone)", 2);
    WalkAway();
    WalkOntoPier();
    EXPECT_EQ(Bag().Fish4Num(), 2) << "refused while the boat is away";
    // Out of sight after 3.5 s it drops the boxes: back to the pool.
    const int outAt = FramesUntil([&] { return Boat().State() == BoatState::Unloading; }, 400);
    EXPECT_NEAR(outAt, 3.5f * 60 - 6, 3);  // six frames went on the walk
    EXPECT_LT(glm::length(boat->Position() - out), 1e-3f);
    EXPECT_EQ(Boat().CarriedBoxCount(), 0);
    EXPECT_TRUE(ActiveCopies().empty());
    EXPECT_GE(ObjectPool::Instance().poolDic["box(Clone)"].size(), 3u);
    EXPECT_FALSE(Pier().IsCanSellFish());
    // 2 s later it turns back, and 3.5 s after that it is at its berth and the pier opens.
    EXPECT_NEAR(FramesUntil([&] { return Boat().State() == BoatState::SailingIn; }, 400), 2.0f * 60, 2);
    const int backAt = FramesUntil([&] { return Pier().IsCanSellFish(); }, 400);
    EXPECT_NEAR(backAt, 3.5f * 60, 2);
    EXPECT_EQ(Boat().State(), BoatState::AtBerth);
    EXPECT_LT(glm::length(boat->Position() - berth), 1e-3f);
    EXPECT_EQ(Boat().CarriedBoxCount(), 0) << "back empty";
    // The pier is open again: the fish caught meanwhile sell.
    WalkAway();
    WalkOntoPier();
    EXPECT_EQ(Bag().Fish4Num(), 0);
    EXPECT_EQ(Purse().GoldEarned(), 425 + 40);
}

TEST_F(PierSale, SixBoxesFlyOnArcsOfZeroToFourUnitsThenZeroAgain) {
    Land("fish4(Clone)", 60);
    Run(0.5f);
    Flights flights;
    Send::SendMsg(SendType::BoxToBoat, {});
    for (int frame = 0; frame < 110; ++frame) {
        flights.Watch();
        Frames(1);
    }
    ASSERT_EQ(Bag().BoxIndex(), 0);
    const float extra[] = {0, 1, 2, 3, 4, 0};
    for (int slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE(slot);
        eng::SceneObject* target = Boat().GetPutBoxPoint(slot);
        ASSERT_EQ(target->ChildCount(), 1u);
        ExpectArc(flights.byCopy.at(target->Child(0)), target->Position(), extra[slot]);
    }
    EXPECT_EQ(Purse().Gold() + Purse().OwedGold(), 60 * 20);
}

TEST_F(PierSale, ASecondSaleBeforeTheBoatLeavesLoadsOntoTheNextFreeSlots) {
    // Two boxes sold, then a box caught and sold while the boat still waits for its departure:
    // the third box rides on slot 2 beside the first two, and the boat sails with all three.
    // Back at its berth the boat is empty, and the next sale loads from slot 0 again.
    Land("fish3(Clone)", 20);
    Run(0.5f);
    Journal departure(SendType::BoatMoveOut);
    Send::SendMsg(SendType::BoxToBoat, {});
    Run(0.3f);  // both boxes have left the back
    ASSERT_EQ(Bag().BoxIndex(), 0);
    Land("fish4(Clone)", 3);
    ASSERT_TRUE(Pier().IsCanSellFish());
    Send::SendMsg(SendType::BoxToBoat, {});
    ASSERT_EQ(Bag().BoxIndex(), 0);
    ASSERT_EQ(Purse().GoldEarned(), 20 * 15 + 3 * 20);
    Run(0.85f);  // every copy has landed on its slot; the boat has not left yet
    ASSERT_EQ(departure.Count(), 0u);
    std::vector<std::size_t> riding;
    for (int slot = 0; slot < 4; ++slot) riding.push_back(Boat().GetPutBoxPoint(slot)->ChildCount());
    EXPECT_EQ(riding, (std::vector<std::size_t>{1, 1, 1, 0}));
    EXPECT_EQ(Boat().CarriedBoxCount(), 3);
    Run(12.0f);
    ASSERT_EQ(Boat().State(), BoatState::AtBerth);
    EXPECT_EQ(Boat().CarriedBoxCount(), 0);

    Land("fish3(Clone)", 1);
    Send::SendMsg(SendType::BoxToBoat, {});
    Run(0.75f);
    riding.clear();
    for (int slot = 0; slot < 4; ++slot) riding.push_back(Boat().GetPutBoxPoint(slot)->ChildCount());
    EXPECT_EQ(riding, (std::vector<std::size_t>{1, 0, 0, 0}));
}

TEST_F(PierSale, ASecondSendOffWhileTheBoatIsAwayChangesNothing) {
    // Two pier sales before one departure each send the boat off; the later one arrives while
    // it sails. It makes one trip: out of sight it waits at the unloading point, and comes back.
    const eng::Vec3 out = Level().BoatOutPoint()->Position();
    const eng::Vec3 berth = Level().BoatInPoint()->Position();
    eng::SceneObject* boat = Boat().ItemGO.Get();
    Send::SendMsg(SendType::BoatMoveOut, {});
    Run(0.8f);
    ASSERT_EQ(Boat().State(), BoatState::SailingOut);
    Send::SendMsg(SendType::BoatMoveOut, {});
    std::vector<BoatState> trip{Boat().State()};
    float farthestFromOutWhileUnloading = 0;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        Frames(1);
        if (Boat().State() != trip.back()) trip.push_back(Boat().State());
        if (Boat().State() == BoatState::Unloading)
            farthestFromOutWhileUnloading = std::max(farthestFromOutWhileUnloading, glm::length(boat->Position() - out));
    }
    EXPECT_EQ(trip, (std::vector<BoatState>{BoatState::SailingOut, BoatState::Unloading, BoatState::SailingIn, BoatState::AtBerth}));
    EXPECT_LT(farthestFromOutWhileUnloading, 1e-3f);
    EXPECT_LT(glm::length(boat->Position() - berth), 1e-3f);
    EXPECT_TRUE(Pier().IsCanSellFish());
}

TEST_F(PierSale, ALevelLoadDuringATripLeavesTheNewBoatAtItsBerthWithThePierOpen) {
    struct Case {
        const char* when;
        float after;  // seconds after the send-off
    };
    for (const Case c : {Case{"sailing out", 1.0f}, Case{"unloading", 4.5f}}) {
        SCOPED_TRACE(c.when);
        Send::SendMsg(SendType::BoatMoveOut, {});
        Run(c.after);
        ASSERT_FALSE(Pier().IsCanSellFish());
        Send::SendMsg(SendType::Replay, {});
        eng::SceneObject* boat = Boat().ItemGO.Get();
        ASSERT_TRUE(boat);
        const eng::Vec3 berth = Level().BoatInPoint()->Position();
        EXPECT_EQ(Boat().State(), BoatState::AtBerth);
        EXPECT_TRUE(Pier().IsCanSellFish());
        // The old trip's steps find their boat gone and leave the new one alone.
        for (int frame = 0; frame < 10 * 60; ++frame) {
            Frames(1);
            ASSERT_EQ(Boat().State(), BoatState::AtBerth) << frame;
        }
        EXPECT_LT(glm::length(boat->Position() - berth), 1e-4f);
        EXPECT_TRUE(Pier().IsCanSellFish());
    }
}

}  // namespace
}  // namespace selltest
