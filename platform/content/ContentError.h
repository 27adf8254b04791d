#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// A fault in packaged content (a template, a table, a layout): the message names the
// file and the object path.
class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace eng
