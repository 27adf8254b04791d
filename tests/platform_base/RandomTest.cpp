/*
 * Checks the engine's random source by properties of its results, such as limits, spread and
 * repeatability, rather than by fixed numbers. Random is used through static calls on shared
 * state, so a test that judges a run of draws sets the seed first, which makes a failure
 * repeatable. Draws serves the repeatability test; the other tests loop over one kind of draw and
 * compare each result with the limits it was asked for.
 */
#include "platform/base/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace {

using eng::Random;

// A mixed run of every kind of draw, so any of them breaking repeatability shows.
std::vector<double> Draws() {
  std::vector<double> values;
  for (int i = 0; i < 50; ++i) {
    // Ints and floats convert to double exactly, so two runs can be compared with plain equality.
    values.push_back(Random::Range(0, 1000));
    values.push_back(Random::Range(-5.0f, 5.0f));
    values.push_back(Random::Value());
  }
  return values;
}

TEST(RandomTest, SameSeedRepeatsTheSequenceAndAnotherSeedDoesNot) {
  Random::Seed(42);
  const std::vector<double> first = Draws();
  Random::Seed(42);
  EXPECT_EQ(Draws(), first);
  Random::Seed(43);
  EXPECT_NE(Draws(), first);
}

TEST(RandomTest, IntRangeIncludesMinExcludesMaxAndReachesEveryValue) {
  Random::Seed(7);
  struct Case {
    int min;
    int max;
  };
  for (const Case c : {Case{0, 3}, Case{-3, -1}, Case{10, 11}, Case{-2, 2}}) {
    std::set<int> seen;
    // The widest case has four values, so 2000 draws make missing one of them practically
    // impossible.
    for (int i = 0; i < 2000; ++i) {
      const int value = Random::Range(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.max);
      seen.insert(value);
    }
    // Counts distinct values: {-3, -1} may give -3 and -2, so two are expected.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
  }
}

TEST(RandomTest, IntRangeEmptyOrReversedGivesMin) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  // Here max - min does not fit in an int, so the order must be settled without subtracting as
  // int.
  EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, IntRangeOverTheWholeIntSpanStaysBelowMax) {
  Random::Seed(3);
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int value = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
    negative = negative || value < 0;
    positive = positive || value > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  Random::Seed(11);
  struct Case {
    float min;
    float max;
  };
  for (const Case c : {Case{1.0f, 2.0f}, Case{-0.5f, 0.5f}, Case{-1e30f, 1e30f}, Case{0.0f, 1e-6f}}) {
    // Each starts at the opposite end, so the first draw replaces both.
    float low = c.max;
    float high = c.min;
    for (int i = 0; i < 5000; ++i) {
      const float value = Random::Range(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LE(value, c.max);
      low = std::min(low, value);
      high = std::max(high, value);
    }
    // Spread over the range, not stuck at one end.
    const float span = c.max - c.min;
    // For {1, 2} some draw must fall below 1.1 and another above 1.9.
    EXPECT_LT(low, c.min + span * 0.1f);
    EXPECT_GT(high, c.max - span * 0.1f);
  }
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  const float reversed = Random::Range(3.0f, 1.0f);
  EXPECT_GE(reversed, 1.0f);
  EXPECT_LE(reversed, 3.0f);
}

TEST(RandomTest, ValueIsWithinZeroAndOneAndEvenlySpread) {
  Random::Seed(5);
  constexpr int DRAWS = 20000;
  double sum = 0;
  int buckets[10] = {};
  for (int i = 0; i < DRAWS; ++i) {
    const float value = Random::Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
    sum += value;
    // A value of exactly 1 would index bucket 10, so it is counted in the last one.
    ++buckets[std::min(9, static_cast<int>(value * 10))];
  }
  EXPECT_NEAR(sum / DRAWS, 0.5, 0.02);
  // Each bucket expects 2000 draws, give or take 400.
  for (int count : buckets) EXPECT_NEAR(count, DRAWS / 10, DRAWS / 50);
}

}  // namespace
