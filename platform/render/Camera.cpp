/*
 * Converts points between world, viewport and screen space, and builds the matrices and rays that
 * go with them. Viewport coordinates run from 0 to 1 across the picture, screen coordinates are
 * those scaled by the pixel size, and z in both is the depth along the camera's forward axis.
 * Matrices are worked out afresh on each call from the object's placement and the lens fields, so
 * nothing here can go stale. Enabling and disabling keeps the camera in the engine's CameraList,
 * which Main searches.
 */
#include "platform/render/Camera.h"

#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/input/Screen.h"
#include "platform/render/CameraList.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

namespace {
constexpr float MIN_FOV = 1.0f;
constexpr float MAX_FOV = 179.0f;
}  // namespace

Camera* Camera::Main() {
    if (!Engine::Exists()) return nullptr;
    CameraList* list = Engine::Get().FindService<CameraList>();
    if (!list) return nullptr;
    // With several tagged cameras the first in list order wins.
    for (Camera* c : list->Active())
        if (c->GameObject().CompareTag(MAIN_CAMERA_TAG)) return c;
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::Error("Camera field of view must be a number");
        return;
    }
    fieldOfView = std::clamp(degrees, MIN_FOV, MAX_FOV);
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    // The negated comparisons also reject NaN; a rejected pair leaves both old planes in place.
    if (!(nearPlane > 0) || !(farPlane > nearPlane) || !std::isfinite(farPlane)) {
        Log::Error("Camera clip planes need 0 < near < far, got near " + std::to_string(nearPlane) + " and far " +
                   std::to_string(farPlane));
        return;
    }
    nearClip = nearPlane;
    farClip = farPlane;
}

Vec2 Camera::PixelSize() const {
    // At least one pixel each way, so Aspect and the screen conversions never divide by zero.
    return {static_cast<float>(std::max(1, Screen::Width())), static_cast<float>(std::max(1, Screen::Height()))};
}

float Camera::Aspect() const {
    const Vec2 size = PixelSize();
    return size.x / size.y;
}

Mat4 Camera::ViewMatrix() const {
    // The camera's placement without its scale: a scaled camera object must not distort the view.
    const SceneObject& o = GameObject();
    const Mat4 placement = glm::translate(Mat4(1.0f), o.Position()) * glm::mat4_cast(o.Rotation());
    return glm::inverse(placement);
}

Mat4 Camera::ProjectionMatrix() const {
    // Left-handed, so +z is forward, with clip depth from -1 to 1; the field of view is the
    // vertical angle.
    return glm::perspectiveLH_NO(fieldOfView * DEG2RAD, Aspect(), nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * view;
    // w is the depth; at the camera's own plane the point has no screen position.
    const float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
    // Maps -1..1 to 0..1. Behind the camera w is negative, which mirrors x and y, so callers need
    // to check that z is positive.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Vec2 size = PixelSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

Vec3 Camera::ViewDirection(Vec2 viewport) const {
    const float tanHalf = std::tan(fieldOfView * DEG2RAD * 0.5f);
    // z stays 1 rather than unit length, so scaling by a depth lands exactly on that depth. At 90
    // degrees and aspect 2, viewport (1, 0.5) gives (2, 0, 1).
    return {(viewport.x * 2 - 1) * tanHalf * Aspect(), (viewport.y * 2 - 1) * tanHalf, 1.0f};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const SceneObject& o = GameObject();
    return o.Position() + o.Rotation() * (ViewDirection(Vec2(viewport)) * viewport.z);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Vec2 size = PixelSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    const SceneObject& o = GameObject();
    const Vec3 d = o.Rotation() * ViewDirection(viewport);
    // The ray starts on the near plane, which needs the unnormalized d; only the direction is made
    // unit length.
    return Ray{o.Position() + d * nearClip, glm::normalize(d)};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec2 size = PixelSize();
    return ViewportPointToRay(screen / size);
}

void Camera::LoadFields(const Fields& fields) {
    const float fov = fields.Float("fieldOfView", fieldOfView);
    // Unlike SetFieldOfView, which clamps, a value out of range is reported as a failure, NaN
    // included.
    if (!(fov >= MIN_FOV && fov <= MAX_FOV)) fields.Fail("fieldOfView", "must lie between 1 and 179 degrees");
    const float nearPlane = fields.Float("nearClipPlane", nearClip);
    const float farPlane = fields.Float("farClipPlane", farClip);
    if (!(nearPlane > 0)) fields.Fail("nearClipPlane", "must be above 0");
    if (!(farPlane > nearPlane)) fields.Fail("farClipPlane", "must be beyond the near clip plane");
    fieldOfView = fov;
    nearClip = nearPlane;
    farClip = farPlane;
    clearColor = fields.Color("clearColor", clearColor);
}

void Camera::OnEnable() { Engine::Get().Service<CameraList>().Add(*this); }

void Camera::OnDisable() {
    // Looks the list up without creating it, since there may be none left to leave.
    if (CameraList* list = Engine::Get().FindService<CameraList>()) list->Remove(*this);
}

}  // namespace eng
