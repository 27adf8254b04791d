/*
 * Keeps the display size and the game's display settings in one record that belongs to the current
 * engine, and reads and writes it through static calls. Setters only store values here; nothing in
 * them touches a window.
 */
#include "platform/input/Screen.h"

#include "platform/scene/Engine.h"

#include <algorithm>

namespace eng {

namespace {
// The display of the engine's world: a fresh engine starts at the defaults.
struct Display {
    int width = Screen::DEFAULT_WIDTH;
    int height = Screen::DEFAULT_HEIGHT;
    int vsync = 1;
    int sleepTimeout = 0;
    bool fullScreen = false;
};
Display& TheDisplay() { return Engine::Get().Service<Display>(); }
}  // namespace

int Screen::Width() { return TheDisplay().width; }
int Screen::Height() { return TheDisplay().height; }

void Screen::SetSize(int width, int height) {
    // Each side is clamped separately, so SetSize(0, 720) stores 1 x 720.
    TheDisplay().width = std::max(1, width);
    TheDisplay().height = std::max(1, height);
}

void Screen::SetVSyncCount(int count) { TheDisplay().vsync = std::max(0, count); }
int Screen::VSyncCount() { return TheDisplay().vsync; }
// Not clamped, unlike the vsync count, because -1 has a meaning here.
void Screen::SetSleepTimeout(int seconds) { TheDisplay().sleepTimeout = seconds; }
int Screen::SleepTimeout() { return TheDisplay().sleepTimeout; }
bool Screen::FullScreen() { return TheDisplay().fullScreen; }
void Screen::SetFullScreen(bool on) { TheDisplay().fullScreen = on; }

}  // namespace eng
