#pragma once

// Registers the game's template component types by name.
void RegisterGameComponents();
