#include "app/Registration.h"

#include "app/Bot.h"
#include "app/FarmCommands.h"
#include "app/ScenarioDriver.h"
#include "app/WindowedRun.h"
#include "core/GameComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/fx/FxComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "ui/PauseWindow.h"

void RegisterAllComponents() {
    eng::RegisterPhysicsComponents();
    eng::RegisterFxComponents();
    eng::RegisterAnimationComponents();
    eng::RegisterUiComponents();
    eng::RegisterRenderComponents();
    RegisterGameComponents();
}

int RunWindow(eng::Engine& engine, const Options& options, ScenarioDriver* driver, Bot* bot) {
    WindowedRunSettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.fps = options.fps;
    settings.endSeconds = options.seconds;
    settings.endFrames = options.frames;
    settings.screenshots = options.screenshots;
    settings.onFocusLost = [] { PauseWindow::PauseGame(); };
    if (options.dtGiven) settings.frameTime = options.dt;
    const int code = RunWindowed(engine, settings, [driver, bot] {
        if (bot && bot->Finished()) return false;
        if (driver) CountFarmerPixels();
        return !driver || driver->BeforeFrame();
    });
    if (code != 0) return code;
    if (bot) return bot->ExitCode();
    return driver ? driver->ExitCode() : 0;
}
