// The started game in its window: the picture from the main camera shows the sea, the
// farm island and the shop house, with the loading screen gone.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Share {
    double sea = 0, grass = 0, roof = 0;
};

// Shares of the picture that read as sea (blue), grass (green) and the shop's red roof.
Share Measure(const eng::Image& image, int rowFrom, int rowTo) {
    long sea = 0, grass = 0, roof = 0, all = 0;
    for (int row = rowFrom; row < rowTo; ++row)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            const int r = p[0], g = p[1], b = p[2];
            ++all;
            if (b > r + 40 && b > g) ++sea;
            if (g > r + 30 && g > b + 30) ++grass;
            if (r > 180 && r > g + 80 && r > b + 80) ++roof;
        }
    return {double(sea) / double(all), double(grass) / double(all), double(roof) / double(all)};
}

}  // namespace

TEST(GameScreenshot, StartedGameShowsTheWorldFromTheMainCamera) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path dir = fs::temp_directory_path() / ("fishfarm-shot-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path shot = dir / "started.png";
    const std::string cmd = std::string(FISHFARM_BINARY) + " --data-dir " + (dir / "data").string() +
                            " --seconds 1.2 --screenshot 1:" + shot.string() + " > " + (dir / "out.txt").string() +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto image = eng::Image::LoadPng(shot);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    const Share top = Measure(*image, 0, image->height / 10);
    const Share middle = Measure(*image, image->height * 3 / 10, image->height * 6 / 10);
    const Share whole = Measure(*image, 0, image->height);
    EXPECT_GT(top.sea, 0.5) << "the sea lies beyond the island";
    EXPECT_GT(middle.grass, 0.5) << "the farm island fills the middle";
    EXPECT_GT(whole.roof, 0.01) << "the shop house stands on the island";
    fs::copy_file(shot, fs::temp_directory_path() / "fishfarm_started_last.png", fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
}
