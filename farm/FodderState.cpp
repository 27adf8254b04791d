/*
 * Maps a state to its enumerator's spelling; a value outside the four gives an empty string.
 */
#include "farm/FodderState.h"

std::string_view EnumName(FodderState state) {
    switch (state) {
        case FodderState::None: return "None";
        case FodderState::InSola: return "InSola";
        case FodderState::Float: return "Float";
        case FodderState::BeEaten: return "BeEaten";
    }
    return "";
}
