#pragma once
// The command line of the game.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::filesystem::path dataDir;
    bool dataDirGiven = false;
    std::optional<std::uint32_t> seed;
    std::filesystem::path script;
    bool bot = false;          // the autoplayer plays
    std::string scene = "Scene/Main";  // the start scene: a list of root templates
    double seconds = -1;       // end after this much game time
    long long frames = -1;     // end after this many frames
    double dt = 1.0 / 60.0;    // headless frame time
    bool dtGiven = false;      // --dt given: windowed runs step that game time every frame too
    int fps = 0;               // windowed pacing, 0: the display's rate or 60
    int width = 540;
    int height = 960;
    std::vector<std::pair<double, std::string>> screenshots;
    std::filesystem::path record;  // --record: write the run's inputs here
    std::filesystem::path replay;  // --replay: play this recording back
};

// Parses argv; on a bad argument returns none and sets `error` to a message naming it.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
std::string UsageText();
