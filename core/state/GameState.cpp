/*
 * Gives the names of the two state enumerations as text. They differ for a value outside the
 * enumeration: a game state yields its number, a battle state an empty string.
 */
#include "core/state/GameState.h"

#include <string>

std::string_view EnumName(GameState state) {
    switch (state) {
        case GameState::None: return "None";
        case GameState::Loading: return "Loading";
        case GameState::Main: return "Main";
        case GameState::Battle: return "Battle";
        case GameState::GameOver: return "GameOver";
    }
    // An out-of-range value has no name; its number stands in for it.
    static thread_local std::string number;
    // The view returned points into this per-thread buffer, so the next unnamed value on the same
    // thread overwrites it; copy the text to keep it.
    number = std::to_string(static_cast<std::int32_t>(state));
    return number;
}

std::string_view EnumName(BattleState state) {
    switch (state) {
        case BattleState::Wait: return "Wait";
        case BattleState::Game: return "Game";
        case BattleState::Pause: return "Pause";
        case BattleState::WaitRevive: return "WaitRevive";
        case BattleState::GameOver: return "GameOver";
    }
    return "";
}
