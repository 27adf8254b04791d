#pragma once
// The display the game draws on: its size in pixels and the settings the game asks of it.
// The window (or a headless run) reports the size; everyone else reads it.
namespace eng {

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 960;

    // Pixels; a headless run keeps the 540 x 960 default unless told otherwise.
    static int Width();
    static int Height();
    // Sizes below one pixel are raised to one, so nothing ever divides by zero.
    static void SetSize(int width, int height);

    // 0: no vertical sync; n > 0: wait for every n-th display refresh. Negative reads as 0.
    static void SetVSyncCount(int count);
    static int VSyncCount();
    // Seconds of idleness before the device may dim; -1 keeps the screen awake.
    static void SetSleepTimeout(int seconds);
    static int SleepTimeout();
    static bool FullScreen();
    static void SetFullScreen(bool on);
};

}  // namespace eng
