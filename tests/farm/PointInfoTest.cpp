// Fishing points: capacity, the state they derive from their fish, the catching routine's
// room arithmetic, and the random spots they hand out.
#include "FarmFixture.h"

#include "core/delay/CoDelegator.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"

using namespace farmtest;

// The capacity depends on the pond's level alone: levels 1 and 2 give 6, level 4 gives 12, and 3,
// 0 and 5 give 0. Level 3 lies between two valid levels and still holds nothing, so capacity must
// not be interpolated.
TEST_F(FarmTest, PointCapacityFollowsThePondLevel) {
    const std::pair<int, int> rows[] = {{1, 6}, {2, 6}, {4, 12}, {3, 0}, {0, 0}, {5, 0}};
    for (const auto& [level, capacity] : rows) {
        const auto pond = MakePond("fish1", level, 1);
        PointInfo& point = *pond->PointItemList()[0];
        EXPECT_EQ(point.FishpondLevel(), level);
        EXPECT_EQ(point.MaxFishCount(), capacity) << level;
        // Twenty is more than the largest capacity, 12, so the resulting count shows where the
        // point stops taking fish.
        Fill(point, 20, FishState::Swim, false);
        EXPECT_EQ(point.fishItemList.size(), static_cast<std::size_t>(capacity)) << level;
        // With capacity 0 the empty list already counts as full, yet the state below stays Empty.
        EXPECT_EQ(point.IsMaxFish(), true) << level;
        point.CheckState();
        if (capacity == 0) {
            EXPECT_EQ(point.State(), PointState::Empty) << level;  // never fills
        }
    }
}

// Each row gives the number of fish of each kind in a point for 6. Below capacity, the point is
// BigFish if it has fish and all are grown, otherwise Empty. At capacity, one fish that is coming
// up, growing or flying makes it Pass, even beside five small ones; failing that, one small
// swimmer makes it SmallFish.
TEST_F(FarmTest, APointsStateFollowsItsFish) {
    struct Row {
        const char* what;
        int best, small, comingUp, growing, flying;
        PointState expected;
    } rows[] = {
        {"no fish", 0, 0, 0, 0, 0, PointState::Empty},
        {"3 of 6, all grown", 3, 0, 0, 0, 0, PointState::BigFish},
        {"3 of 6, one small", 2, 1, 0, 0, 0, PointState::Empty},
        {"full, all grown", 6, 0, 0, 0, 0, PointState::BigFish},
        {"full, one small", 5, 1, 0, 0, 0, PointState::SmallFish},
        {"full, one coming up", 5, 0, 1, 0, 0, PointState::Pass},
        {"full, one growing", 0, 5, 0, 1, 0, PointState::Pass},
        {"full, one flying", 5, 0, 0, 0, 1, PointState::Pass},
        {"5 of 6 grown after a catch", 5, 0, 0, 0, 0, PointState::BigFish},
    };
    for (const Row& row : rows) {
        const auto pond = MakePond("fish1", 1, 1);
        PointInfo& point = *pond->PointItemList()[0];
        // No row adds up to more than 6, so none of these fills is cut short by the capacity.
        Fill(point, row.best, FishState::Swim, true);
        Fill(point, row.small, FishState::Swim, false);
        Fill(point, row.comingUp, FishState::ComeUp, false);
        Fill(point, row.growing, FishState::BigUp, false);
        Fill(point, row.flying, FishState::FlyToBag, true);
        point.CheckState();
        EXPECT_EQ(point.State(), row.expected) << row.what;
    }
}

// Room is ten for each box below index 10, plus what an already started box still takes. For {3,
// 4} that is 7 * 10 + 6 = 76. A current count of 0 adds nothing, which is why {10, 0} has no room
// while {10, 6} has 4.
TEST_F(FarmTest, TheBagsRoomCountsEmptyBoxesAndWhatTheTopBoxStillTakes) {
    const struct {
        int boxIndex, curBoxFishNum, room;
    } rows[] = {{0, 0, 100}, {3, 4, 76}, {10, 0, 0}, {10, 6, 4}, {1, 0, 90}, {9, 9, 11}, {1, 1, 99}};
    for (const auto& row : rows)
        EXPECT_EQ(PointInfo::BagRoom(row.boxIndex, row.curBoxFishNum), row.room) << row.boxIndex << " " << row.curBoxFishNum;
}

