#pragma once
// Frame timing of the running engine.
#include <cstdint>

namespace eng {

class Time {
public:
    static constexpr float FIXED_DELTA_TIME = 0.02f;

    // Scaled seconds of this frame; inside a fixed step it reads as the fixed step.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled seconds since the engine started (at the current frame).
    static double TimeSinceStart();
    static double UnscaledTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
    static bool InFixedStep();
};

}  // namespace eng
