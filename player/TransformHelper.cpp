/*
 * Stateless helpers that work on the values passed in, the main camera and the screen size.
 * LimitPos builds on GetScreenBorder and relies on its corner order; the others stand alone.
 * Missing objects or a missing camera are handled by returning early, with zeros where a value is
 * due.
 */
#include "player/TransformHelper.h"

#include "platform/input/Screen.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/Layers.h"
#include "player/FindChild.h"
#include "ui/window/UIRootTwoD.h"

#include <algorithm>
#include <cmath>

eng::SceneObject* TransformHelper::FindChildByRecursion(eng::SceneObject* parent, std::string_view childName) {
    return FindChild::FindChildByRecursion(parent, childName);
}

void TransformHelper::LookAtTarget(eng::Vec3 target, eng::SceneObject* transform, float rotationSpeed) {
    if (!transform) return;
    const eng::Vec3 dir = target - transform->Position();
    // A zero vector has no direction to face, so the rotation stays as it is.
    if (dir == eng::Vec3(0)) return;
    const eng::Quat from = transform->Rotation();
    eng::Quat to = eng::LookRotation(dir);
    // A quaternion and its negative are the same rotation, but blending towards the far one would
    // turn the long way.
    if (glm::dot(from, to) < 0) to = -to;  // the short way round
    const float t = std::clamp(rotationSpeed, 0.0f, 1.0f);
    // A weighted sum of two unit quaternions is usually shorter than one, hence the normalize. A
    // speed of 1 or more snaps to the target.
    transform->SetRotation(glm::normalize(from * (1 - t) + to * t));
}

eng::Vec3 TransformHelper::BezierPoint(float t, eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3) {
    const float u = 1 - t;
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8. t is not clamped, so values outside 0 to 1
    // run past the end points.
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

eng::Vec3 TransformHelper::WorldToScreen(eng::Vec3 worldPos) {
    eng::Camera* camera = eng::Camera::Main();
    const eng::Vec2 canvas = UIRootTwoD::NormalCanvasSize();
    if (!camera) return eng::Vec3(0);
    const eng::Vec3 screen = camera->WorldToScreenPoint(worldPos);
    const float w = canvas.x;
    const float h = canvas.y;
    // Scales pixels to canvas units, then moves the origin to the centre: pixel x 480 on a
    // 960-wide screen with a 1920-wide canvas gives 960 - 960 = 0.
    return {screen.x * w / static_cast<float>(eng::Screen::Width()) - w * 0.5f,
            screen.y * h / static_cast<float>(eng::Screen::Height()) - h * 0.5f, 0};
}

std::array<eng::Vec3, 4> TransformHelper::GetScreenBorder(float offset) {
    std::array<eng::Vec3, 4> corners{};
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) return corners;
    const float W = static_cast<float>(eng::Screen::Width());
    const float H = static_cast<float>(eng::Screen::Height());
    const std::array<eng::Vec2, 4> points{eng::Vec2(offset, offset), eng::Vec2(offset, H - offset),
                                          eng::Vec2(W - offset, H - offset), eng::Vec2(W - offset, offset)};
    const std::uint32_t mask = eng::Layers::Mask({"BorderCheck"});
    for (std::size_t i = 0; i < 4; ++i) {
        const eng::Ray ray = camera->ScreenPointToRay(points[i]);
        eng::RaycastHit hit;
        if (eng::Physics::Raycast(ray.origin, ray.direction, 1000.0f, mask, &hit)) corners[i] = hit.point;
    }
    return corners;
}

void TransformHelper::LimitPos(eng::SceneObject* transform) {
    if (!transform) return;
    const auto b = GetScreenBorder(10);
    eng::Vec3 p = transform->Position();
    // z is clamped first because the x limits depend on it.
    p.z = std::clamp(p.z, std::min(b[0].z, b[2].z), std::max(b[0].z, b[2].z));
    const float depth = b[2].z - b[0].z;
    const float s = depth != 0 ? (p.z - b[0].z) / depth : 0;
    // The visible ground can be wider at one end, so each side is interpolated at this depth: with
    // left corners at x -4 and -8 and s = 0.5, the limit is -6.
    const float left = b[0].x + (b[1].x - b[0].x) * s;
    const float right = b[3].x + (b[2].x - b[3].x) * s;
    p.x = std::clamp(p.x, std::min(left, right), std::max(left, right));
    transform->SetPosition(p);
}

eng::Vec2 TransformHelper::Tcircle(eng::Vec2 pt1, eng::Vec2 pt2, eng::Vec2 pt3, double& radius) {
    const double x1 = pt1.x, y1 = pt1.y, x2 = pt2.x, y2 = pt2.y, x3 = pt3.x, y3 = pt3.y;
    // Zero when the points lie on one line or two of them coincide, which leaves no single circle.
    const double d = (y1 - y2) * (x1 - x3) - (x1 - x2) * (y1 - y3);
    if (std::abs(static_cast<float>(d)) < 0.00001f) {
        radius = -1;
        return {0, 0};
    }
    const double e = ((x1 * x1 - x2 * x2) + (y1 * y1 - y2 * y2)) / 2;
    const double f = ((x1 * x1 - x3 * x3) + (y1 * y1 - y3 * y3)) / 2;
    // Solves for the point equally far from all three: (0, 0), (2, 0) and (0, 2) give d = -4, e =
    // f = -2, centre (1, 1).
    const double cx = -((y1 - y3) * e - (y1 - y2) * f) / d;
    const double cy = -((x1 - x2) * f - (x1 - x3) * e) / d;
    radius = std::sqrt((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
    return {static_cast<float>(cx), static_cast<float>(cy)};
}

std::chrono::sys_seconds TransformHelper::TimeSpanToDateTime(std::int64_t span) {
    // Counts seconds from the Unix epoch: 86400 is 1970-01-02 00:00 UTC.
    return std::chrono::sys_seconds{std::chrono::seconds{span}};
}
