/*
 * Cuts a name at each dash into fields once, on construction, and parses a field as a number when
 * asked. Empty fields keep their place, so "3--4" has three fields and even an empty name has one.
 */
#include "farm/NameFields.h"

#include "platform/base/Numbers.h"

#include <algorithm>

NameFields::NameFields(std::string_view name) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = name.find('-', start);
        fields.emplace_back(name.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
}

std::string NameFields::Text(std::size_t index) const { return index < fields.size() ? fields[index] : std::string(); }

std::optional<int> NameFields::Int(std::size_t index) const {
    if (index >= fields.size()) return std::nullopt;
    const std::string& text = fields[index];
    // Only plain digits: signs, blanks and hex are authoring mistakes here.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return eng::ParseInt(text);
}

std::string NameFields::Problem(std::size_t index) const {
    if (index >= fields.size()) return "field " + std::to_string(index) + " is missing";
    // Asking Int keeps the message in agreement with the parse, including digit strings that
    // ParseInt may reject.
    if (Int(index)) return {};
    return "field " + std::to_string(index) + " \"" + fields[index] + "\" is not a decimal integer";
}
