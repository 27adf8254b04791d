#pragma once
// The scenario driver's `walk X Z`: a finger on the HUD's joystick steers the character
// towards the world point (X, Z) until it is within 0.5 of it or 10 s have passed, then
// lets go and prints where the character ended up. Also the player part of `state`.
#include <nlohmann/json.hpp>

class ScenarioDriver;

void AddPlayerWalkCommand(ScenarioDriver& driver);

// {"state", "position", "slow", "fishpond", "point"}, or null while no character exists.
nlohmann::json PlayerStateJson();
