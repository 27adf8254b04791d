/*
 * Gives a pond state's enumerator name as text; a value outside the enum gives an empty view.
 */
#include "farm/FishpondState.h"

std::string_view EnumName(FishpondState state) {
    switch (state) {
        case FishpondState::Empty: return "Empty";
        case FishpondState::SmallFish: return "SmallFish";
        case FishpondState::BigFish: return "BigFish";
        case FishpondState::Pass: return "Pass";
    }
    return "";
}
