// A merge in the game window: the fish1 pair merges, and the picture shows the new level-2
// pond in the middle of the screen with the level-up burst above it, which a later shot of
// the same view no longer has.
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

// Pixels that clearly differ between two shots within rows [top0, top1) (from the top) and
// columns [x0, x1).
long Differing(const eng::Image& a, const eng::Image& b, int x0, int x1, int top0, int top1) {
    long n = 0;
    for (int row = top0; row < top1; ++row)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = a.Pixel(x, row);
            const std::uint8_t* q = b.Pixel(x, row);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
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
        const std::string cmd = std::string(FISHFARM_BINARY) + GAME_TIME + " --data-dir " + (dir / "data").string() + " " + args +
                                " >> " + (dir / "out.txt").string() + " 2>/dev/null";
        return std::system(cmd.c_str());
    };
    // Pond 1-0 paid for just before the game stopped, its merge not begun: the next start
    // merges the pair as the ponds announce themselves, at known moments of game time.
    std::ofstream(dir / "prepare.txt") << "store set int Plane1-1 1\nstore set int UnlockPlaneNum 2\n"
                                          "store set int Fishpond1-0-1-1 1\n";
    ASSERT_EQ(game("--headless --script " + (dir / "prepare.txt").string()), 0);

    // From the level load the pair slides together at 0.35 s, the burst plays from 0.6 s to
    // about 2.2 s, the level-2 pond shows at 0.7 s and bounces to full size by 1.2 s, and the
    // camera looks at all of it until 2.7 s: the second shot has the same view without the
    // burst. Shots are taken at moments of game time, which a script's waits, each ending a
    // slow frame late, would drift from.
    const fs::path merged = dir / "merged.png", later = dir / "later.png";
    std::ofstream(dir / "merge.txt") << "wait 1.0\nstate\nwait 1.7\n";
    fs::remove(dir / "out.txt");
    ASSERT_EQ(game("--script " + (dir / "merge.txt").string() + " --screenshot 1.0:" + merged.string() +
                   " --screenshot 2.4:" + later.string()),
              0);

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
    const int w = mergedShot->width, h = mergedShot->height;
    EXPECT_GT(WaterInTheMiddle(*mergedShot), 0.12) << "the new pond in the middle of the picture";
    // The north of the farm is the same in both: the camera still looks at the merge.
    EXPECT_LT(Differing(*mergedShot, *laterShot, 0, w, h * 15 / 100, h / 4), w * h / 1000) << "one view";
    // Above the pond, the burst.
    EXPECT_GT(Differing(*mergedShot, *laterShot, w / 4, w * 3 / 4, h / 4, h * 45 / 100), 300) << "the level-up burst";
    fs::remove_all(dir);
}
