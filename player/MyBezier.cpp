/*
 * Turns a sparse track into a dense curve: the track gets one extra control point at each end,
 * then is sampled at even steps of t, each sample blending four neighbouring controls.
 */
#include "player/MyBezier.h"

#include <algorithm>
#include <cmath>

std::vector<eng::Vec3> MyBezier::PathControlPointGenerator(const std::vector<eng::Vec3>& path) {
    const std::size_t n = path.size();
    std::vector<eng::Vec3> controls(n + 2);
    std::copy(path.begin(), path.end(), controls.begin() + 1);
    controls[0] = path[0] + (path[0] - path[1]);
    controls[n + 1] = path[n - 1] + (path[n - 1] - path[n - 2]);
    // A closed loop borrows its neighbours from the other end, so the curve passes the seam
    // without a kink.
    if (path.front() == path.back()) {
        controls[0] = path[n - 2];
        controls[n + 1] = path[1];
    }
    return controls;
}

eng::Vec3 MyBezier::Interp(const std::vector<eng::Vec3>& points, float t) {
    const int sections = static_cast<int>(points.size()) - 3;
    // At t = 1 the floor equals the section count, so k is held at the last section: 6 points give
    // 3 sections, k = 2 and u = 1.
    const int k = std::min(static_cast<int>(std::floor(t * static_cast<float>(sections))), sections - 1);
    const float u = t * static_cast<float>(sections) - static_cast<float>(k);
    const eng::Vec3& a = points[static_cast<std::size_t>(k)];
    const eng::Vec3& b = points[static_cast<std::size_t>(k + 1)];
    const eng::Vec3& c = points[static_cast<std::size_t>(k + 2)];
    const eng::Vec3& d = points[static_cast<std::size_t>(k + 3)];
    return 0.5f * ((-a + 3.0f * b - 3.0f * c + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) +
                   (-a + c) * u + 2.0f * b);
}

std::vector<eng::Vec3> MyBezier::GetTrackPoint(const std::vector<eng::Vec3>& track) {
    const std::size_t m = track.size() * baseCount;
    const std::vector<eng::Vec3> controls = PathControlPointGenerator(track);
    std::vector<eng::Vec3> points(m);
    for (std::size_t i = 1; i < m; ++i) points[i] = Interp(controls, static_cast<float>(i) / static_cast<float>(m));
    // The samples stop short of t = 1 (29/30 for three points), so the true ends are written over
    // them.
    points.front() = track.front();
    points.back() = track.back();
    return points;
}
