#pragma once
// A directional light shining along its object's +z, with the ambient light of the scene.
// The renderer uses up to MAX_LIGHTS of them; the ambient colour comes from the first one.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace eng {

class Light : public Component {
public:
    static constexpr int MAX_LIGHTS = 4;

    Vec3 Color() const { return color; }
    void SetColor(Vec3 value) { color = value; }
    float Intensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    Vec3 AmbientColor() const { return ambientColor; }
    void SetAmbientColor(Vec3 value) { ambientColor = value; }
    // The way the light travels, in world space (unit length).
    Vec3 Direction() const;

    void LoadFields(const Fields& fields) override;

private:
    Vec3 color{1, 0.96f, 0.9f};
    float intensity = 1;
    Vec3 ambientColor{0.38f, 0.40f, 0.45f};
};

}  // namespace eng
