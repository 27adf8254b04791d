#pragma once
// The '-'-separated fields of a farm object's name ("3-4", "2-1-7-1", "Big-7-2-21_31"):
// the level carries coordinates, codes and prices in its object names.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NameFields {
public:
    explicit NameFields(std::string_view name);

    std::size_t Count() const { return fields.size(); }
    // The field's text; empty when there is no such field.
    std::string Text(std::size_t index) const;
    // The field as a decimal integer (digits only); none when it is missing or is not one.
    std::optional<int> Int(std::size_t index) const;
    // Why field `index` is not a decimal integer, for error lines; empty when it is one.
    std::string Problem(std::size_t index) const;

private:
    std::vector<std::string> fields;
};
