// The scenario driver's `state` during a sale at the pier, from the real game binary: the
// shops (open, sign shown), the boat (at its berth, away, boxes on board) and the sales (gold,
// gold still owed, sales still paying).
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class SellScenario : public test_support::ScriptDir {
protected:
    SellScenario() : ScriptDir("fishfarm-sell-scenario-") {}
    void SetUp() override {
        ScriptDir::SetUp();
        fs::create_directories(dir / "data");
    }

    // Runs the game headless on the script; the `state` objects it printed, in order.
    std::vector<json> States(const std::string& script) {
        const fs::path file = dir / ("script" + std::to_string(runs++) + ".txt");
        std::ofstream(file) << script;
        const std::string cmd = std::string(FISHFARM_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + " 2>/dev/null";
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        std::vector<json> states;
        std::size_t at = 0;
        for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
            const json line = json::parse(out.substr(at, end - at));
            if (line.contains("state")) states.push_back(line["state"]);
        }
        return states;
    }

    int runs = 0;
};

TEST_F(SellScenario, StateFollowsTheShopsTheBoatAndTheGoldOfASaleAtThePier) {
    // 25 fish3 and 5 fish4 in three boxes; the pier is the start's far shop.
    // Headless runs are frame-exact: the sale starts 16 frames before the second walk ends.
    const auto states = States(
        "store set int Fish3 25\nstore set int Fish4 5\nstore set int BoxIndex 3\nstore set int CurBoxFish 0\n"
        "frames 1\nstate\n"
        "walk 36 -27.5\nwalk 40.5 -28\nstate\n"  // onto the pier: the sale has started
        "wait 0.95\nstate\n"                    // 1.2 s in: three boxes on board, the boat waits
        "wait 1.5\nstate\n"                     // 2.7 s in: sailing out, the coins counting in
        "wait 3.0\nstate\n"                     // 5.7 s in: out of sight, unloaded
        "wait 6.0\nstate\n");                   // 11.7 s in: paid, and back at its berth
    ASSERT_EQ(states.size(), 6u);
    const auto shops = [&](std::size_t i) { return states[i]["shops"]; };
    // The boat's trip and load; its position is checked where it matters.
    const auto boat = [&](std::size_t i) {
        json trip = states[i]["boat"];
        trip.erase("position");
        return trip;
    };
    const auto sales = [&](std::size_t i) { return states[i]["sales"]; };

    // At the start: both open, the house's sign up (the start is near it), the boat at berth.
    EXPECT_EQ(shops(0), json::parse(R"({"Shop1":{"canSell":true,"signShown":true,"kinds":["fish1","fish2"]},
                                         "Shop2":{"canSell":true,"signShown":false,"kinds":["fish3","fish4"]}})"));
    EXPECT_EQ(boat(0), json::parse(R"({"state":"AtBerth","atBerth":true,"boxes":0})"));
    EXPECT_EQ(sales(0), json::parse(R"({"Gold":0,"OwedGold":0,"GoldEarned":0,"running":0})"));

    // On the pier: the sale owes 25 x 15 + 5 x 20 = 475 gold; the pier's sign is up.
    EXPECT_EQ(shops(1)["Shop2"]["signShown"], true);
    EXPECT_EQ(shops(1)["Shop1"]["signShown"], false);
    EXPECT_EQ(sales(1)["OwedGold"], 475);
    EXPECT_EQ(sales(1)["running"], 1);
    EXPECT_EQ(states[1]["bag"]["BoxIndex"], 0);

    EXPECT_EQ(boat(2), json::parse(R"({"state":"AtBerth","atBerth":true,"boxes":3})"));
    EXPECT_EQ(shops(2)["Shop2"]["canSell"], true);

    EXPECT_EQ(boat(3)["state"], "SailingOut");
    EXPECT_EQ(boat(3)["atBerth"], false);
    EXPECT_EQ(shops(3)["Shop2"]["canSell"], false);
    EXPECT_GT(sales(3)["Gold"].get<int>(), 0);
    EXPECT_GT(sales(3)["OwedGold"].get<int>(), 0);
    EXPECT_EQ(sales(3)["Gold"].get<int>() + sales(3)["OwedGold"].get<int>(), 475);

    EXPECT_EQ(boat(4), json::parse(R"({"state":"Unloading","atBerth":false,"boxes":0})")) << "dropped out of sight";
    EXPECT_EQ(shops(4)["Shop2"]["canSell"], false);

    EXPECT_EQ(sales(5), json::parse(R"({"Gold":475,"OwedGold":0,"GoldEarned":475,"running":0})"));
    EXPECT_EQ(boat(5), json::parse(R"({"state":"AtBerth","atBerth":true,"boxes":0})"));
    EXPECT_EQ(states[5]["boat"]["position"], states[0]["boat"]["position"]) << "back at its berth";
    EXPECT_GT(states[4]["boat"]["position"][0].get<float>(), states[0]["boat"]["position"][0].get<float>() + 60) << "far out";
    EXPECT_EQ(shops(5)["Shop2"]["canSell"], true);
}

}  // namespace
