#pragma once
// The windowed game loop: opens the game window and the sound device, then steps the engine
// with real frame times, draws each frame and paces the loop (see eng::FramePacer) until it
// ends. A machine without a sound device plays silently (one warning line). F12 saves the
// frame shown as a PNG in the player's pictures folder.
#include "platform/scene/Engine.h"
#include "platform/window/FramePacer.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class FrameTap;

struct WindowedRunSettings {
    int width = 540, height = 960;
    int fps = 0;               // 0: the display's rate, or 60
    double endSeconds = -1;    // game time at which to end, -1 never
    long long endFrames = -1;  // frame count at which to end, -1 never
    std::vector<std::pair<double, std::string>> screenshots;  // game time (seconds) -> PNG file
    std::function<void()> onFocusLost;  // the window stopped having the keyboard focus
    // Above 0: the game time of every frame, however long the frame really took (recordings
    // and tests that must play the same on a slow machine); 0: the real frame time.
    double frameTime = 0;
    eng::FramePacer::Timing pacing = eng::FramePacer::Timing::Real();
    FrameTap* tap = nullptr;           // a recording or a replay, called around every step
    bool gamepads = true;              // take gamepads as they are plugged in
    std::filesystem::path screenshotFolder;  // where F12 saves when there is no pictures folder
};

// Opens the window, then steps the engine with real frame times until the window closes, the
// engine asks to quit, an end condition is met or perFrame returns false. perFrame runs before
// each Engine::Step and may call SaveScreenshot. Each screenshot is taken after the first frame
// whose game time has reached its time. Returns the process exit code: 0 normally, 1 when the
// window or its GL context cannot be made (with an error line), 2 when there is no display.
int RunWindowed(eng::Engine& engine, const WindowedRunSettings& settings, const std::function<bool()>& perFrame);

// Saves the frame last shown as a PNG (windowed only); false with an error line otherwise.
bool SaveScreenshot(const std::string& file);
