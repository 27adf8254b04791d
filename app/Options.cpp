/*
 * Turns the argument list into an Options value and holds the help text. ParseOptions goes through
 * argv once, left to right, and checks values as it reads them. Then it tests the combinations
 * that only the whole command line can show. The first problem ends the parse: `error` gets the
 * message and the caller gets no Options. An option given twice keeps its last value, except that
 * screenshots add up.
 */
#include "app/Options.h"

#include "platform/base/DataDir.h"
#include "platform/base/Numbers.h"

#include <algorithm>
#include <string_view>

// The raw string is printed as it stands, line breaks and indentation included, and must not
// contain a closing parenthesis followed by a double quote, which would end it. ParseOptions does
// not read it, so a new option or limit has to be written in both places.
std::string UsageText() {
    return R"(Usage: fishfarm [options]
Runs the fish farm in a window, or with --headless without one.

  --headless             run with no window (needs --seconds, --frames, --script, --bot or --replay)
  --data-dir DIR         where the save store and the log live (default: the XDG data directory)
  --seed N               seed of the random source (runs with the same seed and script repeat exactly)
  --script FILE          run the scenario commands in FILE (the run ends when the script ends);
                         - reads them from standard input as they arrive
  --bot                  the autoplayer plays, through the joystick and the HUD's buttons, until
                         the farm is bought (or --seconds are up); a line of figures every
                         minute of game time, a summary at the end; exit code 3 when it gets stuck
  --scene PATH           start scene under content/ (default Scene/Main; previews use others)
  --seconds S            end after S seconds of game time
  --frames N             end after N frames
  --dt S                 game time of every frame in seconds (headless default 1/60; windowed
                         runs use the real frame time unless it is given)
  --fps N                windowed frame rate (default: the display's rate, or 60)
  --size WxH             window size in pixels (default 540x960)
  --screenshot S:FILE    windowed: save the frame shown at S seconds of game time as a PNG (repeatable)
  --record FILE          write everything that reaches the game (inputs, frame times, the seed,
                         the store it starts from) to FILE, to replay the run exactly
  --replay FILE          play a recording back, headless or in a window, to the same end (it
                         plays on a store of its own: in memory, or an empty --data-dir)
  --help                 this text
  --version              the game's version
)";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options options;
    // Set before the loop so that --data-dir can replace it; dataDirGiven then tells a chosen
    // folder from this default.
    options.dataDir = eng::DefaultDataDir();
    std::vector<std::string> given;  // the options named, for those a replay takes from its recording
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only option names get here: a value is consumed together with its option, so a file that
        // happens to be called "--seed" does not count as one.
        given.emplace_back(arg);
        // Takes the next argument and moves `i` onto it, so the loop's own step goes on to the
        // next option. With "--fps 30 --bot", `i` moves from "--fps" to "30" here and the loop
        // then reads "--bot".
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // Returns nullopt so that a branch can set the message and leave in one statement. "--fps
        // 0" gives: --fps: "0" is not a frame rate from 1 to 1000.
        auto bad = [&](const std::string& v, const char* what) {
            error = std::string(arg) + ": \"" + v + "\" is not " + what;
            return std::nullopt;
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            if (v->empty()) return bad(*v, "a folder");
            options.dataDir = *v;
            options.dataDirGiven = true;
        } else if (arg == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            auto n = eng::ParseDouble(*v);
            // The cast to a whole number and back finds fractions: 7.5 becomes 7, differs from 7.5
            // and is refused. The upper limit is the largest value the 32-bit seed can hold.
            if (!n || *n < 0 || *n > 4294967295.0 || *n != static_cast<double>(static_cast<long long>(*n)))
                return bad(*v, "a whole number from 0 to 4294967295");
            options.seed = static_cast<std::uint32_t>(*n);
        } else if (arg == "--script") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            options.script = *v;
        } else if (arg == "--bot") {
            options.bot = true;
        } else if (arg == "--scene") {
            auto v = value("a resource path");
            if (!v) return std::nullopt;
            options.scene = *v;
        } else if (arg == "--seconds") {
            auto v = value("a number of seconds");
            if (!v) return std::nullopt;
            auto n = eng::ParseDouble(*v);
            // 0 is a real limit here; the default of -1 is what stands for no limit, so a negative
            // value must not get through.
            if (!n || *n < 0) return bad(*v, "a number of seconds (0 or more)");
            options.seconds = *n;
        } else if (arg == "--frames") {
            auto v = value("a number of frames");
            if (!v) return std::nullopt;
            auto n = eng::ParseInt(*v);
            if (!n || *n < 0) return bad(*v, "a number of frames (0 or more)");
            options.frames = *n;
        } else if (arg == "--dt") {
            auto v = value("a frame time in seconds");
            if (!v) return std::nullopt;
            auto n = eng::ParseDouble(*v);
            // A step of 0 is refused because game time would stand still and --seconds would never
            // be reached.
            if (!n || *n <= 0 || *n > 0.25) return bad(*v, "a frame time in seconds (above 0, at most 0.25)");
            options.dt = *n;
            options.dtGiven = true;
        } else if (arg == "--fps") {
            auto v = value("a frame rate");
            if (!v) return std::nullopt;
            auto n = eng::ParseInt(*v);
            if (!n || *n < 1 || *n > 1000) return bad(*v, "a frame rate from 1 to 1000");
            options.fps = *n;
        } else if (arg == "--size") {
            auto v = value("a size WxH");
            if (!v) return std::nullopt;
            // For "540x960" the x is at index 3: the width is read from the three characters
            // before it, the height from index 4 on.
            const auto x = v->find('x');
            // 0 for a side that is missing or no number, refused below like any too small;
            // GCC 12 at -Os then sees no optional read unset.
            const int w = x == std::string::npos ? 0 : eng::ParseInt(v->substr(0, x)).value_or(0);
            const int h = x == std::string::npos ? 0 : eng::ParseInt(v->substr(x + 1)).value_or(0);
            if (w < 64 || h < 64 || w > 8192 || h > 8192) return bad(*v, "a size like 540x960");
            options.width = w;
            options.height = h;
        } else if (arg == "--screenshot") {
            auto v = value("SECONDS:FILE.png");
            if (!v) return std::nullopt;
            const auto colon = v->find(':');
            // Splits at the first colon, so the file name may hold more of them. "2.5:a.png" gives
            // 2.5 and "a.png"; "2:" is refused because nothing follows the colon. Without a colon
            // `t` is empty, and the test below stops before it uses the position.
            auto t = colon == std::string::npos ? std::nullopt : eng::ParseDouble(v->substr(0, colon));
            if (!t || *t < 0 || colon + 1 >= v->size()) return bad(*v, "SECONDS:FILE.png");
            options.screenshots.emplace_back(*t, v->substr(colon + 1));
        } else if (arg == "--record" || arg == "--replay") {
            auto v = value("a file");
            if (!v) return std::nullopt;
            if (v->empty()) return bad(*v, "a file");
            (arg == "--record" ? options.record : options.replay) = *v;
        } else {
            error = "unknown option " + std::string(arg) + " (see --help)";
            return std::nullopt;
        }
    }
    // Tests the names given, not the values in `options`, because "--size 540x960" leaves the same
    // values as no --size at all. The message names the first clash in the order of this list, not
    // of the command line. --headless, --data-dir and --screenshot stay allowed.
    if (!options.replay.empty()) {
        for (const char* taken : {"--record", "--script", "--bot", "--seed", "--scene", "--seconds", "--frames", "--dt",
                                  "--fps", "--size"})
            if (std::find(given.begin(), given.end(), taken) != given.end()) {
                error = std::string("--replay plays the recording as it was made: it takes no ") + taken;
                return std::nullopt;
            }
    }
    if (options.bot && !options.script.empty()) {
        error = "--bot and --script both play the game: give one of them";
        return std::nullopt;
    }
    // With no window to close, a headless run needs something that ends it. Negative seconds and
    // frames mean that no limit was given; --help and --version are exempt, so "--headless --help"
    // passes.
    if (options.headless && !options.help && !options.version && options.seconds < 0 && options.frames < 0 &&
        options.script.empty() && !options.bot && options.replay.empty()) {
        error = "--headless needs --seconds, --frames, --script or --bot to know when to end";
        return std::nullopt;
    }
    return options;
}
