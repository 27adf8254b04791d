// The farm in the game window: at a fresh start only the first cells are open; with every
// tile and pond recorded as bought, the whole farm shows, water in its ponds.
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

std::vector<std::string> ChildNames(const std::string& rootTemplate) {
    std::ifstream in(std::string(FISHFARM_SOURCE_DIR) + "/content/Prefab/Level/" + rootTemplate + ".json");
    const auto json = nlohmann::json::parse(in);
    std::vector<std::string> names;
    for (const auto& child : json.at("children")) names.push_back(child.at("name").get<std::string>());
    return names;
}

// Share of the farm square's part of the picture that is pond water (clearly blue).
double WaterShare(const eng::Image& image) {
    long water = 0, all = 0;
    for (int row = image.height / 5; row < image.height * 3 / 5; ++row)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, row);
            ++all;
            if (p[2] > p[0] + 60 && p[2] > p[1] + 10) ++water;
        }
    return double(water) / double(all);
}

class FarmScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fishfarm-farm-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    int Game(const std::string& args) {
        const std::string cmd = std::string(FISHFARM_BINARY) + GAME_TIME + " --data-dir " + (dir / "data").string() + " " + args +
                                " >> " + (dir / "out.txt").string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    // The whole farm seen from the overview anchor of the world.
    std::shared_ptr<eng::Image> Shot(const std::string& name) {
        const fs::path file = dir / name;
        std::ofstream(dir / "look.txt") << "frames 2\ncamera GameObjectPool/Env/CameraOverview 0\nwait 0.6\nscreenshot "
                                        << file.string() << "\n";
        EXPECT_EQ(Game("--script " + (dir / "look.txt").string()), 0);
        auto image = eng::Image::LoadPng(file);
        if (image) fs::copy_file(file, fs::temp_directory_path() / ("fishfarm_" + name), fs::copy_options::overwrite_existing);
        return image;
    }
    fs::path dir;
};

}  // namespace

TEST_F(FarmScreenshot, FreshStartAndTheWholeFarmBought) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    auto fresh = Shot("farm_fresh.png");
    ASSERT_NE(fresh, nullptr);

    std::string script;
    for (const auto& name : ChildNames("PlaneRoot")) script += "store set int Plane" + name + " 1\n";
    // Every small pond bought; the big ones they merge into keep their own records.
    for (const auto& name : ChildNames("FishpondRoot"))
        if (name.find("Big") == std::string::npos) script += "store set int Fishpond" + name + " 1\n";
    std::ofstream(dir / "buy.txt") << script;
    ASSERT_EQ(Game("--headless --script " + (dir / "buy.txt").string()), 0);
    auto whole = Shot("farm_whole.png");
    ASSERT_NE(whole, nullptr);

    EXPECT_GT(WaterShare(*whole), WaterShare(*fresh) + 0.02) << "bought ponds show their water";
}
