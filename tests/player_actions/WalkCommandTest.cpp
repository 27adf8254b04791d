// The scenario driver's `walk X Z` and the player part of `state`, on the shipped game.
#include "PlayerFixture.h"

#include "app/FarmCommands.h"
#include "app/PlayerWalkCommand.h"
#include "app/ScenarioDriver.h"

#include <nlohmann/json.hpp>

#include <sstream>

namespace {

using namespace playertest;
using nlohmann::json;

class WalkCommand : public PlayerGame {
protected:
    WalkCommand() : driver(out) {
        AddFarmCommands(driver);
        AddPlayerWalkCommand(driver);
    }
    // Runs the script to its end, one frame per hand-back, as the headless loop does.
    int Play(const std::string& script) {
        driver.LoadText(script);
        for (int guard = 0; guard < 3000 && driver.BeforeFrame(); ++guard) engine.Step(FRAME);
        return driver.ExitCode();
    }
    std::vector<json> Printed() const {
        std::vector<json> objects;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) objects.push_back(json::parse(line));
        return objects;
    }
    static float Flat(const json& position, float x, float z) {
        return glm::length(eng::Vec2(position[0].get<float>() - x, position[2].get<float>() - z));
    }

    std::ostringstream out;
    ScenarioDriver driver;
};

TEST_F(WalkCommand, WalksToThePointLetsGoAndReportsWhereItStopped) {
    StartGame();
    ASSERT_EQ(Play("walk -6 -12\nstate\nwalk -4.5 -14.5\nstate\n"), 0);
    const auto printed = Printed();
    ASSERT_EQ(printed.size(), 4u);
    const json walk = printed[0].at("walk");
    EXPECT_TRUE(walk["reached"].get<bool>());
    EXPECT_LE(Flat(walk["position"], -6, -12), 0.5f);
    EXPECT_LT(walk["seconds"].get<double>(), 10);
    const json player = printed[1].at("state").at("player");
    EXPECT_EQ(player["state"], "Idle");  // released
    EXPECT_EQ(player["position"], walk["position"]);
    EXPECT_EQ(player["slow"], false);
    EXPECT_TRUE(player["fishpond"].is_null());

    // At the pond's edge the state names the pond and the point in reach.
    const json atPond = printed[3].at("state").at("player");
    EXPECT_EQ(atPond["fishpond"], "2-0-1-1");
    EXPECT_EQ(atPond["point"], "Point0");
    EXPECT_FALSE(PressProxy::Pressing);
}

TEST_F(WalkCommand, APointOffTheFloorEndsAfterTenSecondsAtTheEdge) {
    StartGame();
    ASSERT_EQ(Play("walk -6 -12\nwalk 40 -12\n"), 0);
    const json walk = Printed().at(1).at("walk");
    EXPECT_FALSE(walk["reached"].get<bool>());
    EXPECT_NEAR(walk["seconds"].get<double>(), 10, 0.1);
    // Tile 3-1 ends at x = 3; the cell beyond is locked.
    EXPECT_LT(walk["position"][0].get<float>(), 3);
    EXPECT_GT(walk["position"][0].get<float>(), 1);
}

TEST_F(WalkCommand, BadArgumentsFailTheScriptWithUsage) {
    StartGame();
    for (const char* line : {"walk 1", "walk abc 2", "walk 1 2 3", "walk 1 nan"}) {
        std::ostringstream o;
        ScenarioDriver d(o);
        AddPlayerWalkCommand(d);
        d.LoadText(line);
        while (d.BeforeFrame()) engine.Step(FRAME);
        EXPECT_EQ(d.ExitCode(), 2) << line;
        EXPECT_NE(o.str().find("walk"), std::string::npos) << line;
    }
}

}  // namespace
