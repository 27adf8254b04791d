// The started game in its window: the picture from the main camera shows the sea, the
// farm island and the shop house, with the loading screen gone.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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


// Runs the game in its window with a scenario script and returns the screenshot it took.
std::shared_ptr<eng::Image> PlayAndShoot(const fs::path& dir, const std::string& scriptBody) {
    const fs::path shot = dir / "shot.png";
    std::ofstream(dir / "script.txt") << scriptBody << "screenshot " << shot.string() << "\n";
    const std::string cmd = std::string(FISHFARM_BINARY) + GAME_TIME + " --data-dir " + (dir / "data").string() + " --script " +
                            (dir / "script.txt").string() + " > " + (dir / "out.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return eng::Image::LoadPng(shot);
}

class GameScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Ready()) << display.Error();
        dir = fs::temp_directory_path() / ("fishfarm-shot-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Keep(const char* name) {
        fs::copy_file(dir / "shot.png", fs::temp_directory_path() / name, fs::copy_options::overwrite_existing);
    }
    XvfbDisplay display;
    fs::path dir;
};

}  // namespace

TEST_F(GameScreenshot, TheWholeWorldFromTheOverviewCamera) {
    auto image = PlayAndShoot(dir, "frames 2\ncamera GameObjectPool/Env/CameraOverview 0\nwait 0.6\n");
    ASSERT_NE(image, nullptr);
    Keep("fishfarm_overview_last.png");
    EXPECT_EQ(image->width, 540);
    EXPECT_EQ(image->height, 960);
    const Share top = Measure(*image, 0, image->height / 10);
    const Share middle = Measure(*image, image->height * 3 / 10, image->height * 6 / 10);
    const Share whole = Measure(*image, 0, image->height);
    EXPECT_GT(top.sea, 0.3) << "the sea lies beyond the island";
    EXPECT_GT(middle.grass, 0.4) << "the farm island fills the middle";
    EXPECT_GT(whole.roof, 0.005) << "the shop house stands on the island";
}

TEST_F(GameScreenshot, StartedGameShowsTheFarmerOnTheIslandWithTheHud) {
    auto image = PlayAndShoot(dir, "wait 1\n");
    ASSERT_NE(image, nullptr);
    Keep("fishfarm_started_last.png");
    const Share middle = Measure(*image, image->height * 3 / 10, image->height * 7 / 10);
    EXPECT_GT(middle.grass, 0.3) << "the character stands on the island";
    // The farmer's red shirt near the middle of the picture, where the camera keeps him.
    long shirt = 0;
    for (int row = image->height * 3 / 10; row < image->height * 7 / 10; ++row)
        for (int x = image->width / 4; x < image->width * 3 / 4; ++x) {
            const std::uint8_t* p = image->Pixel(x, row);
            if (p[0] > 170 && p[1] < 110 && p[2] < 100) ++shirt;
        }
    EXPECT_GT(shirt, 50) << "the farmer is in view";
    // The gold counter's coin at the top left.
    long coin = 0;
    for (int row = 0; row < image->height / 10; ++row)
        for (int x = 0; x < image->width / 3; ++x) {
            const std::uint8_t* p = image->Pixel(x, row);
            if (p[0] > 200 && p[1] > 150 && p[2] < 90) ++coin;
        }
    EXPECT_GT(coin, 100) << "the HUD shows the gold counter";
}
