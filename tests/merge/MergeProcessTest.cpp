// Merges in the real game binary, headless: paying in the last pond of the fish1 pair
// through the scenario driver, and killing the game at many moments of that merge.
#include "tests/support/PacedGame.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::PacedGame;

namespace {

// Standing on floor tile 1-1 and facing south, the character pays into the marker of the
// second fish1 pond, 1-0, which shows once 1-1 is bought.
const char* const WALK_TO_MARKER = "frames 2\nwalk -12 -11\nwalk -12 -14.6\n";
// The store before the last unlock of the pair: plot 1-1 bought, gold for the pond.
const char* const BEFORE_LAST_UNLOCK =
    "store set int Plane1-1 1\nstore set int UnlockPlaneNum 1\nstore set int Gold 200\n";

class MergeProcess : public test_support::ScriptDir {
protected:
    MergeProcess() : ScriptDir("fishfarm-merge-") {}

    // The JSON lines a whole run prints.
    std::vector<json> Play(const fs::path& data, const std::string& script) {
        const std::string cmd = std::string(FISHFARM_BINARY) + " --headless --data-dir " + data.string() + " --script " +
                                Script(script).string() + " 2>/dev/null";
        std::vector<json> objects;
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << out.substr(0, 2000);
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') objects.push_back(json::parse(line));
        return objects;
    }
    static std::vector<json> States(const std::vector<json>& lines) {
        std::vector<json> states;
        for (const auto& line : lines)
            if (line.contains("state")) states.push_back(line["state"]["farm"]);
        return states;
    }
    static json PondOf(const json& farm, const std::string& name) {
        for (const auto& pond : farm["ponds"])
            if (pond["name"] == name) return pond;
        ADD_FAILURE() << "no pond " << name;
        return json::object();
    }
};

// The pair's ponds as (shown, bought).
struct Pair {
    bool westShown, westBought, eastShown, bigShown, bigBought;
};

Pair PairOf(const json& farm) {
    Pair p{};
    for (const auto& pond : farm["ponds"]) {
        if (pond["name"] == "1-0-1-1") {
            p.westShown = pond["active"];
            p.westBought = pond["unlocked"];
        } else if (pond["name"] == "2-0-1-1") {
            p.eastShown = pond["active"];
        } else if (pond["name"] == "Big-1-2-10_20") {
            p.bigShown = pond["active"];
            p.bigBought = pond["unlocked"];
        }
    }
    return p;
}

}  // namespace

TEST_F(MergeProcess, PayingInTheLastPondOfThePairShowsTheMergeInTheState) {
    const fs::path data = dir / "data";
    Play(data, BEFORE_LAST_UNLOCK);
    const auto run = Play(data, std::string(WALK_TO_MARKER) +
                                    "state\nwait 4\nstate\nstore get Gold\nstore get FishpondBig-1-2-10_20\n"
                                    "store get Fishpond1-0-1-1\nstore get Fishpond2-0-1-1\n");
    const auto states = States(run);
    ASSERT_EQ(states.size(), 2u);
    // Standing at the marker: 1-0 is for sale, the big pond waits.
    const json before = PondOf(states[0], "1-0-1-1");
    EXPECT_EQ(before["unlocked"], false);
    EXPECT_EQ(PondOf(states[0], "Big-1-2-10_20")["active"], false);
    bool forSale = false;
    for (const auto& marker : states[0]["markers"]) forSale = forSale || (marker["x"] == 1 && marker["y"] == 0);
    EXPECT_TRUE(forSale);

    // 150 gold later the pair has merged: both small ponds bought and out of sight, the
    // level-2 pond shown, bought and waiting for fry.
    for (const char* name : {"1-0-1-1", "2-0-1-1"}) {
        const json pond = PondOf(states[1], name);
        EXPECT_EQ(pond["unlocked"], true) << name;
        EXPECT_EQ(pond["active"], false) << name;
    }
    const json big = PondOf(states[1], "Big-1-2-10_20");
    EXPECT_EQ(big["active"], true);
    EXPECT_EQ(big["unlocked"], true);
    EXPECT_EQ(big["level"], 2);
    EXPECT_EQ(big["state"], "Empty");
    EXPECT_EQ(big["points"].size(), 2u);
    EXPECT_EQ(states[1]["UnlockPlaneNum"], 2);
    const std::size_t n = run.size();
    EXPECT_EQ(run[n - 5]["store"]["value"], 50);
    EXPECT_EQ(run[n - 4]["store"]["value"], 1);
    EXPECT_EQ(run[n - 3]["store"]["value"], -1);
    EXPECT_EQ(run[n - 2]["store"]["value"], -1);
}

