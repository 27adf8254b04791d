// Selling in the window: boxes flying off the farmer into the shop house, and the boat at the
// pier with the sold boxes on board. Each game starts from a save made by a headless run.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Pixels of a crate's lit blue side (40, 114, 196; the deep sea, 34, 120, 186, is not one), in
// the part of the picture given in fractions of its width and height from the top-left.
long CratePixels(const eng::Image& image, float x0, float x1, float y0, float y1) {
    long pixels = 0;
    for (int row = static_cast<int>(image.height * y0); row < static_cast<int>(image.height * y1); ++row)
        for (int x = static_cast<int>(image.width * x0); x < static_cast<int>(image.width * x1); ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            if (std::abs(p[0] - 40) <= 8 && std::abs(p[1] - 114) <= 8 && std::abs(p[2] - 196) <= 8) ++pixels;
        }
    return pixels;
}

class SellScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Ready()) << display.Error();
        dir = fs::temp_directory_path() / ("fishfarm-sell-shot-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game on the script, headless or in the window; the `state` objects it printed.
    std::vector<nlohmann::json> Play(bool windowed, const std::string& script) {
        const fs::path file = dir / ("script" + std::to_string(runs++) + ".txt");
        std::ofstream(file) << script;
        const fs::path out = dir / "out.txt";
        const std::string cmd = std::string(FISHFARM_BINARY) + (windowed ? "" : " --headless") + GAME_TIME + " --data-dir " +
                                (dir / "data").string() + " --script " + file.string() + " > " + out.string() + " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << script;
        std::vector<nlohmann::json> states;
        std::ifstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (const auto json = nlohmann::json::parse(line); json.contains("state")) states.push_back(json["state"]);
        return states;
    }
    std::shared_ptr<eng::Image> Shot(const std::string& name) {
        auto image = eng::Image::LoadPng(dir / name);
        if (image) fs::copy_file(dir / name, fs::temp_directory_path() / ("fishfarm_sell_" + name), fs::copy_options::overwrite_existing);
        return image;
    }
    std::string ShotPath(const std::string& name) const { return (dir / name).string(); }

    XvfbDisplay display;
    fs::path dir;
    int runs = 0;
};

TEST_F(SellScreenshot, BoxesFlyOffTheFarmerIntoTheShopHouse) {
    Play(false, "store set int Fish1 100\nstore set int BoxIndex 10\nstore set int CurBoxFish 0\n");
    // Into the house's trigger. Ten boxes leave 0.15 s apart and each flies 0.5 s, dipping in
    // front of the house (below the farmer in the picture) before it goes in: shots every
    // 0.2 s catch some on the way. Three seconds on, every one is inside.
    std::string script = "frames 2\nwalk -2.5 -28\n";
    for (int i = 0; i < 5; ++i) script += "screenshot " + ShotPath("flying" + std::to_string(i) + ".png") + "\nwait 0.2\n";
    script += "wait 3\nscreenshot " + ShotPath("sold.png") + "\nstate\n";
    const auto states = Play(true, script);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["bag"]["BoxIndex"], 0);
    EXPECT_EQ(states[0]["sales"]["GoldEarned"], 500);
    long mostInFlight = 0;
    for (int i = 0; i < 5; ++i) {
        const auto flying = Shot("flying" + std::to_string(i) + ".png");
        ASSERT_TRUE(flying) << i;
        mostInFlight = std::max(mostInFlight, CratePixels(*flying, 0, 1, 0.5f, 0.68f));
    }
    EXPECT_GT(mostInFlight, 250) << "crates on their way into the house";
    const auto sold = Shot("sold.png");
    ASSERT_TRUE(sold);
    EXPECT_LT(CratePixels(*sold, 0, 1, 0, 1), 50) << "none left once they are all inside";
}

TEST_F(SellScreenshot, TheBoatAtThePierCarriesTheSoldBoxes) {
    Play(false, "store set int Fish3 25\nstore set int Fish4 15\nstore set int BoxIndex 4\nstore set int CurBoxFish 0\n");
    // Onto the pier: four boxes fly onto the boat, all aboard 1.3 s after the sale starts, and
    // the boat leaves at 1.7 s, slowly at first: shots every 0.15 s look for the boat with the
    // four boxes still by the pier; twelve seconds on it is back, empty.
    std::string script = "frames 2\nwalk 36 -27.5\nwalk 40.5 -28\nwait 0.6\n";
    constexpr int SHOTS = 12;
    for (int i = 0; i < SHOTS; ++i) script += "wait 0.15\nstate\nscreenshot " + ShotPath("loaded" + std::to_string(i) + ".png") + "\n";
    script += "wait 12\nstate\nscreenshot " + ShotPath("back.png") + "\n";
    const auto states = Play(true, script);
    ASSERT_EQ(states.size(), SHOTS + 1u);
    const auto boat = [&](int i) { return states[static_cast<std::size_t>(i)]["boat"]; };
    const auto x = [&](int i) { return boat(i)["position"][0].get<float>(); };
    EXPECT_EQ(boat(SHOTS)["state"], "AtBerth");
    EXPECT_EQ(boat(SHOTS)["boxes"], 0);
    int loadedShot = -1;
    for (int i = 0; i < SHOTS && loadedShot < 0; ++i)
        if (boat(i)["boxes"] == 4 && std::abs(x(i) - x(SHOTS)) < 3) loadedShot = i;
    ASSERT_GE(loadedShot, 0) << "no shot of the boat by the pier with the four boxes";
    const auto loaded = Shot("loaded" + std::to_string(loadedShot) + ".png");
    const auto back = Shot("back.png");
    ASSERT_TRUE(loaded && back);
    // The boat's deck fills the lower part of the picture; the crates on it show there, and
    // are gone when it comes back.
    const long onBoard = CratePixels(*loaded, 0, 1, 0.6f, 0.95f);
    EXPECT_GT(onBoard, 1000) << "four crates on the deck";
    EXPECT_LT(CratePixels(*back, 0, 1, 0.6f, 0.95f), 50);
}

}  // namespace
