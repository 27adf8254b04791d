#pragma once
// A smooth curve through a list of 3-D points (uniform Catmull-Rom), sampled into a
// polyline with a fixed number of samples per segment. Positions are looked up by fraction
// of the path's length, so equal steps of the fraction cover equal distances and a path
// tween moves at an even pace however unevenly the points are spaced.
#include "platform/scene/Math.h"

#include <vector>

namespace eng {

class CatmullRomPath {
public:
    CatmullRomPath() = default;
    // The curve passes through every point in order; `resolution` (at least 1) samples per
    // segment. The ends continue straight past the first and last point (mirrored control
    // points), so the path leaves and arrives along its outer segments.
    CatmullRomPath(const std::vector<Vec3>& points, int resolution);

    // The point at `fraction` of the length (clamped to [0, 1]).
    Vec3 PointAt(float fraction) const;
    // The unit direction of travel at `fraction`; zero for a path of no length.
    Vec3 DirectionAt(float fraction) const;
    float Length() const { return distances.empty() ? 0.0f : distances.back(); }
    // The polyline: the points themselves plus `resolution` - 1 samples between each pair.
    const std::vector<Vec3>& Samples() const { return samples; }

private:
    std::vector<Vec3> samples;
    std::vector<float> distances;  // along the polyline up to each sample
};

}  // namespace eng