namespace {

// Starts the catch of a full point of grown fish with the bag as stored, and runs it out.
std::vector<bool> Catch(FarmTest& test, int boxIndex, int curBoxFishNum, int fish,
                        const std::function<void(PointInfo&)>& meanwhile = {}) {
    // Both values must be stored before Refresh, which is what brings them into the bag.
    LocalSave::SetInt(BagData::BOX_INDEX, boxIndex);
    LocalSave::SetInt(BagData::CUR_BOX_FISH, curBoxFishNum);
    BagMgr::Instance().Refresh();
    // Level 4 gives one point room for 12 fish, enough for the largest catch below.
    const auto pond = MakePond("fish1", 4, 1);
    const auto point = pond->PointItemList()[0];
    Fill(*point, fish, FishState::Swim, true);
    // A copy, so the results keep their order and length even if fish leave the point's list.
    const auto all = point->fishItemList;
    CoDelegator::Coroutine(PointInfo::CoCatchFish(point));
    if (meanwhile) meanwhile(*point);
    // 180 steps are 3 s. Twelve fish at 0.15 s apart need 11 * 0.15 = 1.65 s, so the routine has
    // time to finish.
    for (int i = 0; i < 180; ++i) eng::Engine::Get().Step(1.0f / 60);
    (void)test;
    std::vector<bool> caught;
    for (const auto& f : all) caught.push_back(f->State == FishState::FlyToBag);
    return caught;
}

}  // namespace

TEST_F(FarmTest, TheCatchTakesTheLastFishThatFitIntoTheBag) {
    // 6 fish, room for 4: fish 2 to 5 are caught, 0 and 1 stay.
    EXPECT_EQ(Catch(*this, 10, 6, 6), (std::vector<bool>{false, false, true, true, true, true}));
    // Room for 100 takes all six, room for 0 takes none, and room for 76 takes all twelve.
    EXPECT_EQ(Catch(*this, 0, 0, 6), std::vector<bool>(6, true));
    EXPECT_EQ(Catch(*this, 10, 0, 6), std::vector<bool>(6, false));
    EXPECT_EQ(Catch(*this, 3, 4, 12), std::vector<bool>(12, true));
}

TEST_F(FarmTest, TheCatchTakesOneFishEveryFifteenHundredthsAndPassesOverTheOnesThatLanded) {
    BagMgr::Instance().Refresh();
    const auto pond = MakePond("fish1", 1, 1);
    const auto point = pond->PointItemList()[0];
    Fill(*point, 6, FishState::Swim, true);
    // Removing fish below shrinks the point's own list; this copy keeps each fish at its first
    // index.
    const auto all = point->fishItemList;
    std::vector<int> caughtAt(all.size(), -1);  // the frame each fish was caught
    // Only the first frame in which a fish is seen flying is kept, so later calls don't overwrite
    // it.
    const auto note = [&](int frame) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (caughtAt[i] < 0 && all[i]->State == FishState::FlyToBag) caughtAt[i] = frame;
    };
    CoDelegator::Coroutine(PointInfo::CoCatchFish(point));
    note(0);
    EXPECT_EQ(caughtAt[0], 0) << "the first one at once";
    for (int frame = 1; frame <= 120; ++frame) {
        eng::Engine::Get().Step(1.0f / 60);
        note(frame);
        // The first two reach the bag and leave the list under the routine.
        if (frame == caughtAt[1]) {
            // The removal moves fish 2 to the front of the list. A routine that simply went on to
            // index 2 would find fish 4 there and leave 2 and 3 behind.
            point->RemoveFish(all[0]);
            point->RemoveFish(all[1]);
        }
    }
    // It goes on with the fish after them, in order and at the same pace: none is left for a
    // later catch request.
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_GE(caughtAt[i], 0) << "fish " << i << " was left in the water";
        if (i > 0) {
            // 0.15 s is 9 frames at 60 per second; one frame of slack absorbs rounding in the
            // summed frame times.
            EXPECT_NEAR(caughtAt[i] - caughtAt[i - 1], 9, 1) << "fish " << i;
        }
    }
}

