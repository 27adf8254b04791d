// The game's feedback in its window, driven by scenarios as a person would play: coins
// flying between the gold icon and the marker being paid, the settings window over play, and
// the guide arrow beside the farmer pointing the way. Runs on a machine made to have no sound card, which
// must cost one warning line and nothing else.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Pick = bool (*)(int r, int g, int b);

// Pixels that pass `pick` in the rows (from the top) and columns given.
long Count(const eng::Image& image, Pick pick, int rowFrom, int rowTo, int colFrom = 0, int colTo = -1) {
    if (colTo < 0) colTo = image.width;
    long n = 0;
    for (int row = rowFrom; row < rowTo; ++row)
        for (int x = colFrom; x < colTo; ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            if (pick(p[0], p[1], p[2])) ++n;
        }
    return n;
}

double Brightness(const eng::Image& image, int rowFrom, int rowTo) {
    double sum = 0;
    long n = 0;
    for (int row = rowFrom; row < rowTo; ++row)
        for (int x = 0; x < image.width; ++x, ++n) {
            const std::uint8_t* p = image.Pixel(x, row);
            sum += p[0] + p[1] + p[2];
        }
    return sum / static_cast<double>(3 * n);
}

bool CoinGold(int r, int g, int b) { return r > 220 && g > 150 && g < 235 && b < 90; }
bool ArrowYellow(int r, int g, int b) { return r > 235 && g > 185 && g < 230 && b < 90; }
bool Cream(int r, int g, int b) { return r > 245 && g > 225 && b > 180; }
bool SwitchGreen(int r, int g, int b) { return g > 140 && g > r + 40 && g > b + 40; }

class FeelScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Ready()) << display.Error();
        dir = fs::temp_directory_path() / ("fishfarm-feel-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Plays a script in the window on a data directory of its own, with `gold` in the purse;
    // the screenshots it names land in the test's folder (and a copy in the temp folder).
    std::string Play(const std::string& name, int gold, const std::string& script) {
        const fs::path data = dir / ("data-" + name);
        fs::create_directories(data);
        std::ofstream(dir / (name + "-gold.txt")) << "store set int Gold " << gold << "\n";
        std::ofstream(dir / (name + ".txt")) << script;
        const std::string game = std::string(FISHFARM_BINARY) + GAME_TIME + " --data-dir " + data.string();
        const std::string prepare = game + " --headless --script " + (dir / (name + "-gold.txt")).string() + " > /dev/null 2>&1";
        EXPECT_EQ(std::system(prepare.c_str()), 0);
        // No sound card: ALSA is asked for a device that does not exist.
        const std::string run = "SDL_AUDIODRIVER=alsa AUDIODEV=no_such_card " + game + " --script " +
                                (dir / (name + ".txt")).string() + " > " + (dir / (name + ".out")).string() + " 2> " +
                                (dir / (name + ".err")).string();
        EXPECT_EQ(std::system(run.c_str()), 0);
        std::ifstream err(dir / (name + ".err"));
        std::ostringstream text;
        text << err.rdbuf();
        return text.str();
    }
    std::shared_ptr<eng::Image> Shot(const std::string& name) {
        auto image = eng::Image::LoadPng(dir / name);
        if (image)
            fs::copy_file(dir / name, fs::temp_directory_path() / ("fishfarm_feel_" + name), fs::copy_options::overwrite_existing);
        return image;
    }
    std::string ShotPath(const std::string& name) const { return (dir / name).string(); }

    XvfbDisplay display;
    fs::path dir;
};

// To the floor tile in front of the marker of cell 2-2, then one step north onto it, and
// four pictures a frame apart while its 40 gold are paid in (0.8 s at 50 coins a second).
std::string ToMarker(const std::string& shots) {
    std::string script = "frames 2\nwalk -6 -11\nwalk -6 -9.6\n";
    for (int i = 0; i < 4; ++i) script += "frames 1\nscreenshot " + shots + std::to_string(i) + ".png\n";
    return script;
}

