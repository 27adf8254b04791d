#pragma once
// The scenario driver's `walk X Z`: a finger on the HUD's joystick steers the character
// towards the world point (X, Z) until it is within 0.5 of it or 10 s have passed, then
// lets go and prints where the character ended up. Also the player part of `state`.
#include "platform/scene/Math.h"

#include <nlohmann/json.hpp>

#include <optional>

class ScenarioDriver;

// How far a steering finger is dragged from where it went down: well past the dead zone.
inline constexpr float JOYSTICK_DRAG_PIXELS = 150.0f;

void AddPlayerWalkCommand(ScenarioDriver& driver);

// Where a steering finger goes down: the lower middle of the HUD's joystick area, clear of
// the buttons; none while the HUD's joystick is not open.
std::optional<eng::Vec2> JoystickPressPoint();

// {"state", "position", "slow", "fishpond", "point"}, or null while no character exists.
nlohmann::json PlayerStateJson();
