#pragma once
// A perspective camera looking along its object's +z (left-handed, y up). The projection's
// aspect follows the screen size, so projections work the same with or without a window.
// Screen points are pixels with (0, 0) at the bottom-left; their z is the depth in world
// units in front of the camera (negative behind it).
#include "platform/render/Ray.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace eng {

class Camera : public Component {
public:
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    // The first active and enabled camera on an object tagged "MainCamera", or nullptr.
    static Camera* Main();

    float FieldOfView() const { return fieldOfView; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return nearClip; }
    float FarClipPlane() const { return farClip; }
    // Keeps 0 < near < far; a pair that breaks that is refused with an error line.
    void SetClipPlanes(float nearPlane, float farPlane);
    Vec4 ClearColor() const { return clearColor; }
    void SetClearColor(Vec4 color) { clearColor = color; }

    // Width over height of the screen.
    float Aspect() const;
    Vec2 PixelSize() const;
    // World to the camera's space (camera at the origin, looking along +z).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // As WorldToScreenPoint, with x and y in 0..1 across the screen.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The world point at screen (x, y) and depth z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // From the near plane through the screen point, away from the camera.
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    void LoadFields(const Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Camera-space direction (z = 1) through a viewport point.
    Vec3 ViewDirection(Vec2 viewport) const;

    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    Vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace eng
