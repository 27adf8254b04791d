/*
 * Runs the game in a window, one frame per turn of the loop, and saves frames as PNG files. Each
 * turn handles window events first, then steps the engine, takes the pictures that are due, shows
 * the frame and waits. The time the pacer returns becomes the length of the next step unless a
 * fixed frame time is set. Window, GL context and sound are held by locals whose order of
 * declaration decides the order of shutdown. SaveScreenshot finds the renderer through the engine,
 * so scripts can call it without a reference to the loop.
 */
#include "app/WindowedRun.h"

#include "app/FrameTap.h"
#include "app/ScreenshotKey.h"
#include "platform/audio/AudioOutput.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Time.h"
#include "platform/window/FramePacer.h"
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

int RunWindowed(eng::Engine& engine, const WindowedRunSettings& settings, const std::function<bool()>& perFrame) {
    eng::WindowSettings windowSettings;
    windowSettings.width = settings.width;
    windowSettings.height = settings.height;
    windowSettings.gamepads = settings.gamepads;
    eng::WindowFailure failure = eng::WindowFailure::None;
    auto window = eng::Window::Open(windowSettings, &failure);
    if (!window) return failure == eng::WindowFailure::NoDisplay ? 2 : 1;

    eng::Renderer& renderer = engine.Service<eng::Renderer>();
    if (!renderer.AttachGl()) return 1;
    // The context goes with the window, so the renderer lets go of it first, also when a
    // frame throws.
    struct ReleaseFirst {
        eng::Renderer& renderer;
        ~ReleaseFirst() { renderer.ReleaseGl(); }
    } releaseFirst{renderer};

    eng::AudioOutput& audio = engine.Service<eng::AudioOutput>();
    audio.Open();  // false: no device, already said once
    // Locals are destroyed in reverse order: the sound closes, then the renderer releases GL, then
    // the window goes. Keep these guards declared after the window.
    struct CloseAudio {
        eng::AudioOutput& audio;
        ~CloseAudio() { audio.Close(); }
    } closeAudio{audio};

    struct Shot {
        double time;
        std::string file;
        bool taken = false;
    };
    std::vector<Shot> shots;
    for (const auto& [time, file] : settings.screenshots) shots.push_back({time, file});

    eng::FramePacer pacer(settings.pacing);
    // Worked out anew for each wait, so a changed VSync count or display rate takes effect on the
    // next frame.
    auto period = [&] {
        return eng::FramePacer::TargetPeriod(settings.fps, eng::Screen::VSyncCount(), window->DisplayRate());
    };
    // No frame has been timed yet, so the first step uses the target period.
    double frameSeconds = period();
    bool hadFocus = false;
    for (;;) {
        if (!window->PumpEvents()) break;
        window->ApplyScreenSettings();
        // Only a focus the window had and lost counts (a window never focused pauses nothing).
        const bool focused = SDL_GetKeyboardFocus() != nullptr;
        // Fires once per loss: on the next turn hadFocus is false as well.
        if (hadFocus && !focused && settings.onFocusLost) settings.onFocusLost();
        hadFocus = focused;
        if (perFrame && !perFrame()) break;

        // Checked before BeforeStep, so a finished tap is not asked for another step.
        if (settings.tap && settings.tap->Finished()) break;
        // Draws the frame in the render phase.
        const auto seconds = static_cast<float>(settings.frameTime > 0 ? settings.frameTime : frameSeconds);
        engine.Step(settings.tap ? settings.tap->BeforeStep(seconds) : seconds);
        if (settings.tap) settings.tap->AfterStep();
        const double now = eng::Time::TimeSinceStart();
        // Runs after the step, so the frame is already drawn. The list needs no order, and two
        // shots due by the same frame are both taken from it.
        for (Shot& shot : shots) {
            if (shot.taken || now < shot.time) continue;
            SaveScreenshot(shot.file);  // a failure is logged; it is not tried again
            shot.taken = true;
        }
        // F12: the picture of this frame, as the scheduled shots take it.
        if (eng::Input::GetKeyDown("F12")) SaveKeyScreenshot(settings.screenshotFolder);
        window->ShowFrame(renderer);

        if (engine.QuitRequested()) break;
        // The end checks come after ShowFrame, so the last frame is still pictured and shown. A
        // limit of 0 therefore ends the run after one frame, not before it.
        if (settings.endSeconds >= 0 && now >= settings.endSeconds) break;
        if (settings.endFrames >= 0 && static_cast<long long>(eng::Time::FrameCount()) >= settings.endFrames) break;
        // A pace above 0 from the tap replaces the target period for this wait; 0 leaves the usual
        // one.
        const double pace = settings.tap ? settings.tap->NextFramePace() : 0;
        frameSeconds = pacer.Pace(pace > 0 ? pace : period());
    }
    for (const Shot& shot : shots)
        if (!shot.taken)
            eng::Log::Warning("Screenshot " + shot.file + " at " + std::to_string(shot.time) +
                              " s not taken: the run ended before then");
    return 0;
}

bool SaveScreenshot(const std::string& file) {
    // Exists is asked first because this can be called with no engine; a missing service is
    // handled like a missing window.
    eng::Renderer* renderer = eng::Engine::Exists() ? eng::Engine::Get().FindService<eng::Renderer>() : nullptr;
    if (!renderer || !renderer->GlReady()) {
        eng::Log::Error("Cannot save screenshot " + file + ": there is no game window");
        return false;
    }
    auto frame = renderer->ReadFrame();
    if (!frame) {
        eng::Log::Error("Cannot save screenshot " + file + ": no frame has been drawn yet");
        return false;
    }
    const std::filesystem::path path(file);
    // A bare name such as "shot.png" has no parent to create. An error here is not reported on its
    // own, since SavePng then fails and gives the reason.
    if (path.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
    }
    if (!frame->SavePng(path)) return false;  // SavePng says why
    eng::Log::Info("Screenshot saved to " + file);
    return true;
}
