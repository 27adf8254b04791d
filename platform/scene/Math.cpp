#include "platform/scene/Math.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool PlusZero(float degrees) { return degrees == 0 && !std::signbit(degrees); }

}  // namespace

Quat QuatFromEuler(Vec3 e) {
    // A turn about one axis alone (most of a bone's, a tile's or a fish's): the two turns of
    // +0 degrees are the identity, and the products with them give the one turn's sine and
    // cosine with +0 elsewhere, so only that turn is worked out. The same bits either way.
    const bool noPitch = PlusZero(e.x), noYaw = PlusZero(e.y), noRoll = PlusZero(e.z);
    if (noPitch + noYaw + noRoll == 2) {
        const float degrees = noYaw ? (noPitch ? e.z : e.x) : e.y;
        const float half = degrees * DEG2RAD * 0.5f;
        const float s = std::sin(half);
        if (s != 0) {
            const float c = std::cos(half);
            if (!noYaw) return glm::normalize(Quat(c, 0.0f, s, 0.0f));
            if (!noPitch) return glm::normalize(Quat(c, s, 0.0f, 0.0f));
            return glm::normalize(Quat(c, 0.0f, 0.0f, s));
        }
    }
    const Quat yaw = glm::angleAxis(e.y * DEG2RAD, Vec3(0, 1, 0));
    const Quat pitch = glm::angleAxis(e.x * DEG2RAD, Vec3(1, 0, 0));
    const Quat roll = glm::angleAxis(e.z * DEG2RAD, Vec3(0, 0, 1));
    return glm::normalize(yaw * pitch * roll);
}

Vec3 EulerFromQuat(Quat q) {
    // For R = Ry * Rx * Rz: R[row1][col2] = -sin(pitch), R[row0][col2] = sin(yaw)cos(pitch),
    // R[row2][col2] = cos(yaw)cos(pitch), R[row1][col0] = cos(pitch)sin(roll), R[row1][col1] = cos(pitch)cos(roll).
    const Mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
    // Rounding can push the element slightly past 1, where asin would return NaN.
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw = 0;
    float roll = 0;
    // Near the poles cos(pitch) approaches 0, so both arguments of each atan2 here vanish and the
    // angles would be noise.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll 0.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {Repeat360(pitch * RAD2DEG), Repeat360(yaw * RAD2DEG), Repeat360(roll * RAD2DEG)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-6f) return IDENTITY_ROTATION;
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // forward parallel to up
    // Reached when forward and up both lie along z, which makes the two earlier cross products
    // vanish.
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    Mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float Repeat360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle such as -1e-9 rounds to exactly 360 after the addition, so it is
    // brought back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

float DeltaAngle(float a, float b) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = Repeat360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

Curve::Curve(std::vector<CurveKey> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    // Catmull-Rom style tangents; end keys take the slope of their one segment.
    slopes.resize(keys.size());
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const std::size_t lo = at == 0 ? 0 : at - 1;
        const std::size_t hi = at + 1 >= keys.size() ? at : at + 1;
        const float dt = keys[hi].time - keys[lo].time;
        slopes[at] = dt > 0 ? (keys[hi].value - keys[lo].value) / dt : 0.0f;
    }
}

Curve Curve::Linear() { return Curve({{0, 0}, {1, 1}}); }

float Curve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const CurveKey& k) { return time < k.time; });
    const std::size_t i = static_cast<std::size_t>(next - keys.begin());
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Cubic Hermite with the keys' tangents: passes through every key, and a two-key curve
    // is a straight line.
    const float u = (t - a.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float m0 = slopes[i - 1] * span;
    const float m1 = slopes[i] * span;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value + (u3 - u2) * m1;
}

}  // namespace eng
