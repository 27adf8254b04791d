// The whole loop from a fresh start, played through the scenario driver as a player would:
// scatter, feed and catch at the first pond by tapping whatever button the HUD offers, walk
// into the shop house, and watch the gold count in on the HUD.
#include "tests/support/InteractiveGame.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::InteractiveGame;

namespace {

constexpr const char* GOLD_LABEL = "UIRoot/NormalCanvas/Win_BattleWindow/Root/moneybj/txtMoney";

class PlayedLoop : public test_support::ScriptDir {
protected:
    PlayedLoop() : ScriptDir("fishfarm-played-loop-") {}
};

TEST_F(PlayedLoop, AFreshFarmsFirstPondCaughtAndSoldAtTheHousePaysThirtyGoldOnTheHud) {
    InteractiveGame game(dir);
    game.Send("frames 2");
    const auto atPond = game.Ask("walk -6 -20");
    ASSERT_TRUE(atPond);
    ASSERT_EQ((*atPond)["walk"]["reached"], true);

    // Tap what the HUD offers until the catch is over: the farmer idle with six fish1 on his back.
    bool caught = false;
    std::map<std::string, int> taps;
    json bag;
    for (int step = 0; step < 3000 && !caught; ++step) {
        const auto state = game.Ask("state");
        ASSERT_TRUE(state);
        const json& player = (*state)["state"]["player"];
        bag = (*state)["state"]["bag"];
        caught = taps.contains("Catch") && player["state"] == "Idle" && bag["flying"] == 0 && bag["Fish1"] == 6;
        if (player["offer"].is_string()) {
            const std::string offer = player["offer"];
            ++taps[offer];
            game.TapOffered(offer);
        } else {
            game.Send("frames 3");
        }
    }
    ASSERT_TRUE(caught) << "the first pond was never caught: bag " << bag.dump();
    EXPECT_EQ(bag["BoxIndex"], 1);
    const auto before = game.Ask("query " + std::string(GOLD_LABEL));
    ASSERT_TRUE(before);
    EXPECT_EQ((*before)["query"]["text"], "0");

    // Into the shop house: the box flies in, and 1.5 s later 30 gold count in, a coin a frame.
    for (const char* walk : {"walk -6 -24", "walk -2.5 -28"}) {
        const auto walked = game.Ask(walk);
        ASSERT_TRUE(walked);
        ASSERT_EQ((*walked)["walk"]["reached"], true) << walk;
    }
    json sales;
    for (int poll = 0; poll < 40; ++poll) {
        const auto state = game.Ask("state");
        ASSERT_TRUE(state);
        sales = (*state)["state"]["sales"];
        if (sales["GoldEarned"] == 30 && sales["running"] == 0) break;
        game.Send("frames 10");
    }
    EXPECT_EQ(sales, json::parse(R"({"Gold":30,"OwedGold":0,"GoldEarned":30,"running":0})"));
    const auto after = game.Ask("query " + std::string(GOLD_LABEL));
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)["query"]["text"], "30");
    const auto last = game.Ask("state");
    ASSERT_TRUE(last);
    EXPECT_EQ((*last)["state"]["bag"]["Fish1"], 0);
    EXPECT_EQ((*last)["state"]["bag"]["BoxIndex"], 0);

    game.EndInput();
    const auto summary = game.Read();
    ASSERT_TRUE(summary);
    EXPECT_EQ((*summary)["summary"]["errors"], 0);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
