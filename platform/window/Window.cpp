/*
 * Opens an SDL window with its OpenGL context and runs it from frame to frame. Open goes from
 * display check to SDL, window, context and version check, each step needing the one before, and
 * fills in the sizes and settings before handing the window out. PumpEvents then routes events to
 * the two translators, while ApplyScreenSettings compares what Screen asks for with what was last
 * applied and acts on the differences. Both end up in RefreshSize when the size changes, which
 * keeps the translator, Screen and the presenting code on the same pixel size.
 */
#include "platform/window/Window.h"

#include "platform/base/Log.h"
#include "platform/input/Screen.h"
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace eng {

namespace {

constexpr int GL_MAJOR = 3;
constexpr int GL_MINOR = 3;

// A variable set to an empty text counts as not set, so DISPLAY="" alone still means no display.
bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::optional<std::string> Window::MissingDisplay() {
    if (EnvironmentSet("SDL_VIDEODRIVER") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"))
        return std::nullopt;
    return std::string(NO_DISPLAY);
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, WindowFailure* failure) {
    auto fail = [failure](WindowFailure why) {
        if (failure) *failure = why;
        return nullptr;
    };
    // Cleared first, so a caller that reuses the variable does not see an earlier failure after a
    // success.
    if (failure) *failure = WindowFailure::None;
    if (const auto missing = MissingDisplay()) {
        Log::Error("Cannot open the game window: " + *missing);
        return fail(WindowFailure::NoDisplay);
    }
    // Touches arrive as finger events; mouse clicks must not turn into touches as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A display that is named but cannot be reached must not end in an invisible window.
    if (!EnvironmentSet("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        Log::Error(std::string("Cannot open the game window: the display cannot be reached (DISPLAY=") +
                   (display ? display : "") + ", WAYLAND_DISPLAY=" + (wayland ? wayland : "") + ": " + SDL_GetError() +
                   ")");
        return fail(WindowFailure::Other);
    }
    // From here on a failed return destroys w, and the destructor undoes what was reached,
    // including the SDL start above. Before this line there is nothing to undo.
    std::unique_ptr<Window> w(new Window());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, GL_MAJOR);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, GL_MINOR);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into buffers of its own; the window's small depth buffer only marks
    // the pixels the edge pass blends on the way to the screen.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A width or height of 0 or less is raised to 1.
    w->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!w->window) {
        Log::Error(std::string("Cannot open the game window: ") + SDL_GetError());
        return fail(WindowFailure::Other);
    }
    w->context = SDL_GL_CreateContext(w->window);
    if (!w->context) {
        Log::Error(std::string("Cannot create an OpenGL 3.3 core context for the game window: ") + SDL_GetError());
        return fail(WindowFailure::Other);
    }
    SDL_GL_MakeCurrent(w->window, static_cast<SDL_GLContext>(w->context));
    // Needs the current context. The version is major times ten plus minor: 3.3 reads as 33 and
    // passes, 3.2 reads as 32 and is refused.
    const int version = epoxy_gl_version();
    if (version < GL_MAJOR * 10 + GL_MINOR) {
        Log::Error("Cannot draw the game: the OpenGL driver offers version " + std::to_string(version / 10) + "." +
                   std::to_string(version % 10) + ", the game needs 3.3");
        return fail(WindowFailure::Other);
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("Window open with OpenGL ") + std::to_string(version / 10) + "." +
              std::to_string(version % 10) + " on " + (renderer ? renderer : "an unknown renderer"));
    w->RefreshSize();
    // appliedVSync starts at -1 and appliedSleep at -2, so a first vertical-sync count of 0 or a
    // first sleep setting of -1 still differs and is applied.
    w->ApplyScreenSettings();
    if (settings.gamepads) w->gamepad.Open();
    return w;
}

// The context goes before its window, and both before the video subsystem. Null checks cover a
// window that was only partly opened. The gamepad member is destroyed after this body and gives
// back its own subsystem.
Window::~Window() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The two sizes can differ: a 540 by 960 window may have 1080 by 1920 pixels. The translator gets
// both to convert positions; Screen gets pixels only.
void Window::RefreshSize() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &pixelWidth, &pixelHeight);
    input.SetSizes(ww, wh, pixelWidth, pixelHeight);
    Screen::SetSize(pixelWidth, pixelHeight);
}

int Window::DisplayRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

std::string Window::SystemName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "unknown";
}

bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // The loop still empties the queue after a close request. Nothing here clears the
                // flag, so later calls return false too.
                closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = true;
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshSize();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input.ReleaseAll();
                    gamepad.ReleaseAll();
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                gamepad.Handle(e);
                break;
            case SDL_KEYDOWN:
                // Only changes the request in Screen; the window itself switches at the next
                // ApplyScreenSettings. Key repeats are skipped, or holding F11 would flip it back
                // and forth.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) Screen::SetFullScreen(!Screen::FullScreen());
                input.Handle(e);
                break;
            default:
                input.Handle(e);
                break;
        }
    }
    // Moves folded during the loop go out now, so the game sees the last positions of this pump.
    input.Flush();
    gamepad.Flush();
    return !closeRequested;
}

void Window::ApplyScreenSettings() {
    const int vsync = Screen::VSyncCount();
    if (vsync != appliedVSync) {
        // Recorded before the attempt, so a refused setting is not tried again at every call. With
        // a count of 2, interval 2 is tried first, then 1, and the warning comes only when both
        // are refused.
        appliedVSync = vsync;
        if (SDL_GL_SetSwapInterval(vsync) != 0 && vsync > 1 && SDL_GL_SetSwapInterval(1) != 0)
            Log::Warning(std::string("Vertical sync cannot be set: ") + SDL_GetError());
    }
    const int sleep = Screen::SleepTimeout();
    if (sleep != appliedSleep) {
        appliedSleep = sleep;
        // -1 keeps the display awake while the game runs.
        if (sleep == -1) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    }
    if (Screen::FullScreen() != fullScreen) {
        const bool wanted = Screen::FullScreen();
        // Has to be read before the switch, since afterwards the window has the size of the
        // desktop.
        if (wanted) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
        if (SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
            fullScreen = wanted;
            // Not every desktop gives the window its old size back by itself.
            if (!wanted && windowedWidth > 0) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
            // Updates the sizes at once instead of waiting for the size event in the next pump.
            RefreshSize();
        } else {
            Log::Warning(std::string("Cannot switch full screen: ") + SDL_GetError());
            // Puts the request back to the real state, so the next call finds no difference and
            // does not try and warn again.
            Screen::SetFullScreen(fullScreen);
        }
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window); }

void Window::ShowFrame(Renderer& renderer) {
    if (!renderer.ShowsFramesLate()) {
        // A frame still waiting from late showing is given up here, since the newer one takes its
        // place.
        frameWaiting = false;
        renderer.PresentToWindow(pixelWidth, pixelHeight);
        SwapBuffers();
        return;
    }
    // The swap has to come before the new frame is drawn, or that would overwrite the waiting one.
    // The first late call shows nothing, the second shows frame 1 and draws frame 2, and so on.
    if (frameWaiting) SwapBuffers();
    renderer.PresentToWindow(pixelWidth, pixelHeight);
    glFlush();  // the driver's threads start on it now
    frameWaiting = true;
}

}  // namespace eng