TEST_F(MergeProcess, AGameKilledAtAnyMomentOfTheMergeComesBackWithEitherThePairOrItsBigPond) {
    // The store just before the last unlock, with a text longer than two pipe pages that the
    // paced game prints after each state.
    const fs::path prepared = dir / "prepared";
    const std::string pad(2 * PacedGame::PipePage() + 100, 'p');
    Play(prepared, std::string(BEFORE_LAST_UNLOCK) + "store set text Pad " + pad + "\n");
    std::string script = WALK_TO_MARKER;
    for (int frame = 0; frame < 400; ++frame) script += "state\nstore get Pad\nframes 1\n";
    const fs::path paced = Script(script);

    // One whole run tells at which printed frame the pond is bought and the big one shows.
    std::vector<json> reference;
    {
        const fs::path data = dir / "reference";
        fs::copy(prepared, data, fs::copy_options::recursive);
        PacedGame game(FISHFARM_BINARY, {"--data-dir", data.string(), "--script", paced.string()});
        ASSERT_EQ(game.PageBytes(), PacedGame::PipePage());
        while (auto state = game.State()) reference.push_back((*state)["farm"]);
    }
    ASSERT_EQ(reference.size(), 400u);
    int bought = -1, shown = -1;
    for (int i = 0; i < static_cast<int>(reference.size()); ++i) {
        const Pair p = PairOf(reference[i]);
        if (bought < 0 && p.westBought) bought = i;
        if (shown < 0 && p.bigShown) shown = i;
    }
    ASSERT_GE(bought, 10) << "the last coin fell before the printed frames";
    ASSERT_GT(shown, bought);
    ASSERT_LT(shown + 60, 400) << "the merge ends within the printed frames";

    // Kills before the last coin, at it, while the merge waits to begin, at its beginning,
    // through the slide, while the fish travel, and after all is done.
    std::set<int> moments;
    for (int offset : {-8, -1, 0, 1, 5, 10, 15, 19, 20, 21, 22, 23, 24, 26, 30, 35, 39, 40, 41, 42, 43, 45, 50, 56, 57, 58,
                       70, 100, 150})
        if (bought + offset < 400) moments.insert(bought + offset);
    for (int offset = -2; offset <= 2; ++offset) moments.insert(shown + offset);

    for (int moment : moments) {
        SCOPED_TRACE("killed at printed frame " + std::to_string(moment) + " (bought at " + std::to_string(bought) +
                     ", big pond shown at " + std::to_string(shown) + ")");
        const fs::path data = dir / ("kill" + std::to_string(moment));
        fs::copy(prepared, data, fs::copy_options::recursive);
        json last;
        {
            PacedGame game(FISHFARM_BINARY, {"--data-dir", data.string(), "--script", paced.string()});
            for (int i = 0; i <= moment; ++i) {
                auto state = game.State();
                ASSERT_TRUE(state);
                last = (*state)["farm"];
            }
            game.Kill();
            ASSERT_TRUE(game.Killed());
        }
        EXPECT_EQ(last, reference[moment]);  // the same game up to the kill
        const Pair atKill = PairOf(last);

        // Right after the restart the farm shows the pair or its big pond, never both; a pond
        // bought before the kill is still bought.
        const auto after = States(Play(data, "frames 2\nstate\nwait 3\nstate\n"));
        ASSERT_EQ(after.size(), 2u);
        const Pair restarted = PairOf(after[0]);
        EXPECT_FALSE(restarted.bigShown && (restarted.westShown || restarted.eastShown));
        if (restarted.westBought)
            EXPECT_TRUE(restarted.bigShown != (restarted.westShown && restarted.eastShown));
        else
            EXPECT_TRUE(!restarted.westShown && restarted.eastShown && !restarted.bigShown);
        EXPECT_TRUE(!atKill.westBought || restarted.westBought);
        EXPECT_TRUE(!atKill.bigBought || restarted.bigShown);
        // And once the restart has settled, a bought pond has merged, for good.
        const Pair settled = PairOf(after[1]);
        EXPECT_FALSE(settled.westShown);
        EXPECT_EQ(settled.eastShown, !restarted.westBought);
        EXPECT_EQ(settled.bigShown, restarted.westBought);
        EXPECT_EQ(settled.bigBought, restarted.westBought);
        fs::remove_all(data);
    }
}