TEST_F(FeelScreenshot, CoinsFlyBetweenTheGoldIconAndTheMarkerBeingPaid) {
    const std::string err = Play("paying", 900, ToMarker(ShotPath("paying")));
    Play("standing", 0, ToMarker(ShotPath("standing")));
    // Between the counters at the top and the farmer in the middle, the coins on their way:
    // a coin leaves every 0.12 s and flies 0.3 s, so each picture of the paying shows some.
    long most = -1;
    for (int i = 0; i < 4; ++i) {
        const auto paying = Shot("paying" + std::to_string(i) + ".png");
        const auto standing = Shot("standing" + std::to_string(i) + ".png");
        ASSERT_TRUE(paying && standing);
        const int h = paying->height;
        const long withCoins = Count(*paying, CoinGold, h * 15 / 100, h * 40 / 100);
        const long without = Count(*standing, CoinGold, h * 15 / 100, h * 40 / 100);
        most = std::max(most, withCoins - without);
    }
    EXPECT_GT(most, 600);

    // The machine has no sound card: one warning, and none of the sound library's own lines.
    std::size_t warnings = 0;
    for (std::size_t at = err.find("No audio device"); at != std::string::npos; at = err.find("No audio device", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << err;
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}

TEST_F(FeelScreenshot, TheSettingsWindowShowsItsSwitchesOverADimmedFarm) {
    Play("settings", 0,
         "frames 30\nscreenshot " + ShotPath("before.png") +
             "\ntap Win_BattleWindow/Root/btnSetting\nwait 0.4\nscreenshot " + ShotPath("settings.png") + "\n");
    const auto before = Shot("before.png");
    const auto settings = Shot("settings.png");
    ASSERT_TRUE(before && settings);
    const int w = settings->width, h = settings->height;
    // The cream card in the middle, its three green switches on the right.
    const long card = Count(*settings, Cream, h * 35 / 100, h * 65 / 100, w / 4, w * 3 / 4);
    EXPECT_GT(card, (h * 30 / 100) * (w / 2) / 3);
    EXPECT_GT(Count(*settings, SwitchGreen, h * 38 / 100, h * 63 / 100, w * 62 / 100, w * 85 / 100), 3 * 1500);
    EXPECT_LT(Count(*before, Cream, h * 35 / 100, h * 65 / 100, w / 4, w * 3 / 4), card / 10);
    // Below the card the farm shows dimmed by the mask.
    EXPECT_LT(Brightness(*settings, h * 80 / 100, h * 95 / 100), 0.6 * Brightness(*before, h * 80 / 100, h * 95 / 100));
}

TEST_F(FeelScreenshot, TheGuideArrowBesideTheFarmerPointsToTheNextUsefulPlace) {
    // From where a fresh game starts the empty pond lies up to the left; with 40 gold the
    // nearest 40-gold marker up to the right is the place to go instead.
    Play("pond", 0, "frames 30\nscreenshot " + ShotPath("to_pond.png") + "\n");
    Play("marker", 40, "frames 30\nscreenshot " + ShotPath("to_marker.png") + "\n");
    const auto toPond = Shot("to_pond.png");
    const auto toMarker = Shot("to_marker.png");
    ASSERT_TRUE(toPond && toMarker);
    const int w = toPond->width, h = toPond->height;
    // Arrow pixels one picture has and the other has not, left and right of the farmer.
    long pondLeft = 0, pondRight = 0, markerLeft = 0, markerRight = 0;
    for (int row = h * 20 / 100; row < h * 70 / 100; ++row)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = toPond->Pixel(x, row);
            const std::uint8_t* q = toMarker->Pixel(x, row);
            const bool inPond = ArrowYellow(p[0], p[1], p[2]), inMarker = ArrowYellow(q[0], q[1], q[2]);
            if (inPond && !inMarker) ++(x < w / 2 ? pondLeft : pondRight);
            if (inMarker && !inPond) ++(x < w / 2 ? markerLeft : markerRight);
        }
    EXPECT_GT(pondLeft, 800);
    EXPECT_GT(pondLeft, 4 * pondRight);
    EXPECT_GT(markerRight, 800);
    EXPECT_GT(markerRight, 4 * markerLeft);
}

}  // namespace
