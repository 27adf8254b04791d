/*
 * Converts numbers with to_chars and from_chars, which ignore the locale. The public functions are
 * thin wrappers over two templates, one for parsing and one for the shortest text; FormatFixed
 * sizes its own buffer.
 */
#include "platform/base/Numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <type_traits>

namespace eng {

namespace {

// from_chars takes a '-' but not a '+'; strip one '+' that is followed by a digit or point.
std::string_view WithoutPlus(std::string_view text) {
  // "+5" becomes "5", but "+-5" is left alone for from_chars to refuse; stripped, it would pass as
  // -5.
  if (text.size() >= 2 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  return text;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
  text = WithoutPlus(text);
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // Both checks matter: "12abc" parses as 12 without an error but stops at the "a".
  if (error != std::errc() || ptr != end) return std::nullopt;
  if constexpr (std::is_floating_point_v<T>) {
    // from_chars itself accepts "inf" and "nan".
    if (!std::isfinite(value)) return std::nullopt;
  }
  return value;
}

template <typename T>
std::string FormatShortest(T value) {
  // Ample: the longest shortest-form double takes 24 characters and a long long 20.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string FormatInt(long long value) { return FormatShortest(value); }
std::string FormatFloat(double value) { return FormatShortest(value); }
std::string FormatFloat(float value) { return FormatShortest(value); }

std::string FormatFixed(double value, int decimals) {
  // Must come before the size cast, where a negative count would wrap to a huge one.
  if (decimals < 0) decimals = 0;
  // Room for the integer digits of the largest double, the sign and the point.
  std::string buffer(static_cast<std::size_t>(decimals) + 330, '\0');
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  buffer.resize(static_cast<std::size_t>(result.ptr - buffer.data()));
  return buffer;
}

std::optional<int> ParseInt(std::string_view text) { return ParseWhole<int>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseWhole<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return ParseWhole<double>(text); }

}  // namespace eng
