// The game on a desktop: without a display it says so and stops (headless still plays), and the
// screenshot key saves the frame shown into the player's pictures folder, or says why it cannot.
#include "app/ScreenshotKey.h"
#include "tests/render/XvfbDisplay.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// A windowed game in the sanitizer build skips the leak check, as the render tests do: Mesa and
// D-Bus keep memory to the end.
constexpr const char* WINDOWED = "ASAN_OPTIONS=detect_leaks=0 ";

struct GameRun {
    int exitCode = -1;
    std::string out, err;
};

class Desktop : public test_support::ScriptDir {
protected:
    Desktop() : ScriptDir("fishfarm-desktop-") {}

    GameRun Game(const std::string& environment, const std::string& args) {
        const fs::path err = dir / ("stderr" + std::to_string(runs++) + ".txt");
        const std::string command = environment + " " + FISHFARM_BINARY + " " + args + " 2>" + err.string();
        const test_support::CommandRun done = test_support::RunCommand(command);
        GameRun run{done.exitCode, done.out, ""};
        std::ifstream in(err);
        std::ostringstream text;
        text << in.rdbuf();
        run.err = text.str();
        return run;
    }
    int runs = 0;
};

// A PNG's width and height, from its header.
std::pair<int, int> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (std::string(reinterpret_cast<char*>(header + 1), 3) != "PNG") return {0, 0};
    auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    return {word(16), word(20)};
}

}  // namespace

TEST_F(Desktop, WithoutADisplayTheGameSaysSoAndStopsWithCodeTwoAndHeadlessStillPlays) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    const GameRun windowed = Game(noDisplay, "--seconds 1 --data-dir " + (dir / "a").string());
    EXPECT_EQ(windowed.exitCode, 2);
    EXPECT_EQ(windowed.err, "fishfarm: no display found: set DISPLAY or WAYLAND_DISPLAY, or run with --headless\n");
    EXPECT_EQ(windowed.out, "");
    EXPECT_FALSE(fs::exists(dir / "a" / "settings.db"));  // nothing was started

    const GameRun headless = Game(noDisplay, "--headless --seconds 1 --data-dir " + (dir / "b").string());
    EXPECT_EQ(headless.exitCode, 0) << headless.err;

    // A display that is named but not there: an error and no game drawn where nobody sees it.
    const GameRun gone = Game("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4321",
                              "--seconds 1 --data-dir " + (dir / "c").string());
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("[E] Cannot open the game window: the display cannot be reached (DISPLAY=:4321"),
              std::string::npos)
        << gone.err;
    EXPECT_NE(gone.out.find("\"frames\":0"), std::string::npos) << gone.out;
}

TEST_F(Desktop, ThePicturesFolderIsTheDesktopsOwnElseTheDataFolder) {
    const fs::path home = dir / "home";
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                       << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(PicturesFolder(dir / "data"), home / "Bilder");
    setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);
    EXPECT_EQ(PicturesFolder(dir / "data"), dir / "pictures");
    setenv("XDG_PICTURES_DIR", "relative/pictures", 1);  // ignored, as the XDG rules say
    EXPECT_EQ(PicturesFolder(dir / "data"), home / "Bilder");
    fs::remove(home / ".config" / "user-dirs.dirs");
    EXPECT_EQ(PicturesFolder(dir / "data"), dir / "data");

    // Named by date and time; a second shot in the same second gets a number.
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 0;
    t.tm_mday = 4;
    t.tm_hour = 17;
    t.tm_min = 2;
    t.tm_sec = 9;
    EXPECT_EQ(ScreenshotFile(dir, t), dir / "fishfarm-2024-01-04-170209.png");
    std::ofstream(dir / "fishfarm-2024-01-04-170209.png") << "taken";
    EXPECT_EQ(ScreenshotFile(dir, t), dir / "fishfarm-2024-01-04-170209-2.png");
}

TEST_F(Desktop, F12SavesTheFrameShownAsAPngAndAFolderThatCannotBeWrittenGetsAnErrorLine) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path pictures = dir / "pictures";
    const std::string script =
        Script("frames 5\nkey down F12\nframes 1\nkey up F12\nframes 2\nlog\n").string();
    const GameRun shot = Game(WINDOWED + std::string("XDG_PICTURES_DIR=") + pictures.string(),
                              "--size 180x320 --dt 0.1 --data-dir " + (dir / "a").string() + " --script " + script);
    ASSERT_EQ(shot.exitCode, 0) << shot.err;
    std::smatch saved;
    ASSERT_TRUE(std::regex_search(shot.out, saved, std::regex("Screenshot saved to ([^\"]*fishfarm-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\\.png)")))
        << shot.out;
    EXPECT_EQ(fs::path(saved[1].str()).parent_path(), pictures);
    EXPECT_EQ(PngSize(saved[1].str()), (std::pair{180, 320}));

    // A pictures folder under a file cannot be made: an error line, and play goes on.
    std::ofstream(dir / "a-file") << "not a folder";
    const std::string later = Script("frames 5\nkey down F12\nframes 1\nkey up F12\nframes 5\nstate\n").string();
    const GameRun refused = Game(WINDOWED + std::string("XDG_PICTURES_DIR=") + (dir / "a-file" / "pictures").string(),
                                 "--size 180x320 --dt 0.1 --data-dir " + (dir / "b").string() + " --script " + later);
    EXPECT_EQ(refused.exitCode, 0) << refused.err;
    EXPECT_NE(refused.err.find("[E] Cannot save the screenshot: the folder " + (dir / "a-file" / "pictures").string()),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.out.find("{\"state\":"), std::string::npos);  // the frames after it were played
}
