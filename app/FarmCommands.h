#pragma once
// The scenario driver's `state` command: one JSON object with what the farm holds now.
#include <nlohmann/json.hpp>

class ScenarioDriver;
namespace eng {
class Button;
}

void AddFarmCommands(ScenarioDriver& driver);

// The action button the HUD offers now: the one grown to its full size ("Scatter", "Feed",
// "Catch"), or nullptr while none is (a tap shrinks it away at once).
const char* OfferedAction();
// That button itself, or nullptr.
eng::Button* OfferedButton();

// {"UnlockPlaneNum", "tiles", "markers" (shown ones), "ponds"}: the farm part of `state`.
nlohmann::json FarmState();

// What `state` prints: {"farm", "player", "bag", "shops", "boat", "sales", "paused"}.
nlohmann::json GameState();

// In a window: asks the renderer to count, every frame, the farmer's pixels that show (see
// eng::Renderer::CountPixelsOf); `state` reports their share as "player": {"visible": ...}.
void CountFarmerPixels();
