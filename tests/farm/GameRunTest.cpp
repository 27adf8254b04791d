// The farm inside the real game binary with the shipped level: built at start-up from the
// store, and its first-sight records read back by the next process.
#include "platform/base/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FarmGameRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fishfarm-farmrun-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The JSON lines the game prints for a script.
    std::vector<nlohmann::json> Play(const std::string& script) {
        const fs::path file = dir / ("script" + std::to_string(runs++) + ".txt");
        std::ofstream(file) << script;
        const std::string cmd = std::string(FISHFARM_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + " 2>/dev/null";
        std::vector<nlohmann::json> objects;
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << out;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') objects.push_back(nlohmann::json::parse(line));
        return objects;
    }

    fs::path dir;
    int runs = 0;
};

}  // namespace

TEST_F(FarmGameRun, TheFarmIsBuiltAtStartUpAndItsRecordsReachTheNextProcess) {
    const auto first = Play("store set int UnlockPlaneNum 3\nframes 2\nstate\n");
    ASSERT_EQ(first.size(), 3u);
    const nlohmann::json& farm = first[1].at("state").at("farm");
    EXPECT_EQ(farm["UnlockPlaneNum"], 3);
    EXPECT_EQ(first[2]["summary"]["errors"], 0);  // the shipped level reads without authoring errors
    for (const auto& marker : farm["markers"]) EXPECT_LE(marker["need"].get<int>(), 3);

    // Every tile recorded what the first sight decided; the next process reads it back.
    std::string reads;
    for (const auto& tile : farm["tiles"])
        reads += "store get Plane" + std::to_string(tile["x"].get<int>()) + "-" + std::to_string(tile["y"].get<int>()) + "\n";
    const auto second = Play(reads + "frames 2\nstate\n");
    ASSERT_EQ(second.size(), farm["tiles"].size() + 2);
    for (std::size_t i = 0; i < farm["tiles"].size(); ++i)
        EXPECT_EQ(second[i]["store"]["value"], farm["tiles"][i]["unlocked"].get<bool>() ? 1 : -1) << farm["tiles"][i];
    EXPECT_EQ(second[farm["tiles"].size()]["state"]["farm"], farm);
}
