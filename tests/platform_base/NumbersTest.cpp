/*
 * Pins down the text that the number formatters produce and the input that the parsers accept.
 * Most tests walk a table of values, while one sends random bit patterns through formatting and
 * parsing and compares the bits. The parsers return an optional, so rejected input gives an empty
 * result that cannot be mistaken for zero. The last test repeats a few checks under a locale with
 * a decimal comma, where the results must stay the same.
 */
#include "platform/base/Numbers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <locale>
#include <random>
#include <string>

namespace {

using eng::FormatFixed;
using eng::FormatFloat;
using eng::FormatInt;
using eng::ParseDouble;
using eng::ParseFloat;
using eng::ParseInt;

TEST(NumbersTest, FormatIntCoversTheWholeRange) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatInt(1234567), "1234567");  // no digit grouping
  // The minimum has no positive counterpart in long long, so a formatter that negated first would
  // overflow here.
  EXPECT_EQ(FormatInt(std::numeric_limits<long long>::min()), "-9223372036854775808");
  EXPECT_EQ(FormatInt(std::numeric_limits<long long>::max()), "9223372036854775807");
}

TEST(NumbersTest, FormatFloatGivesTheShortestForm) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case c : {Case{1.5, "1.5"}, Case{2.0, "2"}, Case{-0.25, "-0.25"}, Case{0.1, "0.1"}, Case{0.0, "0"},
                       Case{1234567.0, "1234567"}, Case{1e21, "1e+21"}, Case{1e-7, "1e-07"}}) {
    EXPECT_EQ(FormatFloat(c.value), c.text) << c.value;
  }
  // A float keeps its own shortest form instead of the widened double's.
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(-3.75f), "-3.75");
  // Widening keeps the rounding error of the float, and as a double that value takes 17 digits to
  // tell it from its neighbours.
  EXPECT_EQ(FormatFloat(static_cast<double>(0.1f)), "0.10000000149011612");
}

TEST(NumbersTest, FormattedDoublesAndFloatsReadBackExactly) {
  // The fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937_64 bits(1);
  int checked = 0;
  while (checked < 5000) {
    // Random bits instead of random values spread the checks over the whole exponent range and
    // both signs. Infinities and NaNs also turn up, and are skipped without being counted.
    const double value = std::bit_cast<double>(bits());
    if (!std::isfinite(value)) continue;
    const auto back = ParseDouble(FormatFloat(value));
    ASSERT_TRUE(back.has_value()) << FormatFloat(value);
    // Comparing bits also catches a lost sign on zero, which == would accept.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value)) << FormatFloat(value);
    const float single = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    if (std::isfinite(single)) {
      const auto singleBack = ParseFloat(FormatFloat(single));
      ASSERT_TRUE(singleBack.has_value()) << FormatFloat(single);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(*singleBack), std::bit_cast<std::uint32_t>(single));
    }
    ++checked;
  }
}

TEST(NumbersTest, FormatFixedRoundsToTheGivenDecimals) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // A negative count must work too: 0.5 with -3 decimals gives "0", without a point.
  for (const Case c : {Case{1.5, 2, "1.50"}, Case{3.14159, 2, "3.14"}, Case{2.675, 1, "2.7"}, Case{-2.345, 1, "-2.3"},
                       Case{1234567.891, 0, "1234568"}, Case{0.5, -3, "0"}, Case{-7.0, 3, "-7.000"}, Case{1e20, 1, "100000000000000000000.0"}}) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  }
  // The largest double, about 1.8e308, has 309 digits before the point; the point and two decimals
  // add 3, so the text is 312 characters long.
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::max(), 2).size(), 309u + 3u);
}

