// A merge in the game window: the fish1 pair merges, and the picture shows the new level-2
// pond in the middle of the screen with the level-up burst above it; once the camera is back
// behind the farmer the burst is gone.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The burst's bright cyan fading to white, which hardly anything else on the farm shows.
long BurstPixels(const eng::Image& image) {
    long n = 0;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            if (p[1] > 215 && p[2] > 225 && p[0] > 70 && p[0] < 235 && p[2] > p[0] + 20) ++n;
        }
    return n;
}

// Share of pond water in the middle of the picture.
double WaterInTheMiddle(const eng::Image& image) {
    long water = 0, all = 0;
    for (int row = image.height / 2; row < image.height * 7 / 10; ++row)
        for (int x = image.width / 4; x < image.width * 3 / 4; ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            ++all;
            if (p[2] > p[0] + 60 && p[2] > p[1] + 10) ++water;
        }
    return double(water) / double(all);
}

}  // namespace

TEST(MergeScreenshot, TheLevel2PondJustAfterItsMergeWithTheLevelUpBurst) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path dir = fs::temp_directory_path() / ("fishfarm-mergeshot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const auto game = [&dir](const std::string& args) {
        const std::string cmd = std::string(FISHFARM_BINARY) + " --data-dir " + (dir / "data").string() + " " + args +
                                " >> " + (dir / "out.txt").string() + " 2>/dev/null";
        return std::system(cmd.c_str());
    };
    // Pond 1-0 paid for just before the game stopped, its merge not begun: the next start
    // merges the pair as the ponds announce themselves, at known moments of game time.
    std::ofstream(dir / "prepare.txt") << "store set int Plane1-1 1\nstore set int UnlockPlaneNum 2\n"
                                          "store set int Fishpond1-0-1-1 1\n";
    ASSERT_EQ(game("--headless --script " + (dir / "prepare.txt").string()), 0);

    // The pair slides together at 0.35 s, the burst plays from 0.6 s, the level-2 pond shows
    // at 0.7 s and bounces to full size by 1.2 s, and the camera looks at all of it until 2.2 s.
    const fs::path merged = dir / "merged.png", later = dir / "later.png";
    std::ofstream(dir / "merge.txt") << "wait 0.95\n"
                                        "state\n"
                                        "screenshot " << merged.string() << "\n"
                                        "wait 3\n"
                                        "screenshot " << later.string() << "\n";
    fs::remove(dir / "out.txt");
    ASSERT_EQ(game("--script " + (dir / "merge.txt").string()), 0);

    // The shot shows the merged pair: both small ponds gone, the level-2 pond up.
    std::ifstream out(dir / "out.txt");
    nlohmann::json farm;
    for (std::string line; std::getline(out, line);) {
        const auto json = nlohmann::json::parse(line);
        if (json.contains("state")) farm = json["state"]["farm"];
    }
    ASSERT_TRUE(farm.is_object());
    for (const auto& pond : farm["ponds"]) {
        if (pond["code"] != 1) continue;
        EXPECT_EQ(pond["active"], pond["big"].get<bool>()) << pond["name"];
    }

    auto mergedShot = eng::Image::LoadPng(merged);
    auto laterShot = eng::Image::LoadPng(later);
    ASSERT_TRUE(mergedShot && laterShot);
    for (const auto& [file, name] : {std::pair{merged, "merged"}, std::pair{later, "later"}})
        fs::copy_file(file, fs::temp_directory_path() / (std::string("fishfarm_merge_") + name + ".png"),
                      fs::copy_options::overwrite_existing);
    EXPECT_GT(WaterInTheMiddle(*mergedShot), 0.12) << "the new pond in the middle of the picture";
    EXPECT_GT(BurstPixels(*mergedShot), 250) << "the level-up burst over it";
    EXPECT_LT(BurstPixels(*laterShot), 150) << "the burst is over";
    fs::remove_all(dir);
}
