// fishfarm: the fish farm game, in a window or headless.
#include "app/Bot.h"
#include "app/ContentRoot.h"
#include "app/FarmCommands.h"
#include "app/GamepadActions.h"
#include "app/Options.h"
#include "app/PlayerCommands.h"
#include "app/PlayerWalkCommand.h"
#include "app/RecordAndReplay.h"
#include "app/Registration.h"
#include "app/SaveStartup.h"
#include "app/ScenarioDriver.h"
#include "app/StartScene.h"
#include "app/WindowedRun.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/Random.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/Window.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iostream>
#include <optional>

namespace {

// Printed by --version and also passed to the tape before the start scene is built.
constexpr const char* GAME_VERSION = "0.1.0";

// A negative limit is switched off. Because this is asked before a step, a limit of 0 frames ends
// the run without stepping at all.
bool EndReached(const Options& o, long long frames) {
    if (o.frames >= 0 && frames >= o.frames) return true;
    // The small slack absorbs rounding: at 0.9999999999 s a limit of 1 s counts as reached, where
    // a bare comparison would run one frame more.
    if (o.seconds >= 0 && eng::Time::TimeSinceStart() + 1e-9 >= o.seconds) return true;
    return false;
}

// Steps the engine as fast as it can, with no waiting between frames. `driver`, `bot` and `tap`
// may each be null.
int RunHeadless(eng::Engine& engine, const Options& options, ScenarioDriver* driver, Bot* bot, FrameTap* tap) {
    long long frames = 0;
    while (!engine.QuitRequested()) {
        // The driver goes before the end check, so with a limit of 10 frames it is called an
        // eleventh time, after the tenth step, before the loop ends.
        if (driver && !driver->BeforeFrame()) break;
        if (bot && bot->Finished()) break;
        if (EndReached(options, frames)) break;
        if (tap && tap->Finished()) break;
        // Game time per frame is the dt option, however long the step really takes.
        const float seconds = static_cast<float>(options.dt);
        engine.Step(tap ? tap->BeforeStep(seconds) : seconds);
        if (tap) tap->AfterStep();
        ++frames;
    }
    // With both a bot and a script, the bot's exit code is the one that counts.
    if (bot) return bot->ExitCode();
    return driver ? driver->ExitCode() : 0;
}

}  // namespace

// Returns 2 when the options, the display, the tape or the script cannot be used, and 1 when the
// layer table or the start scene fails to load. These early returns, like help and version, print
// no summary line.
int main(int argc, char** argv) {
    std::string error;
    const std::optional<Options> parsed = ParseOptions(argc, argv, error);
    if (!parsed) {
        std::cerr << "fishfarm: " << error << "\n";
        return 2;
    }
    const Options& options = *parsed;
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "fishfarm " << GAME_VERSION << "\n";
        return 0;
    }
    // Headless runs need no display and skip the question. It is asked before the data folder or
    // the log is touched.
    if (const auto missing = options.headless ? std::nullopt : eng::Window::MissingDisplay()) {
        std::cerr << "fishfarm: " << *missing << "\n";
        return 2;
    }
    // Declared before the engine, so it is destroyed after it.
    RecordAndReplay tape;
    if (!tape.Prepare(options, error)) {
        std::cerr << "fishfarm: " << error << "\n";
        return 2;
    }

    // Counts every error line of the run, the start-up's too, for the summary.
    eng::LogCapture errors;
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    eng::Log::OpenFile(options.dataDir / "fishfarm.log");
    // The folder's lock outlives the engine, which closes the store when it goes.
    std::optional<SaveStartup> save;
    // The engine comes first: the store, the content root and the tables are its services.
    eng::Engine engine;
    // A replay opens its own store and leaves `save` empty, so no SaveStartup is made for the data
    // folder.
    if (!tape.Replaying()) {
        save.emplace(options.dataDir);
    } else if (!tape.OpenReplayStore(options, error)) {
        std::cerr << "fishfarm: " << error << "\n";
        return 2;
    }
    // Seeded before the start scene is built, so random draws made while building it follow the
    // seed too.
    if (options.seed) eng::Random::Seed(*options.seed);

    // The order matters: the root must be set before resources are loaded, and the components
    // registered before the scene's templates are built from them.
    eng::Resources::SetRoot(FindContentRoot());
    if (!eng::Resources::LoadLayerTable()) return 1;
    RegisterAllComponents();

    std::optional<ScenarioDriver> driver;
    if (!options.script.empty()) {
        driver.emplace(std::cout);
        // Headless passes an empty function, as there is no window to picture. The explicit
        // std::function type gives both branches of the choice a common type.
        AddPlayerCommands(*driver, options.headless ? std::function<bool(const std::string&)>{}
                                                    : [](const std::string& file) { return SaveScreenshot(file); });
        AddFarmCommands(*driver);
        AddPlayerWalkCommand(*driver);
        if (options.script == "-") {
            driver->ReadFrom(std::cin);
        } else if (!driver->LoadFile(options.script, error)) {
            std::cerr << "fishfarm: " << error << "\n";
            return 2;
        }
    }

    int exitCode = 0;
    {
        SaveStartup::RetryEachFrame(engine);
        // This block ends before the function does, so the gamepad actions and the bot are
        // destroyed while the driver and the engine still exist.
        GamepadActions gamepad;
        tape.BeforeStart(options, GAME_VERSION, driver ? &*driver : nullptr);
        if (!BuildStartScene(tape.Scene(options))) return 1;
        std::optional<Bot> bot;
        if (options.bot) {
            bot.emplace(std::cout, options.seconds);
            bot->Start();
        }
        if (options.headless) {
            exitCode = RunHeadless(engine, options, driver ? &*driver : nullptr, bot ? &*bot : nullptr, tape.Tap());
        } else {
            exitCode = RunWindow(engine, options, driver ? &*driver : nullptr, bot ? &*bot : nullptr, &tape);
        }
        // The code is read again after End, so it replaces the one the loop returned.
        if (bot) {
            bot->End();
            exitCode = bot->ExitCode();
        }
        // The tape has the last word on the exit code. It finishes before the lines are counted,
        // so errors it logs here are in the summary.
        exitCode = tape.Finish(exitCode, std::cout);
        std::size_t errorLines = 0;
        for (const auto& line : errors.Lines())
            if (line.level == eng::LogLevel::Error) ++errorLines;
        // One JSON object on a single line, nested under "summary" so that a reader of stdout can
        // pick it out by that key. Warnings are not part of the "errors" figure.
        nlohmann::json summary{{"summary",
                                {{"frames", eng::Time::FrameCount()},
                                 {"seconds", eng::Time::TimeSinceStart()},
                                 {"errors", errorLines},
                                 {"exit", exitCode}}}};
        std::cout << summary.dump() << std::endl;
    }
    return exitCode;
}
