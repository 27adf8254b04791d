/*
 * Maps each player state to its enumerator's spelling; a value outside the six listed gives an
 * empty string view.
 */
#include "player/PlayerState.h"

std::string_view EnumName(PlayerState state) {
    switch (state) {
        case PlayerState::Idle: return "Idle";
        case PlayerState::Move: return "Move";
        case PlayerState::Scatter: return "Scatter";
        case PlayerState::Feed: return "Feed";
        case PlayerState::CatchFish: return "CatchFish";
        case PlayerState::WaitFish: return "WaitFish";
    }
    return "";
}
