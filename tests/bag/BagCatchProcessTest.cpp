// A real catch in the game binary, headless: the farmer scatters, feeds and catches at the
// first pond with a bag whose box is nearly full, and the game is killed at many moments of
// that catch. After a restart the bag is always one the game passed through, and never holds
// more fish than the bag and the pond held together.
#include "tests/support/PacedGame.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::PacedGame;

namespace {

// The bag before the catch: one box holding 7 fish1, so the catch of six fills it and starts
// a second.
const char* const NEARLY_FULL_BOX = "store set int Fish1 7\nstore set int BoxIndex 1\nstore set int CurBoxFish 7\n";
constexpr int IN_BAG_BEFORE = 7;
constexpr int IN_POND = 6;
// To pond 2-0, fry in, fed once they have come up, and grown: the catch is offered.
const char* const GROW_THE_FIRST_POND = "frames 2\nwalk -6 -20\nwait 0.3\ntap Win_BattleWindow/Root/yumiao\nwait 5.5\n"
                                        "tap Win_BattleWindow/Root/toushi\nwait 4.5\n";
const char* const TAP_CATCH = "tap Win_BattleWindow/Root/shouhuo\n";
constexpr int PRINTED_FRAMES = 130;  // the catch is over in 1.7 s

// The stored part of the bag, as the state shows it: Fish1..Fish4, BoxIndex, CurBoxFish.
using Bag = std::array<int, 6>;

Bag BagOf(const json& state) {
    const json& bag = state["bag"];
    return {bag["Fish1"], bag["Fish2"], bag["Fish3"], bag["Fish4"], bag["BoxIndex"], bag["CurBoxFish"]};
}
int Total(const Bag& bag) { return bag[0] + bag[1] + bag[2] + bag[3]; }
// Fish in the first pond's point, those in the air included.
int InPond(const json& state) {
    for (const auto& pond : state["farm"]["ponds"])
        if (pond["name"] == "2-0-1-1") return pond["points"][0]["fish"];
    ADD_FAILURE() << "no pond 2-0-1-1";
    return 0;
}

class CatchProcess : public test_support::ScriptDir {
protected:
    CatchProcess() : ScriptDir("fishfarm-catch-") {}

    static std::vector<std::string> Args(const fs::path& data, const fs::path& script) {
        return {"--seed", "1", "--data-dir", data.string(), "--script", script.string()};
    }
    // The states a whole run prints.
    std::vector<json> Play(const fs::path& data, const std::string& script) {
        PacedGame game(FISHFARM_BINARY, Args(data, Script(script)), 1 << 20);
        std::vector<json> states;
        while (auto state = game.State()) states.push_back(*state);
        EXPECT_EQ(game.Wait(), 0);
        return states;
    }
};

TEST_F(CatchProcess, AGameKilledAtAnyMomentOfARealCatchComesBackWithABagItPassedThrough) {
    const fs::path prepared = dir / "prepared";
    const std::string pad(2 * PacedGame::PipePage() + 100, 'p');
    Play(prepared, std::string(NEARLY_FULL_BOX) + "store set text Pad " + pad + "\n");
    std::string script = GROW_THE_FIRST_POND;
    script += "state\nstore get Pad\n";
    script += TAP_CATCH;
    for (int frame = 0; frame < PRINTED_FRAMES; ++frame) script += "state\nstore get Pad\nframes 1\n";
    const fs::path paced = Script(script);

    // One whole run: every bag it shows is coherent, no fish is lost or made, and the frames
    // at which fish land.
    std::vector<json> reference;
    {
        const fs::path data = dir / "reference";
        fs::copy(prepared, data, fs::copy_options::recursive);
        PacedGame game(FISHFARM_BINARY, Args(data, paced));
        ASSERT_EQ(game.PageBytes(), PacedGame::PipePage());
        while (auto state = game.State()) reference.push_back(*state);
    }
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(PRINTED_FRAMES + 1));
    std::set<Bag> passed;
    std::vector<int> landings;
    int caught = -1;  // the frame the first fish leaves the water
    for (int i = 0; i < static_cast<int>(reference.size()); ++i) {
        const Bag bag = BagOf(reference[static_cast<std::size_t>(i)]);
        const int total = Total(bag);
        EXPECT_EQ(bag[4], (total + 9) / 10) << i;
        EXPECT_EQ(bag[5], total % 10) << i;
        EXPECT_EQ(total + InPond(reference[static_cast<std::size_t>(i)]), IN_BAG_BEFORE + IN_POND) << i;
        if (i > 0 && total != Total(BagOf(reference[static_cast<std::size_t>(i - 1)]))) landings.push_back(i);
        if (caught < 0 && reference[static_cast<std::size_t>(i)]["bag"]["flying"] > 0) caught = i;
        passed.insert(bag);
    }
    ASSERT_EQ(Total(BagOf(reference.front())), IN_BAG_BEFORE) << "the pond was grown and nothing caught";
    ASSERT_EQ(InPond(reference.front()), IN_POND);
    ASSERT_EQ(landings.size(), static_cast<std::size_t>(IN_POND)) << "each fish lands on a frame of its own";
    ASSERT_GT(caught, 1);
    ASSERT_LT(landings.back() + 2, PRINTED_FRAMES);

