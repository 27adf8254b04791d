// The autoplayer when the farmer does not get on: the shipped game and the bot in this
// process, with the farmer held where he stands (as by something the bot's map does not
// show). Each walk that stalls for 1.5 s is planned again, three times in all; the fourth
// stall gives the job up as "the farmer does not get there". Let go before that, the farmer
// arrives and does the job.
#include "app/Bot.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "player/PlayerMgr.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using shippedgame::FRAME;

class BotStall : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shippedgame::UseShippedContent());
        ASSERT_TRUE(shippedgame::StartGame(engine));
        ASSERT_TRUE(Farmer());
        bot.Start();
        // After the frame's own steps the farmer is put back where he was held.
        engine.AddHook(eng::FramePhase::Routines, [this] {
            if (held && Farmer()) Farmer()->SetPosition(*held);
        });
    }
    eng::SceneObject* Farmer() const {
        const PlayerItemView* view = PlayerMgr::Instance().ItemView();
        return view ? view->ItemGO.Get() : nullptr;
    }
    // A job the bot gave up: when (game time since it began), what it was doing, and why.
    struct Failure {
        double at;
        std::string doing, trouble;
    };
    // Steps frames for `seconds` of game time, noting every job given up meanwhile.
    void RunFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / FRAME + 0.5); ++i) {
            const std::string doing = bot.Doing();
            engine.Step(FRAME);
            played += FRAME;
            if (bot.Trouble() != lastTrouble) {
                lastTrouble = bot.Trouble();
                failures.push_back({played, doing, lastTrouble});
            }
        }
    }
    std::size_t FishInPond() const {
        std::size_t n = 0;
        for (const auto& point : PlaneMgr::Instance().GetFishpondView(2, 0)->PointItemList()) n += point->fishItemList.size();
        return n;
    }

    eng::Engine engine;
    std::ostringstream out;
    Bot bot{out, -1};
    std::optional<eng::Vec3> held;
    std::vector<Failure> failures;
    std::string lastTrouble;
    double played = 0;
};

TEST_F(BotStall, AFarmerHeldBackIsPlannedForThreeTimesThenTheJobIsGivenUp) {
    held = Farmer()->Position();
    RunFor(20.0);
    // The first walk also starts again when the map of the new farm is built a second time;
    // the next one, begun as the first was given up, stalls four times 1.5 s: planned anew
    // after each of the first three, given up at the fourth.
    ASSERT_GE(failures.size(), 2u) << bot.Doing();
    for (const Failure& f : failures) {
        EXPECT_NE(f.doing.find("walking to pond 2-0-1-1"), std::string::npos) << f.doing;
        EXPECT_EQ(f.trouble.rfind(f.doing + ": the farmer does not get there (stopped at ", 0), 0u) << f.trouble;
    }
    EXPECT_NE(failures[0].doing, failures[1].doing) << "another part of the pond is tried next";
    EXPECT_NEAR(failures[1].at - failures[0].at, 4 * 1.5, 3 * FRAME);
    EXPECT_EQ(FishInPond(), 0u);
}

TEST_F(BotStall, AFarmerLetGoAfterAStallGetsThereOnANewWayAndScatters) {
    held = Farmer()->Position();
    RunFor(3.0);  // past the first stall
    held.reset();
    RunFor(12.0);
    EXPECT_TRUE(failures.empty()) << failures.front().trouble;
    EXPECT_GT(FishInPond(), 0u) << bot.Doing();
}

}  // namespace
