// The fields of a farm object's name on any text: they always join back into the name, and a
// field is either a decimal integer or has a problem to report, never both or neither.
#include "farm/NameFields.h"
#include "tests/fuzz/FuzzContent.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = fuzzing::Text(data, size);
    const NameFields fields(name);
    if (fields.Count() == 0) std::abort();
    std::string joined;
    for (std::size_t i = 0; i <= fields.Count(); ++i) {
        const bool integer = fields.Int(i).has_value();
        if (integer == !fields.Problem(i).empty()) std::abort();
        if (i < fields.Count()) {
            if (i > 0) joined += '-';
            joined += fields.Text(i);
        } else if (!fields.Text(i).empty()) {
            std::abort();
        }
    }
    if (joined != name) std::abort();
    return 0;
}
