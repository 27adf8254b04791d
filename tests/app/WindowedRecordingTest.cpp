// A windowed session recorded as a player plays it, under an X server of the test's own: real
// mouse drags and key presses from the X server's test extension (the path a desk's mouse and
// keyboard take), the scenario driver's taps and walks, a catch, a sale, a pause by a lost focus
// and by Escape. Replayed headless, it ends with the same `state` and the same stored values.
#include "tests/render/XvfbDisplay.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/InteractiveGame.h"
#include "tests/support/ScriptDir.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <bit>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;
using nlohmann::json;
using test_support::InteractiveGame;

namespace {

// A window also reports how much of the farmer its last frame showed; a headless replay draws
// nothing, so that share is left out where the two are compared.
json WithoutVisibleShare(json state) {
    if (state.contains("player") && state["player"].is_object()) state["player"].erase("visible");
    return state;
}

constexpr int WIDTH = 270;
constexpr int HEIGHT = 480;

// The game's window on the test's X server, found by its title.
Window FindGameWindow(Display* x) {
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(x, children[i], &name) && name) {
            if (std::string(name) == "Fish Farm") found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

std::map<std::string, std::string> StoreRows(const fs::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, kind, typeof(value), value FROM settings", -1, &s, nullptr);
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            std::string value = std::to_string(sqlite3_column_int(s, 1)) + " " + type + " ";
            if (type == "real") value += std::to_string(std::bit_cast<std::uint64_t>(sqlite3_column_double(s, 3)));
            else if (type != "null") value += reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
            rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = value;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

class WindowedRecording : public test_support::ScriptDir {
protected:
    WindowedRecording() : ScriptDir("fishfarm-windowed-record-") {
        // The windowed game in the sanitizer build skips the leak check, as the render tests
        // do (Mesa and D-Bus keep memory to the end); the headless replays keep it.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }

    // The real pointer and keys, through the X server.
    void MouseTo(int x, int y) {
        XTestFakeMotionEvent(x11, -1, origin.first + x, origin.second + y, CurrentTime);
        XFlush(x11);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(x11, 1, down, CurrentTime);
        XFlush(x11);
    }
    void Key(KeySym key, bool down) {
        XTestFakeKeyEvent(x11, XKeysymToKeycode(x11, key), down, CurrentTime);
        XFlush(x11);
    }
    // Lets the game run frames and answers with its state; the X events of the meantime are
    // taken in by those frames.
    json Frames(InteractiveGame& game, int frames) {
        XSync(x11, False);
        game.Send("frames " + std::to_string(frames));
        const auto state = game.Ask("state");
        EXPECT_TRUE(state);
        return state ? (*state)["state"] : json();
    }

    // The recording replayed headless into `data`: its closing line (null when it printed none,
    // or did not exit with code 0).
    json ReplayHeadless(const fs::path& recording, const fs::path& data) {
        unsetenv("ASAN_OPTIONS");
        fs::create_directories(data);
        const std::string command = std::string(FISHFARM_BINARY) + " --headless --replay " + recording.string() +
                                    " --data-dir " + data.string() + " 2>/dev/null";
        const test_support::CommandRun run = test_support::RunCommand(command);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        for (const json& line : test_support::JsonLines(run.out))
            if (line.contains("replay")) return line["replay"];
        ADD_FAILURE() << "no replay line in " << run.out;
        return nullptr;
    }

    XvfbDisplay display;
    Display* x11 = nullptr;
    std::pair<int, int> origin{0, 0};
};

}  // namespace

TEST_F(WindowedRecording, APlayedSessionWithRealDragsASaleAndPausesReplaysHeadlessToTheSameStateAndStore) {
    ASSERT_TRUE(display.Ready()) << display.Error();
    x11 = XOpenDisplay(display.Name().c_str());
    ASSERT_NE(x11, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(x11, &event, &error, &major, &minor));
    const fs::path recording = dir / "session.rec";
    const fs::path played = dir / "played";
    fs::create_directories(played);

    json last;
    {
        // A fixed game time a frame, so the session plays out the same on a slow machine.
        InteractiveGame game(std::vector<std::string>{"--size", std::to_string(WIDTH) + "x" + std::to_string(HEIGHT),
                                                      "--dt", "0.1", "--seed", "1", "--data-dir", played.string(),
                                                      "--record", recording.string()});
        const json start = Frames(game, 30);  // the HUD is open
        const Window window = FindGameWindow(x11);
        ASSERT_NE(window, 0u) << "no game window on " << display.Name();
        Window child = 0;
        XTranslateCoordinates(x11, window, DefaultRootWindow(x11), 0, 0, &origin.first, &origin.second, &child);
        XSetInputFocus(x11, window, RevertToParent, CurrentTime);

        // A real drag on the joystick: pressed low in the window, pulled right and held.
        MouseTo(WIDTH / 2, HEIGHT * 4 / 5);
        Button(true);
        Frames(game, 1);
        for (int step = 1; step <= 6; ++step) {
            MouseTo(WIDTH / 2 + 10 * step, HEIGHT * 4 / 5 - step);
            Frames(game, 1);
        }
        const json dragged = Frames(game, 10);
        Button(false);
        Frames(game, 2);
        EXPECT_GT(dragged["player"]["position"][0].get<float>(), start["player"]["position"][0].get<float>() + 1.0f)
            << "the real drag did not walk the farmer";

        // To the first pond, then whatever the HUD offers until the fish are caught.
        ASSERT_EQ((*game.Ask("walk -6 -20"))["walk"]["reached"], true);
        bool caught = false;
        for (int step = 0; step < 400 && !caught; ++step) {
            const json state = Frames(game, 1);
            caught = state["bag"]["Fish1"] == 6 && state["bag"]["flying"] == 0 && state["player"]["state"] == "Idle";
            if (state["player"]["offer"].is_string()) game.TapOffered(state["player"]["offer"]);
        }
        ASSERT_TRUE(caught) << "the first pond was never caught";

        // A pause by a lost focus, ended by a real Escape; then Escape twice.
        XSetInputFocus(x11, DefaultRootWindow(x11), RevertToParent, CurrentTime);
        EXPECT_EQ(Frames(game, 3)["paused"], true) << "a lost focus did not pause";
        XSetInputFocus(x11, window, RevertToParent, CurrentTime);
        Frames(game, 2);
        Key(XK_Escape, true);
        Key(XK_Escape, false);
        EXPECT_EQ(Frames(game, 3)["paused"], false);
        Key(XK_Escape, true);
        Key(XK_Escape, false);
        EXPECT_EQ(Frames(game, 3)["paused"], true);
        Key(XK_Escape, true);
        Key(XK_Escape, false);
        EXPECT_EQ(Frames(game, 3)["paused"], false);

        // Into the shop house: the sale pays 30 gold. (At a tenth of a second a frame the walk
        // steps past its last half unit; the house's door is wider than that.)
        for (const char* walk : {"walk -6 -24", "walk -2.5 -28"}) ASSERT_TRUE(game.Ask(walk)) << walk;
        json sales = json::object();
        for (int poll = 0; poll < 60 && sales.value("GoldEarned", 0) < 30; ++poll) sales = Frames(game, 5)["sales"];
        EXPECT_EQ(sales["GoldEarned"], 30);
        // A few game minutes in all.
        game.Send("wait 120");
        const auto end = game.Ask("state");
        ASSERT_TRUE(end);
        last = WithoutVisibleShare((*end)["state"]);
        game.EndInput();
        ASSERT_EQ(game.Wait(), 0);
    }
    XCloseDisplay(x11);
    x11 = nullptr;

    const fs::path replayed = dir / "replayed";
    const json replay = ReplayHeadless(recording, replayed);
    ASSERT_TRUE(replay.is_object());
    EXPECT_EQ(replay["matches"], true) << replay["differences"].dump();
    EXPECT_GT(replay["seconds"].get<double>(), 120.0);
    EXPECT_EQ(replay["state"], last);
    const auto rows = StoreRows(played / "settings.db");
    EXPECT_EQ(rows.at("GoldEarned"), "0 integer 30");
    EXPECT_EQ(StoreRows(replayed / "settings.db"), rows);
}

TEST_F(WindowedRecording, AWindowedRunOnTheRealFrameTimeReplaysHeadlessToTheSameState) {
    ASSERT_TRUE(display.Ready()) << display.Error();
    const fs::path recording = dir / "real-time.rec";
    const fs::path played = dir / "played";
    fs::create_directories(played);
    json last;
    {
        // No --dt: every frame takes the time it really took, however busy the machine is.
        InteractiveGame game(std::vector<std::string>{"--size", "180x320", "--data-dir", played.string(), "--record",
                                                      recording.string()});
        game.Send("frames 30");
        ASSERT_EQ((*game.Ask("walk -6 -20"))["walk"]["reached"], true);
        game.Send("pointer down 90 60");
        game.Send("pointer move 120 80");
        game.Send("frames 20");
        game.Send("pointer up");
        game.Send("frames 5");
        const auto end = game.Ask("state");
        ASSERT_TRUE(end);
        last = WithoutVisibleShare((*end)["state"]);
        game.EndInput();
        ASSERT_EQ(game.Wait(), 0);
    }
    const json replay = ReplayHeadless(recording, dir / "replayed");
    ASSERT_TRUE(replay.is_object());
    EXPECT_EQ(replay["matches"], true) << replay["differences"].dump();
    EXPECT_EQ(replay["state"], last);
}
