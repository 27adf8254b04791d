#pragma once
// Plays scenario commands against a game running in the test's own engine, a frame at a
// time, as `fishfarm --script` does: walks, taps and keys go through the player's own inputs.
// `perFrame` runs after every frame, to look at what the frame did.
#include "app/PlayerCommands.h"
#include "app/PlayerWalkCommand.h"
#include "app/ScenarioDriver.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace drivengame {

inline ::testing::AssertionResult Play(eng::Engine& engine, const std::string& script, float frameTime,
                                       const std::function<void()>& perFrame = {}) {
    std::ostringstream out;
    ScenarioDriver driver(out);
    AddPlayerCommands(driver, {});
    AddPlayerWalkCommand(driver);
    driver.LoadText(script);
    while (driver.BeforeFrame()) {
        engine.Step(frameTime);
        if (perFrame) perFrame();
    }
    if (driver.ExitCode() != 0) return ::testing::AssertionFailure() << script << "\n" << out.str();
    return ::testing::AssertionSuccess();
}

}  // namespace drivengame
