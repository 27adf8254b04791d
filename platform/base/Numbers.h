#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Number text that reads the same on every machine: "." is the decimal point whatever the
// locale, no digit grouping. Parsers take the whole text (callers trim blanks), accept an
// optional leading '+' or '-', and refuse anything else: hex, trailing text, out-of-range
// values, "nan" and "inf".

std::string FormatInt(long long value);
// Shortest text that reads back as exactly the same value: "1.5", "2", "-0.25", "1e+21".
std::string FormatFloat(double value);
// Same for a float: FormatFloat(0.1f) is "0.1", not the double's "0.10000000149011612".
std::string FormatFloat(float value);
// Exactly `decimals` digits after the point (none when decimals <= 0): FormatFixed(1.5, 2) is "1.50".
std::string FormatFixed(double value, int decimals);

std::optional<int> ParseInt(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

}  // namespace eng
