#pragma once
#include "app/Options.h"

namespace eng {
class Engine;
}
class ScenarioDriver;

// Every template component type, engine and game.
void RegisterAllComponents();
// Runs the game in a window (or fails with a clear line when there is none).
int RunWindow(eng::Engine& engine, const Options& options, ScenarioDriver* driver);