TEST(NumbersTest, ParseIntTakesOnlyAWholeDecimalInt) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // The rows cover both ends of the int range and the first value beyond each. One sign is
  // allowed, and leading zeros do not mean octal.
  const Case cases[] = {
      {"0", 0}, {"42", 42}, {"-7", -7}, {"+7", 7}, {"007", 7},
      {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt}, {"1.5", std::nullopt}, {"1e3", std::nullopt},
      {"0x10", std::nullopt}, {"+-1", std::nullopt}, {"-+1", std::nullopt}, {"++1", std::nullopt},
      {"-", std::nullopt}, {"+", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
      {"1,000", std::nullopt}, {"\xef\xbc\x91", std::nullopt} /* full-width one */,
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumbersTest, ParseFloatAndDoubleTakeOnlyAWholeFiniteNumber) {
  struct Case {
    const char* text;
    std::optional<double> value;  // the same for both readers where given
  };
  const Case cases[] = {
      {"1.5", 1.5}, {"-0.25", -0.25}, {"+2", 2.0}, {"+2.5", 2.5}, {"3", 3.0}, {"1e3", 1000.0},
      {"1E-2", 0.01}, {".5", 0.5}, {"-0", -0.0}, {"", std::nullopt}, {" 1", std::nullopt},
      {"1 ", std::nullopt}, {"1,5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
      {"-inf", std::nullopt}, {"1.5f", std::nullopt}, {"0x1p3", std::nullopt}, {"1e", std::nullopt},
      {"+-1", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto single = ParseFloat(c.text);
    const auto wide = ParseDouble(c.text);
    if (c.value) {
      ASSERT_TRUE(single.has_value()) << c.text;
      ASSERT_TRUE(wide.has_value()) << c.text;
      EXPECT_EQ(*single, static_cast<float>(*c.value)) << c.text;
      EXPECT_EQ(*wide, *c.value) << c.text;
      // -0.0 equals 0.0, so only the sign bit shows whether "-0" kept its minus.
      EXPECT_EQ(std::signbit(*wide), std::signbit(*c.value)) << c.text;
    } else {
      EXPECT_FALSE(single.has_value()) << '"' << c.text << '"';
      EXPECT_FALSE(wide.has_value()) << '"' << c.text << '"';
    }
  }
  EXPECT_EQ(ParseFloat("0.1"), 0.1f);
  EXPECT_EQ(ParseDouble("0.1"), 0.1);
  // Too big for a float but fine for a double.
  EXPECT_FALSE(ParseFloat("1e39").has_value());
  EXPECT_EQ(ParseDouble("1e39"), 1e39);
  // A value beyond the double range gives an empty result, not infinity.
  EXPECT_FALSE(ParseDouble("1e400").has_value());
}

// Switches the whole process (C and C++ locales) to one that writes "1,5", so a parser or
// formatter that follows the locale shows up. Makes the locale in a temporary folder with
// localedef when the machine has none installed; that needs no root.
class CommaLocaleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A null name only queries the locale. The result is copied because later setlocale calls may
    // overwrite it.
    savedC = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_ALL, name) != nullptr) {
        active = name;
        break;
      }
    }
    if (active.empty()) MakeLocale();
    if (active.empty()) GTEST_SKIP() << "no locale with a decimal comma is installed or can be generated here";
    // The calls above changed only the C locale; this also sets the C++ one, which new streams
    // pick up.
    std::locale::global(std::locale(active));
    char text[16];
    // Prints through the C library to prove that the comma is in effect; otherwise the test could
    // pass without testing anything.
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    if (std::string(text) != "1,5") GTEST_SKIP() << "locale " << active << " does not use a decimal comma";
  }

  void TearDown() override {
    // Setting the classic C++ locale resets the C locale too, so the saved C name has to be
    // restored after it. This also runs when SetUp skipped the test.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, savedC.c_str());
    if (!generatedDir.empty()) {
      unsetenv("LOCPATH");
      std::filesystem::remove_all(generatedDir);
    }
  }

private:
  // Builds a German locale and points LOCPATH, where glibc looks for locales, at its folder. Each
  // early return leaves active empty, which SetUp turns into a skip.
  void MakeLocale() {
    if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "fishfarm-locale-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    // Recorded before localedef runs, so TearDown removes the folder even if that command fails.
    generatedDir = pattern;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (generatedDir / "de_DE.UTF-8").string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", generatedDir.c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) active = "de_DE.UTF-8";
  }

  std::string savedC;
  std::string active;
  std::filesystem::path generatedDir;
};

TEST_F(CommaLocaleTest, NumbersStillUseAPoint) {
  EXPECT_EQ(FormatFloat(1.5), "1.5");
  EXPECT_EQ(FormatFloat(-0.25f), "-0.25");
  EXPECT_EQ(FormatFixed(1234.5, 2), "1234.50");
  EXPECT_EQ(FormatInt(1234567), "1234567");
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(ParseDouble("-0.25"), -0.25);
  EXPECT_EQ(ParseInt("1234567"), 1234567);
  // A German reader would take these as one and a half and as 1234 with a grouping point; both
  // must be rejected.
  EXPECT_FALSE(ParseFloat("1,5").has_value());
  EXPECT_FALSE(ParseInt("1.234").has_value());
}

}  // namespace
