// The farmer carrying a stack of fish crates in the window: a save with three boxes in use,
// the game started on it, the farmer walked onto the farm and turned side-on to the camera.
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

int RunGame(const fs::path& dir, const std::string& mode, const std::string& name, const std::string& script) {
    std::ofstream(dir / (name + ".txt")) << script;
    const std::string cmd = std::string(FISHFARM_BINARY) + mode + GAME_TIME + " --data-dir " + (dir / "data").string() +
                            " --script " + (dir / (name + ".txt")).string() + " > " + (dir / (name + ".out")).string() +
                            " 2>/dev/null";
    return std::system(cmd.c_str());
}

}  // namespace

TEST(BagScreenshot, TheFarmerCarriesThreeFishCratesOnHisBack) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path dir = fs::temp_directory_path() / ("fishfarm-bag-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // 23 fish: two full boxes and three in the third.
    ASSERT_EQ(RunGame(dir, " --headless", "seed",
                  "store set int Fish1 13\nstore set int Fish3 10\nstore set int BoxIndex 3\nstore set int CurBoxFish 3\n"),
              0);
    const fs::path shot = dir / "bag.png";
    ASSERT_EQ(RunGame(dir, "", "play", "frames 2\nwalk 0 -11\nwalk 3 -11\nwait 0.4\nstate\nscreenshot " + shot.string() + "\n"),
              0);

    std::ifstream out(dir / "play.out");
    nlohmann::json bag;
    for (std::string line; std::getline(out, line);) {
        const auto json = nlohmann::json::parse(line);
        if (json.contains("state")) bag = json["state"]["bag"];
    }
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
