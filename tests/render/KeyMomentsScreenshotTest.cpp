// The six moments a new player meets first, in the game window as a person plays them: the
// fresh start, standing at the pond with its button, catching, selling at the house, paying
// into a marker and a merge. At each the picture shows what the moment is about, and while
// catching (from every bank of the first pond) and selling, the farmer is in sight: the
// renderer counts how much of him passes the depth test, and `state` reports it.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Pick = bool (*)(const std::uint8_t* p);

// Pixels that pass `pick` in the part of the picture given in fractions of its width and
// height from the top-left.
long CountIn(const eng::Image& image, float x0, float x1, float y0, float y1, Pick pick) {
    long n = 0;
    for (int row = static_cast<int>(image.height * y0); row < static_cast<int>(image.height * y1); ++row)
        for (int x = static_cast<int>(image.width * x0); x < static_cast<int>(image.width * x1); ++x)
            if (pick(image.Pixel(x, row))) ++n;
    return n;
}

bool CoinGold(const std::uint8_t* p) { return p[0] > 220 && p[1] > 150 && p[1] < 235 && p[2] < 90; }
bool ButtonBlue(const std::uint8_t* p) { return p[2] > 180 && p[0] < 90 && p[1] > 90 && p[1] < 170; }
bool FishOrange(const std::uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[1] < 170 && p[2] < 110; }
// The HUD's pills: a deep teal no part of the farm has.
bool PillTeal(const std::uint8_t* p) { return p[0] < 40 && p[1] > 40 && p[1] < 100 && p[2] > 60 && p[2] < 130; }
// The "Level N" ribbon's gold face.
bool RibbonGold(const std::uint8_t* p) { return p[0] > 225 && p[1] > 150 && p[1] < 220 && p[2] < 80; }

class KeyMoments : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Ready()) << display.Error();
        dir = fs::temp_directory_path() / ("fishfarm-moments-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game on the script (`args` before it: headless, size, frame time); the `state`
    // objects it printed, in order.
    std::vector<nlohmann::json> Play(const std::string& args, const std::string& script) {
        const fs::path file = dir / ("script" + std::to_string(runs++) + ".txt");
        std::ofstream(file) << script;
        const fs::path out = dir / "out.txt";
        const std::string cmd = std::string(FISHFARM_BINARY) + " " + args + " --seed 1 --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + " > " + out.string() + " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << script;
        std::vector<nlohmann::json> states;
        std::ifstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (const auto json = nlohmann::json::parse(line); json.contains("state")) states.push_back(json["state"]);
        return states;
    }
    std::shared_ptr<eng::Image> Shot(const std::string& name) {
        auto image = eng::Image::LoadPng(dir / name);
        if (image)
            fs::copy_file(dir / name, fs::temp_directory_path() / ("fishfarm_moment_" + name), fs::copy_options::overwrite_existing);
        return image;
    }
    std::string ShotPath(const std::string& name) const { return (dir / name).string(); }
    static double Visible(const nlohmann::json& state) { return state["player"]["visible"].get<double>(); }

    XvfbDisplay display;
    fs::path dir;
    int runs = 0;
};

// Scatter, feed once they are up, and net the grown fish: the first pond's whole cycle.
const std::string CYCLE =
    "wait 0.3\ntap Win_BattleWindow/Root/yumiao\nwait 5.5\ntap Win_BattleWindow/Root/toushi\nwait 4.5\n"
    "tap Win_BattleWindow/Root/shouhuo\nwait 0.45\n";

