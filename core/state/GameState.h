#pragma once
#include <cstdint>
#include <string_view>

// The screen-level state of the game; each has the window it opens on entry.
enum class GameState : std::int32_t { None = 0, Loading = 1, Main = 2, Battle = 3, GameOver = 4 };

// Whether play is running; only Wait and Game are ever taken.
enum class BattleState : std::int32_t { Wait = 0, Game = 1, Pause = 2, WaitRevive = 3, GameOver = 4 };

std::string_view EnumName(GameState state);
std::string_view EnumName(BattleState state);
