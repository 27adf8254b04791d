#pragma once

#include <cstdint>

namespace eng {

// The game's one random source (a std::mt19937). Seeded from std::random_device on first
// use unless Seed is called, so a headless run with a fixed seed repeats exactly.
// Main thread only.
class Random {
public:
  static void Seed(std::uint32_t seed);
  // An int in [min, max); min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max] (both ends included); min when they are equal. A reversed range
  // gives a value between the two.
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float Value();
};

}  // namespace eng
