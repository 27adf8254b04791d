#include "platform/tween/CatmullRomPath.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/spline.hpp>

#include <algorithm>

namespace eng {

namespace {
// How far ahead (as a fraction of the length) the direction of travel is read: far enough
// to smooth over the polyline's corners, close enough to follow the bends.
constexpr float LOOK_AHEAD = 0.01f;
}  // namespace

CatmullRomPath::CatmullRomPath(const std::vector<Vec3>& points, int resolution) {
    if (points.empty()) return;
    const int steps = std::max(1, resolution);
    const std::size_t count = points.size();
    auto control = [&](std::ptrdiff_t i) {
        if (i < 0) return 2.0f * points[0] - points[std::min<std::size_t>(1, count - 1)];
        if (static_cast<std::size_t>(i) >= count)
            return 2.0f * points[count - 1] - points[count >= 2 ? count - 2 : 0];
        return points[static_cast<std::size_t>(i)];
    };
    samples.reserve((count - 1) * static_cast<std::size_t>(steps) + 1);
    for (std::size_t segment = 0; segment + 1 < count; ++segment) {
        const auto s = static_cast<std::ptrdiff_t>(segment);
        const Vec3 p0 = control(s - 1);
        const Vec3 p1 = control(s);
        const Vec3 p2 = control(s + 1);
        const Vec3 p3 = control(s + 2);
        samples.push_back(p1);  // exactly the point, so the path passes through it
        for (int k = 1; k < steps; ++k)
            samples.push_back(glm::catmullRom(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(steps)));
    }
    samples.push_back(points.back());

    distances.reserve(samples.size());
    float run = 0;
    distances.push_back(0);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        run += glm::distance(samples[i - 1], samples[i]);
        distances.push_back(run);
    }
}

Vec3 CatmullRomPath::PointAt(float fraction) const {
    if (samples.empty()) return Vec3(0.0f);
    const float length = Length();
    if (samples.size() == 1 || length <= 0) return samples.front();
    const float d = Clamp01(fraction) * length;
    // The last sample whose distance is at or below d; zero-length steps are skipped over.
    auto next = std::upper_bound(distances.begin(), distances.end(), d);
    std::size_t i = next == distances.begin() ? 0 : static_cast<std::size_t>(next - distances.begin()) - 1;
    if (i + 1 >= samples.size()) return samples.back();
    const float span = distances[i + 1] - distances[i];
    const float t = span > 0 ? (d - distances[i]) / span : 0.0f;
    return glm::mix(samples[i], samples[i + 1], t);
}

Vec3 CatmullRomPath::DirectionAt(float fraction) const {
    const float f = Clamp01(fraction);
    const float from = std::min(f, 1.0f - LOOK_AHEAD);
    const Vec3 d = PointAt(from + LOOK_AHEAD) - PointAt(from);
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : Vec3(0.0f);
}

}  // namespace eng
