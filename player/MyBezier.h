#pragma once
// A smooth path through a list of points: a uniform Catmull-Rom spline sampled
// `baseCount` times per input point.
#include "platform/scene/Math.h"

#include <vector>

class MyBezier {
public:
    static constexpr int baseCount = 10;

    // Needs at least two points; the first and last output points are the track's ends.
    static std::vector<eng::Vec3> GetTrackPoint(const std::vector<eng::Vec3>& track);
    // The path with a mirrored point added past each end (or wrapped, for a closed loop).
    static std::vector<eng::Vec3> PathControlPointGenerator(const std::vector<eng::Vec3>& path);
    static eng::Vec3 Interp(const std::vector<eng::Vec3>& points, float t);
};
