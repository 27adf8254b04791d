#pragma once
#include "app/Options.h"

namespace eng {
class Engine;
}
class Bot;
class RecordAndReplay;
class ScenarioDriver;

// Every template component type, engine and game.
void RegisterAllComponents();
// Runs the game in a window (or fails with a clear line when there is none), played by the
// scenario driver or the autoplayer when given, recorded or replayed when `tape` says so.
int RunWindow(eng::Engine& engine, const Options& options, ScenarioDriver* driver, Bot* bot = nullptr,
              RecordAndReplay* tape = nullptr);