    // Kills before the catch, as it begins, while fish fly, at each landing and the frames
    // beside it, and after it is over.
    std::set<int> moments{0, caught - 1, caught, caught + 1, (caught + landings.front()) / 2, PRINTED_FRAMES};
    for (int landed : landings)
        for (int offset = -1; offset <= 1; ++offset) moments.insert(landed + offset);
    const auto restartedBag = [&](const fs::path& data) {
        const auto after = Play(data, "frames 2\nstate\n");
        EXPECT_EQ(after.size(), 1u);
        if (after.empty()) return Bag{};
        // Fish in a pond are not kept over a restart; in any case the bag and the pond hold no
        // more than they did.
        EXPECT_LE(Total(BagOf(after[0])) + InPond(after[0]), IN_BAG_BEFORE + IN_POND);
        return BagOf(after[0]);
    };
    for (int moment : moments) {
        SCOPED_TRACE("killed at printed frame " + std::to_string(moment));
        const fs::path data = dir / ("kill" + std::to_string(moment));
        fs::copy(prepared, data, fs::copy_options::recursive);
        json last;
        {
            PacedGame game(FISHFARM_BINARY, Args(data, paced));
            for (int i = 0; i <= moment; ++i) {
                auto state = game.State();
                ASSERT_TRUE(state);
                last = *state;
            }
            game.Kill();
            ASSERT_TRUE(game.Killed());
        }
        EXPECT_EQ(last, reference[static_cast<std::size_t>(moment)]);  // the same game up to the kill
        const Bag bag = restartedBag(data);
        EXPECT_EQ(bag, BagOf(last)) << "the bag as it was when the game was killed";
        fs::remove_all(data);
    }

    // Kills with the game running a few frames ahead, so they land anywhere inside a frame,
    // also in the middle of a landing: the bag is one the game passed through, no earlier
    // than the last one the test saw.
    for (int landed : landings) {
        SCOPED_TRACE("killed running ahead of printed frame " + std::to_string(landed - 2));
        const fs::path data = dir / ("ahead" + std::to_string(landed));
        fs::copy(prepared, data, fs::copy_options::recursive);
        Bag seen{};
        {
            PacedGame game(FISHFARM_BINARY, Args(data, paced), 65536);
            for (int i = 0; i <= landed - 2; ++i) {
                auto state = game.State();
                ASSERT_TRUE(state);
                seen = BagOf(*state);
            }
            game.Kill();
        }
        const Bag bag = restartedBag(data);
        EXPECT_TRUE(passed.contains(bag)) << "a bag the game never showed";
        EXPECT_GE(Total(bag), Total(seen));
        fs::remove_all(data);
    }
}

}  // namespace
