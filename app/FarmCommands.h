#pragma once
// The scenario driver's `state` command: one JSON object with what the farm holds now.
#include <nlohmann/json.hpp>

class ScenarioDriver;

void AddFarmCommands(ScenarioDriver& driver);

// {"UnlockPlaneNum", "tiles", "markers" (shown ones), "ponds"}: the farm part of `state`.
nlohmann::json FarmState();
