#pragma once
// Geometry the gameplay and the UI share: hierarchy search, turning towards a point, Bézier
// points, world-to-canvas conversion, the ground the camera sees, and small vector helpers.
#include "platform/scene/Math.h"
#include "platform/scene/SceneObject.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

class TransformHelper {
public:
    static eng::SceneObject* FindChildByRecursion(eng::SceneObject* parent, std::string_view childName);
    // Eases the facing towards the target by a fraction of the way (nlerp), once per call.
    static void LookAtTarget(eng::Vec3 target, eng::SceneObject* transform, float rotationSpeed);
    static eng::Vec3 BezierPoint(float t, eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3);
    // A local position in the normal canvas (origin at its centre, z = 0) over the world point.
    static eng::Vec3 WorldToScreen(eng::Vec3 worldPos);
    // The ground points seen at the screen's corners, inset by `offset` pixels: bottom-left,
    // top-left, top-right, bottom-right; (0, 0, 0) where a ray finds no "BorderCheck" collider.
    static std::array<eng::Vec3, 4> GetScreenBorder(float offset);
    // Keeps the object's position inside the ground area the camera sees.
    static void LimitPos(eng::SceneObject* transform);
    // The centre of the circle through three points; radius -1 (and centre 0) when they are collinear.
    static eng::Vec2 Tcircle(eng::Vec2 pt1, eng::Vec2 pt2, eng::Vec2 pt3, double& radius);
    static std::chrono::sys_seconds TimeSpanToDateTime(std::int64_t span);
    static eng::Vec3 TransToYZero(eng::Vec3 vec) { return {vec.x, 0, vec.z}; }
    static eng::Vec3 TransToTargetY(eng::Vec3 vec, float value) { return {vec.x, value, vec.z}; }
};