// Unlike the catches above, this test never refreshes BagMgr. The routine then logs the problem
// and leaves the fish swimming.
TEST_F(FarmTest, WithoutABagNothingIsCaught) {
    const auto pond = MakePond("fish1", 1, 1);
    const auto point = pond->PointItemList()[0];
    Fill(*point, 6, FishState::Swim, true);
    // The capture has to exist before the routine starts, because no frame is stepped before the
    // log is checked.
    eng::LogCapture log;
    CoDelegator::Coroutine(PointInfo::CoCatchFish(point));
    EXPECT_TRUE(log.Contains("no bag"));
    for (const auto& f : point->fishItemList) EXPECT_EQ(f->State, FishState::Swim);
}

TEST_F(FarmTest, RandomSpotsStayOneInsideThePointsBox) {
    // A fixed seed makes the draws, and so the spread checks below, repeatable.
    eng::Random::Seed(7);
    eng::SceneObject* go = eng::Scene::Active().CreateObject("Point");
    go->SetPosition(eng::Vec3(10, -3, 20));
    // The collider is added before the PointInfo is built, since the constructor reports a missing
    // one.
    go->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(4, 6, 8));
    PointInfo point(go, 1, {});
    // The box runs from (8, -6, 16) to (12, 0, 24).
    float lowX = 99, highX = -99, lowZ = 99, highZ = -99;
    for (int i = 0; i < 2000; ++i) {
        const eng::Vec3 p = point.GetRandomPoint();
        ASSERT_GE(p.x, 9.0f);
        ASSERT_LE(p.x, 11.0f);
        ASSERT_GE(p.z, 17.0f);
        ASSERT_LE(p.z, 23.0f);
        ASSERT_FLOAT_EQ(p.y, -3.0f);
        lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
        lowZ = std::min(lowZ, p.z), highZ = std::max(highZ, p.z);
        // Fry start 2 below the object's own height, while the swimming spots keep that height.
        ASSERT_FLOAT_EQ(point.GetRandomFishBirthPoint().y, -5.0f);
    }
    // Spread over the whole inner area, not a corner of it.
    EXPECT_LT(lowX, 9.1f);
    EXPECT_GT(highX, 10.9f);
    EXPECT_LT(lowZ, 17.1f);
    EXPECT_GT(highZ, 22.9f);

    // The corners run around the inset rectangle from low x, high z, so neighbours in the array
    // share an edge.
    const auto range = point.GetFishpondRange();
    EXPECT_EQ(range[0], eng::Vec3(9, -3, 23));
    EXPECT_EQ(range[1], eng::Vec3(11, -3, 23));
    EXPECT_EQ(range[2], eng::Vec3(11, -3, 17));
    EXPECT_EQ(range[3], eng::Vec3(9, -3, 17));
    EXPECT_FLOAT_EQ(point.GetPointRidue(), 4.0f);
    EXPECT_EQ(point.GetBoxCollider(), go->GetComponent<eng::BoxCollider>());
}

TEST_F(FarmTest, APointWithoutABoxIsReported) {
    eng::SceneObject* go = eng::Scene::Active().CreateObject("Point");
    eng::LogCapture log;
    PointInfo point(go, 1, {});
    EXPECT_TRUE(log.Contains("Fishing point Point has no BoxCollider"));
    EXPECT_EQ(point.GetBoxCollider(), nullptr);
    EXPECT_EQ(go->GetComponent<eng::BoxCollider>(), nullptr);  // taken, never added
}
