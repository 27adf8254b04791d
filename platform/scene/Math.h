#pragma once
// Vector and rotation types of the engine, and its Euler-angle conventions:
// left-handed, y up, yaw 0 faces +z and yaw 90 faces +x; rotations compose as
// roll about z, then pitch about x, then yaw about y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float DEG2RAD = 0.017453292519943295f;
inline constexpr float RAD2DEG = 57.29577951308232f;

inline const Quat IDENTITY_ROTATION{1.0f, 0.0f, 0.0f, 0.0f};

// Degrees (pitch x, yaw y, roll z) to a rotation: roll first, then pitch, then yaw.
Quat QuatFromEuler(Vec3 eulerDegrees);
// The inverse of QuatFromEuler; each angle in [0, 360).
Vec3 EulerFromQuat(Quat rotation);
// A rotation whose +z faces `forward` and whose +y leans towards `up`.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Angle in degrees brought into [0, 360).
float Repeat360(float degrees);
// Shortest signed difference b - a in (-180, 180].
float DeltaAngle(float a, float b);
float Lerp(float a, float b, float t);
float Clamp01(float t);

// A key-frame curve of value over normalised time, interpolated between its keys
// (smoothly, with tangents taken from the neighbouring keys).
struct CurveKey {
    float time = 0;
    float value = 0;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    static Curve Linear();
    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return keys; }
    bool Empty() const { return keys.empty(); }

private:
    std::vector<CurveKey> keys;
    std::vector<float> slopes;  // per key, from its neighbours: worked out once
};

}  // namespace eng
