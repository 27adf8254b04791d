// The merges of the fish3 block at any frame time: buying its last pond merges the new pair
// into its level-2 pond and then both level-2 ponds into the level-4 pond, and every fish of
// the block ends in the level-4 pond's points, whether frames are short, long, or short with
// one stall anywhere in the merge.
#include "MergeFixture.h"

#include <functional>
#include <sstream>

namespace {

using namespace mergetest;

// The longest frame the engine steps (a longer stall is cut to this).
constexpr float LONGEST_FRAME = 0.25f;

class MergeFrameTime : public MergeGame {
protected:
    // The fish3 block with its first pair merged long ago and three of its four ponds bought;
    // fish in both points of the first level-2 pond and fry in the bought pond of the new pair.
    void BuildBlock() {
        LocalSave::DeleteAll();
        LocalSave::SetInt("Fishpond5-1-3-1", -1);
        LocalSave::SetInt("Fishpond6-1-3-1", -1);
        LocalSave::SetInt("FishpondBig-3-2-51_61", 1);
        LocalSave::SetInt("Fishpond5-2-3-1", 1);
        if (started) {
            Reload();
        } else {
            StartGame();
            started = true;
        }
        RunTo(0.5);  // the level's own start has settled
        AddFish(*Big("Big-3-2-51_61"), 0, 6);
        AddFish(*Big("Big-3-2-51_61"), 1, 2);
        AddFish(*Small(5, 2), 0, 6);
    }

    // Every fish of every pond's points, by pond name.
    std::map<std::string, std::size_t> FishByPond() {
        std::map<std::string, std::size_t> found;
        const auto count = [&found](const FishpondView& pond) {
            std::size_t n = 0;
            for (const auto& point : pond.PointItemList()) n += point->fishItemList.size();
            if (n) found[pond.ItemGO()->Name()] = n;
        };
        for (const auto& column : Mgr().fishpondItemViewArray)
            for (const auto& pond : column)
                if (pond) count(*pond);
        for (const auto& pond : Mgr().bigFishpondItemList) count(*pond);
        return found;
    }

    // Buys pond 6-2 and steps frames of `frameAt(seconds since the purchase)` for 3.5 s.
    void BuyAndRun(const std::function<float(double)>& frameAt) {
        PayOff(6, 2);
        Mark();
        while (Since() < 3.5) engine.Step(frameAt(Since()));
    }

    // After the merges: the 14 fish live in the level-4 pond, 12 in its first point and 2 in
    // its second, at home there; no other pond holds any and none is still on its way.
    void ExpectAllInTheBlock(const std::string& what) {
        SCOPED_TRACE(what);
        const auto block = Big("Big-3-4");
        ASSERT_TRUE(block);
        EXPECT_TRUE(block->ItemGO()->ActiveSelf());
        EXPECT_EQ(FishByPond(), (std::map<std::string, std::size_t>{{"Big-3-4", 14}}));
        std::vector<std::size_t> counts;
        for (const auto& point : block->PointItemList()) {
            counts.push_back(point->fishItemList.size());
            for (const auto& fish : point->fishItemList) {
                ASSERT_TRUE(fish->ItemGO());
                EXPECT_TRUE(fish->ItemGO()->ActiveSelf());
                EXPECT_EQ(fish->ItemGO()->Parent(), block->ItemGO());
                EXPECT_EQ(fish->GetFishpondView(), block);
                EXPECT_EQ(fish->GetPointInfo(), point);
            }
        }
        EXPECT_EQ(counts, (std::vector<std::size_t>{12, 2, 0, 0}));
        for (const auto& pond : Mgr().bigFishpondItemList) EXPECT_TRUE(pond->TransferFishList().empty());
        EXPECT_EQ(LooseAtRoot("fish3(Clone)"), 0);
        EXPECT_EQ(Record("Big-3-2-51_61"), -1);
        EXPECT_EQ(Record("Big-3-2-52_62"), -1);
        EXPECT_EQ(Record("Big-3-4"), 1);
    }

    bool started = false;
};

TEST_F(MergeFrameTime, AtSteadyFramesOfAnyLengthEveryFishOfTheBlockEndsInTheLevel4Pond) {
    for (const float frame : {1.0f / 60, 0.15f, LONGEST_FRAME}) {
        BuildBlock();
        eng::LogCapture log;
        BuyAndRun([frame](double) { return frame; });
        std::ostringstream what;
        what << "frames of " << frame << " s";
        ExpectAllInTheBlock(what.str());
        EXPECT_EQ(Errors(log), std::vector<std::string>{}) << what.str();
    }
}

TEST_F(MergeFrameTime, OneLongFrameAnywhereInTheMergesStrandsNoFish) {
    // The long frame begins at every 0.05 s from the purchase until the level-4 pond has taken
    // its fish (1.65 s), so it spans each step of both merges once or more.
    for (double stall = 0; stall < 1.7; stall += 0.05) {
        BuildBlock();
        eng::LogCapture log;
        bool stalled = false;
        BuyAndRun([&](double since) {
            if (stalled || since + 1e-6 < stall) return FRAME;
            stalled = true;
            return LONGEST_FRAME;
        });
        std::ostringstream what;
        what << "a " << LONGEST_FRAME << " s frame from " << stall << " s";
        ExpectAllInTheBlock(what.str());
        EXPECT_EQ(Errors(log), std::vector<std::string>{}) << what.str();
    }
}

}  // namespace