TEST_F(KeyMoments, StartPondCatchSaleAndMarkerFromOneGame) {
    // Two boxes on his back from the start: from behind they stand between him and the camera.
    Play("--headless", "store set int Fish1 20\nstore set int BoxIndex 2\nstore set int CurBoxFish 0\n");
    // A coarser frame time than the other shots keeps the run short; what each shot shows
    // follows game time.
    const auto states = Play("--dt 0.0333333333 --size 540x960",
                             "frames 30\nscreenshot " + ShotPath("start.png") + "\nstate\n"
                             "walk -6 -20\nwait 0.4\nscreenshot " + ShotPath("pond.png") + "\nstate\n" + CYCLE +
                             "screenshot " + ShotPath("catching.png") + "\nstate\nwait 2\n"
                             // Into the house with the catch: a shot as the gold starts counting in.
                             "walk -2.5 -28\nwait 0.3\nstate\nwait 1.32\nscreenshot " + ShotPath("selling.png") + "\nstate\n"
                             // Up onto the farm with the gold, onto the marker of cell 2-2.
                             "wait 1\nwalk -2 -22\nwalk -6 -11\nwalk -6 -9.6\nframes 12\nscreenshot " + ShotPath("marker.png") +
                             "\nstate\n");
    ASSERT_EQ(states.size(), 6u);
    // Fresh start: nothing hides the farmer; the HUD keeps to the corners, the middle of the
    // top is open.
    EXPECT_GE(Visible(states[0]), 0.99);
    const auto start = Shot("start.png");
    ASSERT_TRUE(start);
    EXPECT_GT(CountIn(*start, 0, 0.25f, 0, 0.06f, PillTeal), 1000) << "the gold pill";
    EXPECT_GT(CountIn(*start, 0.8f, 1, 0, 0.08f, PillTeal), 1000) << "the fish counters";
    EXPECT_LT(CountIn(*start, 0.3f, 0.7f, 0, 0.3f, PillTeal), 50) << "no HUD over the middle";

    // At the pond the scatter button is offered.
    EXPECT_EQ(states[1]["player"]["offer"], "Scatter");
    const auto pond = Shot("pond.png");
    ASSERT_TRUE(pond);
    EXPECT_GT(CountIn(*pond, 0.6f, 0.95f, 0.62f, 0.8f, ButtonBlue), 2000) << "the scatter button";

    // Catching from the south bank: fish in the air over the farmer, who stays in sight.
    EXPECT_EQ(states[2]["player"]["state"], "CatchFish");
    EXPECT_GE(Visible(states[2]), 0.6);
    const auto catching = Shot("catching.png");
    ASSERT_TRUE(catching);
    EXPECT_GT(CountIn(*catching, 0.2f, 0.8f, 0.05f, 0.5f, FishOrange), 2000) << "fish in the air";

    // Selling at the house: in sight while the boxes fly in and as the gold starts counting,
    // with coins on their way from the house to the gold pill.
    EXPECT_GE(Visible(states[3]), 0.6);
    EXPECT_GE(Visible(states[4]), 0.6);
    EXPECT_GT(states[4]["sales"]["Gold"].get<int>(), 0);
    const auto selling = Shot("selling.png");
    ASSERT_TRUE(selling);
    EXPECT_GT(CountIn(*selling, 0.2f, 0.7f, 0.35f, 0.7f, CoinGold), 3000) << "the coin burst from the house";

    // Paying into the marker: a stream of coins down to its sign.
    EXPECT_LT(states[5]["sales"]["Gold"].get<int>(), states[4]["sales"]["GoldEarned"].get<int>());
    const auto marker = Shot("marker.png");
    ASSERT_TRUE(marker);
    // (The signs' own coins there come to about 700 such pixels.)
    EXPECT_GT(CountIn(*marker, 0.05f, 0.6f, 0.08f, 0.45f, CoinGold), 2000) << "coins streaming to the marker";

    std::cout << "farmer visible: start " << Visible(states[0]) << ", catching (south bank) " << Visible(states[2])
              << ", selling " << Visible(states[3]) << " / " << Visible(states[4]) << "\n";
}

TEST_F(KeyMoments, TheFarmerStaysInSightCatchingFromEachOtherBankOfTheFirstPond) {
    // Three more cycles, a bank each, in a small window at a coarser frame time (the pond's
    // timings are game time): north, west and east. He carries two boxes, so from behind the
    // stack is in the way too.
    Play("--headless", "store set int Fish1 20\nstore set int BoxIndex 2\nstore set int CurBoxFish 0\n");
    const auto states =
        Play("--size 270x480 --dt 0.05",
             "frames 2\nwalk 0 -14\nwalk -6 -15.6\n" + CYCLE + "state\nwait 2\n" +
                 "walk -8.6 -14.6\nwalk -8.6 -18.3\nkey down D\nframes 2\nkey up D\n" + CYCLE + "state\nwait 2\n" +
                 "walk -8.6 -14.6\nwalk -2.6 -15.4\nwalk -2.6 -18.3\nkey down A\nframes 2\nkey up A\n" + CYCLE + "state\n");
    ASSERT_EQ(states.size(), 3u);
    const char* banks[] = {"north", "west", "east"};
    for (std::size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states[i]["player"]["state"], "CatchFish") << banks[i];
        EXPECT_EQ(states[i]["player"]["fishpond"], "2-0-1-1") << banks[i];
        EXPECT_GE(Visible(states[i]), 0.6) << banks[i];
        std::cout << "farmer visible catching from the " << banks[i] << " bank: " << Visible(states[i]) << "\n";
    }
}

TEST_F(KeyMoments, AMergeShowsTheLevel2PondWithItsRibbon) {
    // Pond 1-0 bought just before the game stopped: the next start merges the pair.
    Play("--headless", "store set int Plane1-1 1\nstore set int UnlockPlaneNum 2\nstore set int Fishpond1-0-1-1 1\n");
    Play(std::string(GAME_TIME) + " --size 540x960 --screenshot 0.62:" + ShotPath("sliding.png") + " --screenshot 1.3:" +
             ShotPath("merged.png"),
         "wait 1.4\n");
    const auto sliding = Shot("sliding.png");
    const auto merged = Shot("merged.png");
    ASSERT_TRUE(sliding && merged);
    // The ribbon over the new pond (above its badge, below the price signs), not there while
    // the ponds still slide.
    const long ribbon = CountIn(*merged, 0.25f, 0.75f, 0.44f, 0.58f, RibbonGold);
    EXPECT_GT(ribbon, 2000 + CountIn(*sliding, 0.25f, 0.75f, 0.44f, 0.58f, RibbonGold)) << "the Level 2 ribbon";
}

}  // namespace
