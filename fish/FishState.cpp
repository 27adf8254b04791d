/*
 * Maps each fish state to the spelling of its enumerator; a value outside the enum gives an empty
 * view.
 */
#include "fish/FishState.h"

std::string_view EnumName(FishState state) {
    switch (state) {
        case FishState::None: return "None";
        case FishState::Idle: return "Idle";
        case FishState::ComeUp: return "ComeUp";
        case FishState::Swim: return "Swim";
        case FishState::BigUp: return "BigUp";
        case FishState::FlyToBag: return "FlyToBag";
    }
    return "";
}
