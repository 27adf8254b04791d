/*
 * Turns a boat state into its enumerator's name, and any other value into an empty string.
 */
#include "fish/BoatState.h"

std::string_view EnumName(BoatState state) {
    switch (state) {
        case BoatState::AtBerth: return "AtBerth";
        case BoatState::SailingOut: return "SailingOut";
        case BoatState::Unloading: return "Unloading";
        case BoatState::SailingIn: return "SailingIn";
    }
    return "";
}
