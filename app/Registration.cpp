/*
 * Registers the component types, and turns the options and the optional driver, bot and tape into
 * settings and callbacks for one windowed run. A callback given to the run asks the bot and then
 * the driver whether to go on. When the run returns, its own code, the bot's or the driver's
 * becomes the exit code.
 */
#include "app/Registration.h"

#include "app/Bot.h"
#include "app/FarmCommands.h"
#include "app/RecordAndReplay.h"
#include "app/ScenarioDriver.h"
#include "app/WindowedRun.h"
#include "core/GameComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/fx/FxComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "ui/PauseWindow.h"

#include <tuple>

void RegisterAllComponents() {
    eng::RegisterPhysicsComponents();
    eng::RegisterFxComponents();
    eng::RegisterAnimationComponents();
    eng::RegisterUiComponents();
    eng::RegisterRenderComponents();
    RegisterGameComponents();
}

int RunWindow(eng::Engine& engine, const Options& options, ScenarioDriver* driver, Bot* bot, RecordAndReplay* tape) {
    WindowedRunSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = options.fps;
    settings.endSeconds = options.seconds;
    settings.endFrames = options.frames;
    settings.screenshots = options.screenshots;
    settings.screenshotFolder = options.dataDir;
    FrameTap* tap = tape ? tape->Tap() : nullptr;
    settings.tap = tap;
    // The tape is tapped whether it records or replays, but a replay gets no focus handler here:
    // the recording supplies the focus losses.
    if (tape && tape->Replaying()) {
        // The recording says when the focus went; this window's focus and devices play no part.
        if (const auto size = tape->WindowSize()) std::tie(settings.width, settings.height) = *size;
        settings.gamepads = false;
    } else {
        // `tap` is captured as a plain pointer and may be null. It hears of the lost focus before
        // the game pauses.
        settings.onFocusLost = [tap] {
            if (tap) tap->FocusLost();
            PauseWindow::PauseGame();
        };
    }
    if (options.dtGiven) settings.frameTime = options.dt;
    const int code = RunWindowed(engine, settings, [driver, bot] {
        // A finished bot answers false before the driver is asked, so no further script line runs.
        if (bot && bot->Finished()) return false;
        if (driver) CountFarmerPixels();
        return !driver || driver->BeforeFrame();
    });
    // A failure of the window itself outranks the result of whoever played.
    if (code != 0) return code;
    if (bot) return bot->ExitCode();
    return driver ? driver->ExitCode() : 0;
}
