/*
 * Compares EaseValue with a table of known values for the listed easing shapes, at three inner
 * times and at both ends. The first test allows a small rounding error against the table, while
 * the second demands exact 0 and 1 at the ends and clamping beyond them. Both loop over the same
 * table, so a new shape is covered by adding one row.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::Ease;

// One row of the table; the name is there to label failures. Progress may leave the range 0 to 1:
// OutBack is at 1.0876975 halfway, so callers must not expect a bounded result.
struct Shape {
    Ease ease;
    const char* name;
    float quarter;  // progress at t = 0.25, 0.5, 0.75 on the standard curve
    float half;
    float threeQuarters;
};

// Reference values of the standard (Penner) curves, worked out independently of tweeny.
constexpr Shape SHAPES[] = {
    {Ease::Linear, "Linear", 0.2500000f, 0.5000000f, 0.7500000f},
    {Ease::InSine, "InSine", 0.0761205f, 0.2928932f, 0.6173166f},
    {Ease::OutSine, "OutSine", 0.3826834f, 0.7071068f, 0.9238795f},
    {Ease::InOutSine, "InOutSine", 0.1464466f, 0.5000000f, 0.8535534f},
    {Ease::InQuad, "InQuad", 0.0625000f, 0.2500000f, 0.5625000f},
    {Ease::OutQuad, "OutQuad", 0.4375000f, 0.7500000f, 0.9375000f},
    {Ease::InOutQuad, "InOutQuad", 0.1250000f, 0.5000000f, 0.8750000f},
    {Ease::InCubic, "InCubic", 0.0156250f, 0.1250000f, 0.4218750f},
    {Ease::OutCubic, "OutCubic", 0.5781250f, 0.8750000f, 0.9843750f},
    {Ease::InOutCubic, "InOutCubic", 0.0625000f, 0.5000000f, 0.9375000f},
    {Ease::InQuart, "InQuart", 0.0039062f, 0.0625000f, 0.3164062f},
    {Ease::OutQuart, "OutQuart", 0.6835938f, 0.9375000f, 0.9960938f},
    {Ease::InOutQuart, "InOutQuart", 0.0312500f, 0.5000000f, 0.9687500f},
    {Ease::InQuint, "InQuint", 0.0009766f, 0.0312500f, 0.2373047f},
    {Ease::OutQuint, "OutQuint", 0.7626953f, 0.9687500f, 0.9990234f},
    {Ease::InOutQuint, "InOutQuint", 0.0156250f, 0.5000000f, 0.9843750f},
    {Ease::InExpo, "InExpo", 0.0055243f, 0.0312500f, 0.1767767f},
    {Ease::OutExpo, "OutExpo", 0.8232233f, 0.9687500f, 0.9944757f},
    {Ease::InOutExpo, "InOutExpo", 0.0156250f, 0.5000000f, 0.9843750f},
    {Ease::InCirc, "InCirc", 0.0317542f, 0.1339746f, 0.3385622f},
    {Ease::OutCirc, "OutCirc", 0.6614378f, 0.8660254f, 0.9682458f},
    {Ease::InOutCirc, "InOutCirc", 0.0669873f, 0.5000000f, 0.9330127f},
    {Ease::InBack, "InBack", -0.0641366f, -0.0876975f, 0.1825903f},
    {Ease::OutBack, "OutBack", 0.8174097f, 1.0876975f, 1.0641366f},
    {Ease::InOutBack, "InOutBack", -0.0996818f, 0.5000000f, 1.0996818f},
    {Ease::InElastic, "InElastic", -0.0055243f, -0.0156250f, 0.0883883f},
    {Ease::OutElastic, "OutElastic", 0.9116117f, 1.0156250f, 1.0055243f},
    {Ease::InOutElastic, "InOutElastic", 0.0119694f, 0.5000000f, 0.9880306f},
    {Ease::InBounce, "InBounce", 0.0273438f, 0.2343750f, 0.5273438f},
    {Ease::OutBounce, "OutBounce", 0.4726562f, 0.7656250f, 0.9726562f},
    {Ease::InOutBounce, "InOutBounce", 0.1171875f, 0.5000000f, 0.8828125f},
};

TEST(Ease, EveryShapeMatchesTheStandardCurve) {
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        EXPECT_NEAR(eng::EaseValue(s.ease, 0.25f), s.quarter, 2e-5f);
        // One time alone would not tell the shapes apart: InQuint and InExpo are both 0.03125 here
        // and differ at a quarter, 0.0009766 against 0.0055243.
        EXPECT_NEAR(eng::EaseValue(s.ease, 0.5f), s.half, 2e-5f);
        EXPECT_NEAR(eng::EaseValue(s.ease, 0.75f), s.threeQuarters, 2e-5f);
    }
}

TEST(Ease, EveryShapeStartsAtZeroAndEndsAtOneExactly) {
    // Exponential shapes are a hair off 0 and 1 at the ends by formula; a tween must still
    // start and land exactly on its values. Times outside [0, 1] clamp.
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE(s.name);
        // Exact on purpose. InExpo is 2 to the power 10(t - 1), which gives about 0.00098 at t = 0
        // instead of 0.
        EXPECT_EQ(eng::EaseValue(s.ease, 0.0f), 0.0f);
        EXPECT_EQ(eng::EaseValue(s.ease, 1.0f), 1.0f);
        EXPECT_EQ(eng::EaseValue(s.ease, -0.5f), 0.0f);
        EXPECT_EQ(eng::EaseValue(s.ease, 1.5f), 1.0f);
        // NaN fails every ordered comparison, so a plain range clamp can let it through; it has to
        // read as the start.
        EXPECT_EQ(eng::EaseValue(s.ease, std::nanf("")), 0.0f);
        // Close to the ends the curve is close to its end values (no jump at the last step).
        EXPECT_NEAR(eng::EaseValue(s.ease, 0.9999f), 1.0f, 0.02f);
        // The tolerance is set by the steep shapes: OutCirc is already at about 0.0141 for t =
        // 0.0001.
        EXPECT_NEAR(eng::EaseValue(s.ease, 0.0001f), 0.0f, 0.02f);
    }
}

// A tween without SetEase follows this shape, so changing it alters the motion of those tweens.
TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(eng::DEFAULT_EASE, Ease::OutQuad); }

}  // namespace
