// Playing in the window, driven by a scenario as a person would: the farmer walks onto the
// farm, stands at the first pond (the HUD offers the scatter button) and the joystick ring
// shows while a finger drags.
#include "XvfbDisplay.h"
#include "platform/media/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

long CountIn(const eng::Image& image, int x0, int x1, int yTop0, int yTop1, bool (*pick)(int r, int g, int b)) {
    long n = 0;
    for (int row = yTop0; row < yTop1; ++row)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            if (pick(p[0], p[1], p[2])) ++n;
        }
    return n;
}

long Differing(const eng::Image& a, const eng::Image& b, int cx, int cyTop, int radius) {
    long n = 0;
    for (int row = cyTop - radius; row < cyTop + radius; ++row)
        for (int x = cx - radius; x < cx + radius; ++x) {
            const std::uint8_t* p = a.Pixel(x, row);
            const std::uint8_t* q = b.Pixel(x, row);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
        }
    return n;
}

}  // namespace

TEST(PlayScreenshot, FarmerAtThePondWithTheButtonAndTheJoystick) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path dir = fs::temp_directory_path() / ("fishfarm-play-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    const fs::path farm = dir / "farm.png", pond = dir / "pond.png", drag = dir / "drag.png";
    std::ofstream(dir / "play.txt") << "frames 2\n"
                                       "walk 0 -12\n"
                                       "wait 0.3\n"
                                       "screenshot " << farm.string() << "\n"
                                       "walk -6 -20\n"
                                       "state\n"
                                       "wait 0.5\n"
                                       "screenshot " << pond.string() << "\n"
                                       "pointer down 270 300\n"
                                       "frames 2\n"
                                       "pointer move 340 380\n"
                                       "frames 3\n"
                                       "screenshot " << drag.string() << "\n"
                                       "pointer up\n"
                                       "frames 2\n";
    // Every frame is 1/60 s of game time however long the software renderer takes to draw it,
    // so the farmer walks and the buttons pop up the same on a busy machine as on an idle one.
    const std::string cmd = std::string(FISHFARM_BINARY) + GAME_TIME + " --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "play.txt").string() + " > " + (dir / "out.txt").string() +
                            " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    // The farmer reached the pond's rim and stands at one of its fishing points.
    std::ifstream out(dir / "out.txt");
    nlohmann::json player;
    for (std::string line; std::getline(out, line);) {
        const auto json = nlohmann::json::parse(line);
        if (json.contains("state")) player = json["state"]["player"];
    }
    ASSERT_TRUE(player.is_object());
    EXPECT_EQ(player["fishpond"], "2-0-1-1");
    EXPECT_FALSE(player["point"].is_null());

    auto farmShot = eng::Image::LoadPng(farm);
    auto pondShot = eng::Image::LoadPng(pond);
    auto dragShot = eng::Image::LoadPng(drag);
    ASSERT_TRUE(farmShot && pondShot && dragShot);
    for (const auto& [file, name] : {std::pair{farm, "farm"}, std::pair{pond, "pond"}, std::pair{drag, "drag"}})
        fs::copy_file(file, fs::temp_directory_path() / (std::string("fishfarm_play_") + name + ".png"),
                      fs::copy_options::overwrite_existing);

    const int w = pondShot->width, h = pondShot->height;
    auto blueButton = [](int r, int g, int b) { return b > 180 && r < 90 && g > 90 && g < 170; };
    EXPECT_GT(CountIn(*pondShot, w / 2, w, h / 2, h, blueButton), 2000) << "the scatter button is offered";
    EXPECT_LT(CountIn(*farmShot, w / 2, w, h / 2, h, blueButton), 200) << "no button away from the ponds";
    // Screen y 300 from the bottom is row h - 300 from the top; the ring centres on the press.
    EXPECT_GT(Differing(*pondShot, *dragShot, 270, h - 300, 60), 500) << "the joystick ring shows while dragging";
    fs::remove_all(dir);
}
