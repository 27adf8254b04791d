// The game binary played by another program through `--script -`: it reads each command as it
// arrives and answers at once, so the program can look before it acts; and a whole pond cycle
// played that way, tapping whatever button the HUD offers, within the README's figures.
#include "tests/support/InteractiveGame.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using test_support::InteractiveGame;

class ScenarioPlay : public test_support::ScriptDir {
protected:
    ScenarioPlay() : ScriptDir("fishfarm-scenario-") {}

    static nlohmann::json PondNamed(const nlohmann::json& state, const std::string& name) {
        for (const auto& pond : state["state"]["farm"]["ponds"])
            if (pond["name"] == name) return pond;
        return nullptr;
    }

};

TEST_F(ScenarioPlay, CommandsFromStandardInputAreAnsweredOneByOneUntilTheInputEnds) {
    InteractiveGame game(dir);
    game.Send("frames 1");  // the farmer arrives with the first frame
    const auto first = game.Ask("state");
    ASSERT_TRUE(first) << "no answer before the next command";
    const nlohmann::json& player = (*first)["state"]["player"];
    ASSERT_TRUE(player.is_object());
    EXPECT_TRUE(player.contains("offer"));

    // The next command depends on the answer: walk to the pond the state shows as bought.
    nlohmann::json pond;
    for (const auto& p : (*first)["state"]["farm"]["ponds"])
        if (p["unlocked"] == true && p["active"] == true) pond = p;
    ASSERT_EQ(pond["name"], "2-0-1-1");
    const auto walked = game.Ask("walk -6 -20");
    ASSERT_TRUE(walked);
    EXPECT_EQ((*walked)["walk"]["reached"], true);
    const auto there = game.Ask("state");
    ASSERT_TRUE(there);
    EXPECT_EQ((*there)["state"]["player"]["fishpond"], "2-0-1-1");

    // A bad line names its line number counted over the input, and ends the run with code 2.
    game.Send("# a comment line counts too");
    const auto error = game.Ask("jump");
    ASSERT_TRUE(error);
    EXPECT_EQ((*error)["line"], 6);
    const auto summary = game.Read();
    ASSERT_TRUE(summary);
    EXPECT_EQ((*summary)["summary"]["exit"], 2);
    EXPECT_EQ(game.Wait(), 2);
}

TEST_F(ScenarioPlay, TheEndOfTheInputEndsTheRun) {
    InteractiveGame game(dir);
    game.Send("frames 30");
    game.EndInput();
    const auto summary = game.Read();
    ASSERT_TRUE(summary);
    EXPECT_EQ((*summary)["summary"]["frames"], 30);
    EXPECT_EQ((*summary)["summary"]["errors"], 0);
    EXPECT_EQ(game.Wait(), 0);
}

// The README's content-table row for a small fish1 pond: the cycle and its parts, in seconds.
struct Figures {
    double cycle = 0, scatter = 0, grow = 0, catchTime = 0;
};

std::optional<Figures> ReadmeFigures() {
    std::ifstream readme(FISHFARM_SOURCE_DIR "/README.md");
    std::string line;
    while (std::getline(readme, line)) {
        if (line.rfind("| small, fish1", 0) != 0) continue;
        const auto number = [&](const std::string& before) -> std::optional<double> {
            std::smatch m;
            if (!std::regex_search(line, m, std::regex(before + "([0-9]+(\\.[0-9]+)?) s"))) return std::nullopt;
            return std::stod(m[1]);
        };
        const auto cycle = number("\\| ");
        const auto scatter = number("scatter ");
        const auto grow = number("grow ");
        const auto catchTime = number("catch ");
        if (!cycle || !scatter || !grow || !catchTime) return std::nullopt;
        return Figures{*cycle, *scatter, *grow, *catchTime};
    }
    return std::nullopt;
}

TEST_F(ScenarioPlay, APondCyclePlayedByTappingTheOfferedButtonKeepsToTheReadmesFigures) {
    const auto claimed = ReadmeFigures();
    ASSERT_TRUE(claimed) << "README.md has no content-table row for a small fish1 pond";
    InteractiveGame game(dir);
    game.Send("frames 2");
    const auto walked = game.Ask("walk -6 -20");
    ASSERT_TRUE(walked);
    ASSERT_EQ((*walked)["walk"]["reached"], true);

    // Game time counted from the commands: a tap lets one frame pass, "frames N" N frames.
    constexpr long POLL = 3;
    long frames = 0;
    std::map<std::string, long> tapped;  // the first tap of each button
    long scattered = -1, fed = -1, grown = -1, emptied = -1;
    int mostPellets = 0;
    for (int step = 0; step < 3000 && emptied < 0; ++step) {
        const auto state = game.Ask("state");
        ASSERT_TRUE(state);
        const nlohmann::json& player = (*state)["state"]["player"];
        const nlohmann::json pond = PondNamed(*state, "2-0-1-1");
        ASSERT_TRUE(pond.is_object());
        const nlohmann::json& fishes = pond["points"][0]["fishes"];
        const auto all = [&](const auto& is) {
            return !fishes.empty() && std::all_of(fishes.begin(), fishes.end(), is);
        };
        const bool idle = player["state"] == "Idle";
        mostPellets = std::max(mostPellets, pond["pellets"].get<int>());
        if (tapped.contains("Scatter") && scattered < 0 && idle) scattered = frames;
        if (tapped.contains("Feed") && fed < 0 && all([](const auto& f) { return f["state"] == "BigUp"; })) fed = frames;
        if (fed >= 0 && grown < 0 && all([](const auto& f) { return f["best"] == true; })) {
            grown = frames;
            for (const auto& fish : fishes) EXPECT_EQ(fish["scale"], nlohmann::json::array({5.0, 5.0, 5.0}));
        }
        if (tapped.contains("Catch") && idle && fishes.empty()) emptied = frames;
        const nlohmann::json& offer = player["offer"];
        if (offer.is_string()) {
            const std::string name = offer;
            tapped.emplace(name, frames);
            game.TapOffered(name);
            ++frames;
        } else {
            game.Send("frames " + std::to_string(POLL));
            frames += POLL;
        }
    }
    ASSERT_GE(emptied, 0) << "the pond was never caught empty";
    // Each throw of the feed clip puts most of its 25 pellets on the pond's water.
    EXPECT_GT(mostPellets, 12);
    EXPECT_LE(mostPellets, 4 * 25);
    const auto seconds = [](long n) { return static_cast<double>(n) / 60.0; };
    const double slack = seconds(POLL + 1);  // how late this player looks
    const double scatter = seconds(scattered - tapped.at("Scatter"));
    const double grow = seconds(grown - fed);
    const double catching = seconds(emptied - tapped.at("Catch"));
    const double cycle = seconds(emptied - tapped.at("Scatter"));
    std::cout << "played: cycle " << cycle << " s, scatter " << scatter << " s, grow " << grow << " s, catch "
              << catching << " s\n";
    EXPECT_LE(scatter, claimed->scatter + slack);
    EXPECT_LE(grow, claimed->grow + slack);
    EXPECT_LE(catching, claimed->catchTime + slack);
    // The README also counts walking and tapping this player does not spend.
    EXPECT_LE(cycle, claimed->cycle);
    game.EndInput();
    const auto summary = game.Read();
    ASSERT_TRUE(summary);
    EXPECT_EQ((*summary)["summary"]["errors"], 0);
    EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
