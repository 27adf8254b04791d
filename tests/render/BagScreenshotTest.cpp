// The farmer carrying a stack of fish crates in the window: a save with three boxes in use,
// the game started on it, the farmer walked onto the farm and turned side-on to the camera;
// and the same stack while he catches at the first pond, the fish arcing high over his head
// and dropping into the top crate.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Crate-blue pixels in the middle of the picture (where the camera keeps the farmer), and the
// rows from the highest to the lowest of them.
struct Crates {
    long pixels = 0;
    int rows = 0;
};

Crates MeasureCrates(const eng::Image& image) {
    Crates crates;
    int top = image.height, bottom = -1;
    for (int row = image.height / 3; row < image.height * 3 / 5; ++row)
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            if (p[2] > 150 && p[0] < 90 && p[1] > 90 && p[1] < 170) {
                ++crates.pixels;
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    crates.rows = bottom >= top ? bottom - top + 1 : 0;
    return crates;
}

// Pixels of the image between the fractions of its width and height (rows from the top).
long CountIn(const eng::Image& image, float x0, float x1, float y0, float y1, bool (*pick)(const std::uint8_t* p)) {
    long n = 0;
    for (int row = static_cast<int>(y0 * image.height); row < static_cast<int>(y1 * image.height); ++row)
        for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); ++x) n += pick(image.Pixel(x, row)) ? 1 : 0;
    return n;
}
bool FishOrange(const std::uint8_t* p) { return p[0] > 200 && p[1] > 90 && p[1] < 170 && p[2] < 110; }
bool CrateBlue(const std::uint8_t* p) { return p[2] > 150 && p[0] < 90 && p[1] > 90 && p[1] < 170; }

// The last state a run printed.
nlohmann::json LastState(const fs::path& out) {
    std::ifstream in(out);
    nlohmann::json state;
    for (std::string line; std::getline(in, line);) {
        const auto json = nlohmann::json::parse(line);
        if (json.contains("state")) state = json["state"];
    }
    return state;
}

int RunGame(const fs::path& dir, const std::string& mode, const std::string& name, const std::string& script) {
    std::ofstream(dir / (name + ".txt")) << script;
    const std::string cmd = std::string(FISHFARM_BINARY) + mode + GAME_TIME + " --data-dir " + (dir / "data").string() +
                            " --script " + (dir / (name + ".txt")).string() + " > " + (dir / (name + ".out")).string() +
                            " 2>/dev/null";
    return std::system(cmd.c_str());
}

// A fresh folder with a save of 23 fish: two full boxes and three in the third.
::testing::AssertionResult ThreeCratesSaved(const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    if (RunGame(dir, " --headless", "seed",
                "store set int Fish1 13\nstore set int Fish3 10\nstore set int BoxIndex 3\nstore set int CurBoxFish 3\n") != 0)
        return ::testing::AssertionFailure() << "the save with three boxes was not written";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(BagScreenshot, TheFarmerCarriesThreeFishCratesOnHisBack) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path dir = fs::temp_directory_path() / ("fishfarm-bag-shot-" + std::to_string(::getpid()));
    ASSERT_TRUE(ThreeCratesSaved(dir));
    const fs::path shot = dir / "bag.png";
    ASSERT_EQ(RunGame(dir, "", "play", "frames 2\nwalk 0 -11\nwalk 3 -11\nwait 0.4\nstate\nscreenshot " + shot.string() + "\n"),
              0);

    const nlohmann::json bag = LastState(dir / "play.out")["bag"];
    ASSERT_TRUE(bag.is_object());
    EXPECT_EQ(bag, nlohmann::json::parse(
                       R"({"Fish1":13,"Fish2":0,"Fish3":10,"Fish4":0,"BoxIndex":3,"CurBoxFish":3,"flying":0})"));

    const auto image = eng::Image::LoadPng(shot);
    ASSERT_TRUE(image);
    fs::copy_file(shot, fs::temp_directory_path() / "fishfarm_bag_three_boxes.png", fs::copy_options::overwrite_existing);
    const Crates crates = MeasureCrates(*image);
    // Without crates the farmer's blue overalls give about 80 such pixels over 25 rows; three
    // crates about 1000 over 77 rows (a crate is about 25 rows high here).
    EXPECT_GT(crates.pixels, 700) << "three crates in view";
    EXPECT_GT(crates.rows, image->height / 16) << "stacked up above the farmer";
    fs::remove_all(dir);
}

TEST(BagScreenshot, CaughtFishArcOverTheFarmerIntoTheTopOfHisThreeCrates) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path dir = fs::temp_directory_path() / ("fishfarm-bag-catch-shot-" + std::to_string(::getpid()));
    ASSERT_TRUE(ThreeCratesSaved(dir));
    // Fry into the first pond, fed once they are up, grown; then a shot before the catch and
    // one 0.85 s into it, when the first fish is about to drop into the top crate.
    const fs::path before = dir / "before.png", flying = dir / "flying.png";
    ASSERT_EQ(RunGame(dir, " --seed 1", "play",
                      "frames 2\nwalk -6 -20\nwait 0.3\ntap Win_BattleWindow/Root/yumiao\nwait 5.5\n"
                      "tap Win_BattleWindow/Root/toushi\nwait 4.5\nscreenshot " +
                          before.string() + "\ntap Win_BattleWindow/Root/shouhuo\nwait 0.85\nstate\nscreenshot " +
                          flying.string() + "\n"),
              0);
    const nlohmann::json state = LastState(dir / "play.out");
    ASSERT_TRUE(state.is_object());
    EXPECT_EQ(state["player"]["state"], "CatchFish");
    EXPECT_EQ(state["bag"]["BoxIndex"], 3);
    EXPECT_EQ(state["bag"]["flying"], 5) << "five of the six in the air";

    const auto beforeShot = eng::Image::LoadPng(before);
    const auto flyingShot = eng::Image::LoadPng(flying);
    ASSERT_TRUE(beforeShot && flyingShot);
    fs::copy_file(flying, fs::temp_directory_path() / "fishfarm_bag_fish_flying.png", fs::copy_options::overwrite_existing);
    // The crates stand on the farmer's back in the middle of the picture, under his box count;
    // the ones in front of him from the camera are see-through, the top one the fish drop into
    // stays solid: about 3000 such pixels around it.
    EXPECT_GT(CountIn(*flyingShot, 0.42f, 0.58f, 0.52f, 0.60f, CrateBlue), 1200) << "the stack of crates";
    // The fish and their companions fill the sky over the farmer (none there before the
    // catch), and come down in the column over his crates, above the pond's far bank (the fish
    // still in the pond wander, so the water is left out).
    EXPECT_LT(CountIn(*beforeShot, 0.25f, 0.75f, 0.0f, 0.36f, FishOrange), 200);
    EXPECT_GT(CountIn(*flyingShot, 0.25f, 0.75f, 0.0f, 0.36f, FishOrange), 2000) << "fish in the air";
    EXPECT_LT(CountIn(*beforeShot, 0.4f, 0.6f, 0.15f, 0.39f, FishOrange), 100);
    EXPECT_GT(CountIn(*flyingShot, 0.4f, 0.6f, 0.15f, 0.39f, FishOrange), 1500) << "fish coming down onto the crates";
    fs::remove_all(dir);
}
