#pragma once
// The named easing shapes of tweens. Each maps normalised time (0 at the start, 1 at the
// end) to normalised progress; back and elastic shapes overshoot on the way.
#include <cstdint>

namespace eng {

enum class Ease : std::int32_t {
    Linear = 0,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// What a tween uses when the caller sets no easing.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Progress of `ease` at normalised time t: exactly 0 at t <= 0 and exactly 1 at t >= 1,
// so every tween starts and lands on its values whatever the shape.
float EaseValue(Ease ease, float t);

}  // namespace eng
