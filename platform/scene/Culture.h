#pragma once

namespace eng {

// Makes the process use "." as the decimal point for every C and C++ number conversion,
// whatever the machine's language ("en-US" number conventions).
void UseInvariantNumberCulture();

}  // namespace eng
