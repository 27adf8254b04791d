#include "platform/tween/CatmullRomPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using eng::CatmullRomPath;
using eng::Vec3;

float MinDistanceTo(const CatmullRomPath& path, Vec3 point, int steps) {
    float best = 1e9f;
    for (int i = 0; i <= steps; ++i)
        best = std::min(best, glm::distance(path.PointAt(static_cast<float>(i) / static_cast<float>(steps)), point));
    return best;
}

const std::vector<Vec3> ARC = {{0, 0, 0}, {2, 4, 1}, {6, 1, 5}, {7, -2, 9}};

TEST(CatmullRomPath, RunsFromTheFirstToTheLastPointThroughEveryPoint) {
    const CatmullRomPath path(ARC, 10);
    EXPECT_EQ(path.PointAt(0.0f), ARC.front());
    EXPECT_EQ(path.PointAt(1.0f), ARC.back());
    // Fractions outside [0, 1] (an overshooting easing) stay on the ends.
    EXPECT_EQ(path.PointAt(-0.2f), ARC.front());
    EXPECT_EQ(path.PointAt(1.3f), ARC.back());
    for (const Vec3& p : ARC) EXPECT_LT(MinDistanceTo(path, p, 4000), 0.01f);
    // Every point is one of the samples: 10 per segment, then the last point.
    ASSERT_EQ(path.Samples().size(), 3u * 10u + 1u);
    EXPECT_EQ(path.Samples()[10], ARC[1]);
    EXPECT_EQ(path.Samples()[20], ARC[2]);
}

TEST(CatmullRomPath, IsSmoothThroughItsPointsAndCurvesInAllThreeAxes) {
    const CatmullRomPath path(ARC, 50);
    // At the inner point the direction of travel just before and just after agree; a
    // straight-line route would turn sharply there (a right angle for these points).
    const float atPoint = [&] {
        float best = 0;
        float bestDistance = 1e9f;
        for (int i = 0; i <= 4000; ++i) {
            const float f = static_cast<float>(i) / 4000.0f;
            const float d = glm::distance(path.PointAt(f), ARC[1]);
            if (d < bestDistance) {
                bestDistance = d;
                best = f;
            }
        }
        return best;
    }();
    const Vec3 before = path.DirectionAt(atPoint - 0.011f);
    const Vec3 after = path.DirectionAt(atPoint + 0.001f);
    EXPECT_GT(glm::dot(before, after), 0.95f);

    // Halfway along the first segment the curve leaves the straight chord in y and z too.
    const Vec3 onCurve = path.Samples()[25];
    const Vec3 onChord = glm::mix(ARC[0], ARC[1], 0.5f);
    EXPECT_GT(glm::distance(onCurve, onChord), 0.1f);
}

TEST(CatmullRomPath, EqualFractionsCoverEqualDistances) {
    // Segments of 1, 2 and 3 units: by the curve's own parameter each takes the same share
    // of the time, so the pace would triple from the first to the last.
    const CatmullRomPath path({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {6, 0, 0}}, 10);
    const float length = path.Length();
    EXPECT_NEAR(length, 6.0f, 1e-4f);
    for (int i = 0; i < 10; ++i) {
        const float step =
            glm::distance(path.PointAt(static_cast<float>(i) / 10.0f), path.PointAt(static_cast<float>(i + 1) / 10.0f));
        EXPECT_NEAR(step, length / 10.0f, 1e-3f) << "step " << i;
    }
}

TEST(CatmullRomPath, DegeneratePaths) {
    const CatmullRomPath empty({}, 10);
    EXPECT_EQ(empty.PointAt(0.5f), Vec3(0.0f));
    EXPECT_EQ(empty.Length(), 0.0f);

    const CatmullRomPath single({{1, 2, 3}}, 10);
    EXPECT_EQ(single.PointAt(0.7f), Vec3(1, 2, 3));
    EXPECT_EQ(single.DirectionAt(0.7f), Vec3(0.0f));

    const CatmullRomPath still({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 10);
    EXPECT_LT(glm::distance(still.PointAt(0.5f), Vec3(1, 1, 1)), 1e-5f);
    EXPECT_LT(still.Length(), 1e-5f);

    // A resolution below one is read as one: a straight polyline through the points.
    const CatmullRomPath coarse({{0, 0, 0}, {4, 0, 0}}, 0);
    EXPECT_EQ(coarse.Samples().size(), 2u);
    EXPECT_EQ(coarse.PointAt(0.25f), Vec3(1, 0, 0));
    EXPECT_EQ(coarse.DirectionAt(0.5f), Vec3(1, 0, 0));
}

}  // namespace
