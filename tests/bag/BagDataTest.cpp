// The bag's counts on the shipped character: fish landing into boxes of ten, the kind a fish's
// name gives, the box count and top-box setters, emptying sold boxes, loading from the store
// and the sale snapshot. Every change is in the store at once.
#include "BagFixture.h"

#include "farm/PointInfo.h"
#include "platform/base/Log.h"

namespace bagtest {
namespace {

using Stored = std::array<int, 6>;

float MarkerHeight() { return PlayerMgr::Instance().ItemView()->NumUI->Position().y; }
float MarkerFor(int boxes) {
    return PlayerMgr::Instance().ItemView()->startUI_Y + static_cast<float>(boxes) * PlayerItemView::PER_UI_OFFSET;
}

TEST_F(BagGame, LandingFishFillBoxesOfTenAndStartTheNextOneWhenTheTopOneIsFull) {
    Journal boxes(SendType::ChangeNumUI);
    // The kinds take turns, so every count moves: fish n (from 0) is of kind n % 4 + 1.
    struct Row {
        int landed, boxIndex, curBoxFish;
    };
    const Row rows[] = {{1, 1, 1}, {9, 1, 9}, {10, 1, 0}, {11, 2, 1}, {20, 2, 0}, {21, 3, 1}, {99, 10, 9}, {100, 10, 0}};
    int landed = 0;
    for (const Row& row : rows) {
        for (; landed < row.landed; ++landed) Land("fish" + std::to_string(landed % 4 + 1) + "(Clone)");
        const std::array<int, 4> kinds{(landed + 3) / 4, (landed + 2) / 4, (landed + 1) / 4, landed / 4};
        EXPECT_EQ(Bag().BoxIndex(), row.boxIndex) << landed;
        EXPECT_EQ(Bag().CurBoxFishNum(), row.curBoxFish) << landed;
        EXPECT_EQ((std::array{Bag().Fish1Num(), Bag().Fish2Num(), Bag().Fish3Num(), Bag().Fish4Num()}), kinds) << landed;
        EXPECT_EQ(StoredBag(), (Stored{kinds[0], kinds[1], kinds[2], kinds[3], row.boxIndex, row.curBoxFish})) << landed;
        EXPECT_EQ(ShownBoxes(), FirstShown(row.boxIndex)) << landed;
        EXPECT_FLOAT_EQ(MarkerHeight(), MarkerFor(row.boxIndex)) << landed;
        // ChangeNumUI comes once per started box, with the new count.
        ASSERT_EQ(boxes.Count(), static_cast<std::size_t>(row.boxIndex)) << landed;
        EXPECT_EQ(boxes.Ints().back(), std::vector<int>{row.boxIndex}) << landed;
    }
    EXPECT_TRUE(Mgr().CheckBagIsMax());
    EXPECT_EQ(PointInfo::BagRoom(Bag().BoxIndex(), Bag().CurBoxFishNum()), 0);
}

TEST_F(BagGame, AFullBagIgnoresFurtherFishAndSendsNothing) {
    Land("fish2(Clone)", 100);
    ASSERT_TRUE(Mgr().CheckBagIsMax());
    const Stored before = StoredBag();
    Journal counts(SendType::FishNumChange), boxes(SendType::ChangeNumUI);
    Land("fish2(Clone)", 3);
    EXPECT_EQ(Bag().Fish2Num(), 100);
    EXPECT_EQ(StoredBag(), before);
    EXPECT_EQ(counts.Count(), 0u);
    EXPECT_EQ(boxes.Count(), 0u);

    // One fish short of full still takes one.
    Bag().SetCurBoxFishNum(9);
    Land("fish2(Clone)");
    EXPECT_EQ(Bag().Fish2Num(), 101);
    EXPECT_TRUE(Mgr().CheckBagIsMax());
}

TEST_F(BagGame, TheFishObjectsNameGivesItsKindAndAnyNameFillsTheBox) {
    const struct {
        const char* name;
        int kind;  // 0: none
    } cases[] = {
        {"fish1(Clone)", 1}, {"fish4", 4},           {"fish3(Clone)(Clone)", 3}, {"Fish2(Clone)", 0},
        {"fish5(Clone)", 0}, {"fish(Clone)", 0},     {"", 0},                    {"fish2 (Clone)", 0},
        {"fish22(Clone)", 0}, {"box(Clone)", 0},
    };
    int fill = 0;
    for (const auto& c : cases) {
        const std::array<int, 4> before{Bag().Fish1Num(), Bag().Fish2Num(), Bag().Fish3Num(), Bag().Fish4Num()};
        Journal counts(SendType::FishNumChange);
        Land(c.name);
        ++fill;
        EXPECT_EQ(Bag().CurBoxFishNum(), fill % 10) << c.name;
        std::array<int, 4> want = before;
        if (c.kind) {
            ++want[static_cast<std::size_t>(c.kind - 1)];
            EXPECT_EQ(counts.Ints(), (std::vector<std::vector<int>>{{c.kind, want[static_cast<std::size_t>(c.kind - 1)]}}))
                << c.name;
        } else {
            EXPECT_EQ(counts.Count(), 0u) << c.name;
        }
        EXPECT_EQ((std::array{Bag().Fish1Num(), Bag().Fish2Num(), Bag().Fish3Num(), Bag().Fish4Num()}), want) << c.name;
    }
    EXPECT_EQ(Bag().BoxIndex(), 1);
    EXPECT_EQ(Bag().CurBoxFishNum(), 0);  // ten fish: the first box is full
}

TEST_F(BagGame, TheBoxCountIsKeptWithinTheStackAndLiftsTheMarker) {
    Journal boxes(SendType::ChangeNumUI);
    const struct {
        int set, want;
    } cases[] = {{3, 3}, {12, 10}, {10, 10}, {0, 0}, {-2, 0}, {7, 7}};
    for (const auto& c : cases) {
        Bag().SetBoxIndex(c.set);
        EXPECT_EQ(Bag().BoxIndex(), c.want) << c.set;
        EXPECT_EQ(LocalSave::GetInt(BagData::BOX_INDEX, -1), c.want) << c.set;
        EXPECT_FLOAT_EQ(MarkerHeight(), MarkerFor(c.want)) << c.set;
        EXPECT_EQ(boxes.Ints().back(), std::vector<int>{c.want}) << c.set;
    }
    // Showing boxes never hides any: only a box that leaves is hidden.
    EXPECT_EQ(ShownBoxes(), FirstShown(10));
}

TEST_F(BagGame, TheTopBoxStoresTenAsZero) {
    const struct {
        int set, want;
    } cases[] = {{10, 0}, {9, 9}, {0, 0}, {1, 1}};
    Journal messages(SendType::ChangeNumUI);
    for (const auto& c : cases) {
        Bag().SetCurBoxFishNum(c.set);
        EXPECT_EQ(Bag().CurBoxFishNum(), c.want) << c.set;
        EXPECT_EQ(LocalSave::GetInt(BagData::CUR_BOX_FISH, -1), c.want) << c.set;
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(BagGame, EmptyingSoldBoxesZeroesTheSoldKindsAndKeepsTheOthers) {
    Land("fish1(Clone)", 25);
    Land("fish3(Clone)", 7);
    ASSERT_EQ(Bag().BoxIndex(), 4);
    ASSERT_EQ(Bag().CurBoxFishNum(), 2);
    Journal counts(SendType::FishNumChange), boxes(SendType::ChangeNumUI);

    // Three boxes flew away to a shop buying fish1 and fish2.
    Bag().ClearBox(1, {"fish1", "", "shrimp", "fish2"});
    EXPECT_EQ(Bag().BoxIndex(), 1);
    EXPECT_EQ(Bag().CurBoxFishNum(), 0);
    EXPECT_EQ(Bag().Fish1Num(), 0);
    EXPECT_EQ(Bag().Fish3Num(), 7);
    EXPECT_EQ(StoredBag(), (Stored{0, 0, 7, 0, 1, 0}));
    EXPECT_EQ(counts.Ints(), (std::vector<std::vector<int>>{{1, 0}, {2, 0}}));
    EXPECT_EQ(boxes.Ints(), (std::vector<std::vector<int>>{{1}}));
    EXPECT_EQ(PointInfo::BagRoom(Bag().BoxIndex(), Bag().CurBoxFishNum()), 90);

    // The remaining box counts as full: the next fish starts box 2.
    Land("fish3(Clone)");
    EXPECT_EQ(Bag().BoxIndex(), 2);
    EXPECT_EQ(Bag().CurBoxFishNum(), 1);
    EXPECT_EQ(Bag().Fish3Num(), 8);
}

TEST_F(BagGame, LoadingAnEmptyStoreGivesAnEmptyBagAndStillTellsTheHudAndTheMarker) {
    Journal counts(SendType::FishNumChange), boxes(SendType::ChangeNumUI);
    Mgr().Refresh();
    EXPECT_EQ(counts.Ints(), (std::vector<std::vector<int>>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(boxes.Ints(), (std::vector<std::vector<int>>{{0}}));
    EXPECT_EQ(ShownBoxes(), FirstShown(0));
    EXPECT_EQ(StoredBag(), (Stored{0, 0, 0, 0, 0, 0}));  // re-saved, so every key exists
    EXPECT_EQ(Mgr().GetCurBox(), Box(0));  // the first fish goes to the bottom box
}

TEST_F(BagGame, LoadingTakesTheStoredBagAndReadsBrokenValuesAsTheNearestValidOnes) {
    const struct {
        Stored stored, loaded;
        const char* error;  // nullptr: no error line
    } cases[] = {
        {{24, 0, 3, 0, 3, 7}, {24, 0, 3, 0, 3, 7}, nullptr},
        {{100, 0, 0, 0, 12, 0}, {100, 0, 0, 0, 10, 0}, "\"BoxIndex\" holds 12"},  // more boxes than the stack: cut to 10
        {{5, 0, 0, 0, 1, 10}, {5, 0, 0, 0, 1, 0}, nullptr},       // a full top box stored as 10
        {{0, -5, 0, 0, 1, 3}, {0, 0, 0, 0, 1, 3}, "\"Fish2\" holds -5"},
        {{0, 0, 0, 0, -3, 0}, {0, 0, 0, 0, 0, 0}, "\"BoxIndex\" holds -3"},
        {{0, 0, 0, 4, 1, 14}, {0, 0, 0, 4, 1, 0}, "\"CurBoxFish\" holds 14"},
    };
    for (const auto& c : cases) {
        const char* keys[] = {BagData::FISH1, BagData::FISH2,     BagData::FISH3,
                              BagData::FISH4, BagData::BOX_INDEX, BagData::CUR_BOX_FISH};
        for (std::size_t i = 0; i < 6; ++i) LocalSave::SetInt(keys[i], c.stored[i]);
        eng::LogCapture log;
        Mgr().Refresh();
        const Stored loaded{Bag().Fish1Num(), Bag().Fish2Num(),  Bag().Fish3Num(),
                            Bag().Fish4Num(), Bag().BoxIndex(), Bag().CurBoxFishNum()};
        EXPECT_EQ(loaded, c.loaded) << c.stored[4];
        EXPECT_EQ(StoredBag(), c.loaded) << c.stored[4];
        EXPECT_EQ(ShownBoxes(), FirstShown(c.loaded[4])) << c.stored[4];
        EXPECT_FLOAT_EQ(MarkerHeight(), MarkerFor(c.loaded[4]));
        if (c.error)
            EXPECT_TRUE(log.Contains(c.error)) << c.error;
        else
            for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
        for (const auto& box : Mgr().ItemViewList()) box->Clear();  // the next case starts from a bare back
    }
}

TEST_F(BagGame, TheSaleSnapshotCopiesTheFourCountsAndIsNeverStored) {
    Land("fish1(Clone)", 3);
    Land("fish4(Clone)", 5);
    const BagData::Counts snapshot = Bag().TemporaryFishNum();
    Bag().ClearBox(0, {"fish1", "fish2", "fish3", "fish4"});
    // A copy: emptying the bag afterwards leaves it as it was.
    EXPECT_EQ(snapshot, (BagData::Counts{3, 0, 0, 5}));
    EXPECT_EQ(Bag().TemporaryFishNum(), (BagData::Counts{0, 0, 0, 0}));
    EXPECT_FALSE(LocalSave::HasKey("TemporaryFish1"));
}

TEST_F(BagGame, AKindOutsideOneToFourIsRefusedWithAnError) {
    eng::LogCapture log;
    Journal counts(SendType::FishNumChange);
    Bag().SetFishNum(5, 3);
    Bag().SetFishNum(0, 3);
    EXPECT_EQ(counts.Count(), 0u);
    EXPECT_TRUE(log.Contains("no fish kind 5"));
    EXPECT_FALSE(LocalSave::HasKey("Fish5"));
    EXPECT_EQ(Bag().FishNum(5), 0);
}

}  // namespace
}  // namespace bagtest
