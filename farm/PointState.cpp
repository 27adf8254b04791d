/*
 * Maps each state to a string literal, so the returned view stays valid for the whole program.
 */
#include "farm/PointState.h"

std::string_view EnumName(PointState state) {
    switch (state) {
        case PointState::Empty: return "Empty";
        case PointState::SmallFish: return "SmallFish";
        case PointState::BigFish: return "BigFish";
        case PointState::Pass: return "Pass";
    }
    return "";
}
