#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context, portrait by default and
// resizable. Its event pump feeds eng::Input (pointer, keys and gamepad), reports size
// changes to eng::Screen, toggles full screen on F11 and notices when the player closes it.
// It also carries out what the game asks of eng::Screen (vertical sync, screen sleep, full
// screen).
#include "platform/window/GamepadTranslator.h"
#include "platform/window/InputTranslator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace eng {

class Renderer;

struct WindowSettings {
    int width = 540;
    int height = 960;
    std::string title = "Fish Farm";
    bool resizable = true;
    bool gamepads = true;  // take gamepads as they are plugged in
};

// Why a window could not be opened: no display named at all, or anything else (a display that
// cannot be reached, no OpenGL 3.3).
enum class WindowFailure : std::int32_t { None = 0, NoDisplay = 1, Other = 2 };

class Window {
public:
    // The window with its context current; none (with an error line) when there is no
    // display or the driver has no OpenGL 3.3 core (`failure` says which, when given).
    // Unless SDL_VIDEODRIVER names a driver, only a real desktop (X11 or Wayland) will do:
    // SDL would otherwise fall back to drawing off screen, a window nobody sees.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, WindowFailure* failure = nullptr);
    // The message for a machine with no display to open a window on, none when there is one
    // to try (DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names a driver).
    static std::optional<std::string> MissingDisplay();
    static constexpr const char* NO_DISPLAY = "no display found: set DISPLAY or WAYLAND_DISPLAY, or run with --headless";
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every waiting event. False once the window has been asked to close.
    bool PumpEvents();
    bool CloseRequested() const { return closeRequested; }
    // Brings vertical sync, screen sleep and full screen in line with eng::Screen.
    void ApplyScreenSettings();
    void SwapBuffers();
    // Puts the renderer's last frame on screen. A driver that draws in software does its
    // drawing when the frame is shown; where the renderer shows frames late, the frame drawn
    // before is put on screen instead and this one handed to the driver's threads, which draw
    // it while the game works out the next one (the picture then trails the game by one step).
    void ShowFrame(Renderer& renderer);

    int PixelWidth() const { return pixelWidth; }
    int PixelHeight() const { return pixelHeight; }
    // Refresh rate of the display the window is on, 0 when unknown.
    int DisplayRate() const;
    // The window system the window lives in ("x11", "wayland", "offscreen", ...).
    std::string SystemName() const;
    bool IsFullScreen() const { return fullScreen; }

private:
    Window() = default;
    void RefreshSize();

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    InputTranslator input;
    GamepadTranslator gamepad;
    int pixelWidth = 0, pixelHeight = 0;
    bool closeRequested = false;
    bool fullScreen = false;
    int windowedWidth = 0, windowedHeight = 0;  // the size to go back to after full screen
    int appliedVSync = -1;
    int appliedSleep = -2;
    bool frameWaiting = false;  // drawn and handed to the driver, not yet on screen
};

}  // namespace eng
