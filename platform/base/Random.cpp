#include "platform/base/Random.h"

#include <algorithm>
#include <random>

namespace eng {

namespace {

struct RandomState {
  std::mt19937 engine;
  bool seeded = false;
};

RandomState& State() {
  static RandomState state;
  return state;
}

std::mt19937& Engine() {
  RandomState& state = State();
  if (!state.seeded) {
    std::random_device device;
    state.engine.seed(device());
    state.seeded = true;
  }
  return state.engine;
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
  RandomState& state = State();
  state.engine.seed(seed);
  state.seeded = true;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> distribution(min, max - 1);
  return distribution(Engine());
}

float Random::Value() {
  // One 32-bit draw mapped onto [0, 1] with both ends reachable; computed in double so
  // the mapping is the same on every machine.
  const double unit = static_cast<double>(Engine()()) / static_cast<double>(std::mt19937::max());
  return static_cast<float>(unit);
}

float Random::Range(float min, float max) {
  if (min == max) return min;
  const double t = Value();
  const double value = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * t;
  // Rounding to float may step just past an end; keep the promise of a closed range.
  return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

}  // namespace eng
