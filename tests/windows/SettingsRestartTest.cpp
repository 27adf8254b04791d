// The settings switches survive a restart: the real game binary, run twice on one data
// directory, tapped as a player would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SettingsRestart : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart, and the folder is emptied first so that the first
    // run really starts with nothing stored.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fishfarm-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The JSON lines a headless run of the script prints; the exit code into `code`.
    std::vector<nlohmann::json> Play(const std::string& script, int& code) {
        // A new file for every run (script0.txt, script1.txt and so on), while the data folder
        // stays the same; that folder is what carries the switches over.
        const fs::path file = dir / ("script" + std::to_string(runs++) + ".txt");
        // The temporary stream closes here, so the script is complete before the game reads it.
        std::ofstream(file) << script;
        // Error output is dropped, leaving just standard output to parse.
        const std::string cmd = std::string(FISHFARM_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " --script " + file.string() + " 2>/dev/null";
        std::vector<nlohmann::json> lines;
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string out;
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        // Waits for the game to exit and returns a wait status, not the exit code itself.
        const int status = pclose(pipe);
        // -1 stands for a run that did not exit by itself, for example one ended by a signal.
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // One number per "store get" line, in script order: the stored value, or -1 if the key does
    // not exist. READ_SWITCHES thus adds music, sound and vibration, in that order.
    static std::vector<int> Stored(const std::vector<nlohmann::json>& lines) {
        std::vector<int> values;
        for (const auto& line : lines)
            if (line.contains("store")) values.push_back(line["store"]["exists"] ? line["store"]["value"].get<int>() : -1);
        return values;
    }

    fs::path dir;
    int runs = 0;
};

const char* READ_SWITCHES = "store get OpenMusic\nstore get OpenSound\nstore get OpenVirate\n";

TEST_F(SettingsRestart, SwitchesTappedOffStayOffInTheNextRunAndBackOnAfterThat) {
    int code = -1;
    // A fresh game stores nothing until a switch is tapped: all read as on.
    auto first = Play(std::string("frames 30\n") + READ_SWITCHES +
                          "tap Win_BattleWindow/Root/btnSetting\nwait 0.4\n"
                          "tap Win_SettingWindow/Root/music/btnToggle\n"
                          "tap Win_SettingWindow/Root/vibrate/btnToggle\n" +
                          READ_SWITCHES,
                      code);
    ASSERT_EQ(code, 0);
    // Three reads before the taps and three after: music and vibration go to 0, while the
    // untouched sound stays at -1.
    EXPECT_EQ(Stored(first), (std::vector<int>{-1, -1, -1, 0, -1, 0}));

    auto second = Play(std::string("frames 30\n") + READ_SWITCHES +
                           "tap Win_BattleWindow/Root/btnSetting\nwait 0.4\n"
                           "tap Win_SettingWindow/Root/music/btnToggle\n"
                           "tap Win_SettingWindow/Root/sound/btnToggle\n",
                       code);
    ASSERT_EQ(code, 0);
    // Read before this run's own taps, so these are the first run's values.
    EXPECT_EQ(Stored(second), (std::vector<int>{0, -1, 0}));

    auto third = Play(std::string("frames 2\n") + READ_SWITCHES, code);
    ASSERT_EQ(code, 0);
    // Music was switched back on and sound off in the second run; vibration is still off from the
    // first.
    EXPECT_EQ(Stored(third), (std::vector<int>{1, 0, 0}));
}

}  // namespace
