/*
 * Switches the process to the classic locale; streams already made keep theirs.
 */
#include "platform/scene/Culture.h"

#include <clocale>
#include <locale>

namespace eng {

void UseInvariantNumberCulture() {
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(std::locale::classic());
}

}  // namespace eng
