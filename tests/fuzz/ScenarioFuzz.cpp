// Any script through the scenario driver with every real command, against the running game:
// a bad line must end as a JSON error line, never as a crash. Each script gets a few frames.
#include "app/FarmCommands.h"
#include "app/PlayerCommands.h"
#include "app/PlayerWalkCommand.h"
#include "app/ScenarioDriver.h"
#include "tests/fuzz/FuzzContent.h"
#include "tests/fuzz/FuzzGame.h"

#include <deque>
#include <memory>
#include <ostream>
#include <utility>

namespace {

// Enough for a tap and a few waits; a long wait or walk is cut off, not waited out (the
// commands are what is fuzzed here, and every frame of the whole game costs).
constexpr int MAX_FRAMES = 4;
// A walk cut off goes on steering (and reporting to its driver) for up to 10 s of game time,
// so a driver is kept this many frames after its script; the game's own driver lives to the end.
constexpr long long KEEP_FRAMES = 700;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzGame& game = fuzzing::FuzzGame::Get();
    static std::ostream nowhere(nullptr);  // the JSON is still made, only not shown
    static std::deque<std::pair<std::unique_ptr<ScenarioDriver>, long long>> finished;
    static long long frames = 0;

    auto driver = std::make_unique<ScenarioDriver>(nowhere);
    AddPlayerCommands(*driver, {});
    AddFarmCommands(*driver);
    AddPlayerWalkCommand(*driver);
    driver->LoadText(fuzzing::Text(data, size));
    int stepped = 0;
    for (; stepped < MAX_FRAMES && driver->BeforeFrame(); ++stepped) game.Step();
    if (stepped == 0) {
        game.Step();  // every script lets time pass, so kept drivers retire
        stepped = 1;
    }
    frames += stepped;

    finished.emplace_back(std::move(driver), frames);
    while (finished.front().second + KEEP_FRAMES <= frames) finished.pop_front();
    return 0;
}
