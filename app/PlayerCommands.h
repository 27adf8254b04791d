#pragma once
// The scenario driver's player commands: the pointer, keys, taps on UI elements, queries of
// scene objects and screenshots — what a person at the screen can do and see.
#include <functional>
#include <string>

class ScenarioDriver;

// `screenshot` saves the frame shown; headless runs have none and report an error.
void AddPlayerCommands(ScenarioDriver& driver, std::function<bool(const std::string& file)> screenshot);
