/*
 * Derives a light's direction from its object and loads its settings.
 */
#include "platform/render/Light.h"

#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"

namespace eng {

Vec3 Light::Direction() const { return glm::normalize(GameObject().Rotation() * Vec3(0, 0, 1)); }

void Light::LoadFields(const Fields& fields) {
    color = Vec3(fields.Color("color", Vec4(color, 1)));
    const float i = fields.Float("intensity", intensity);
    // Negated so that NaN is caught too: a comparison with NaN is false.
    if (!(i >= 0)) fields.Fail("intensity", "must be 0 or more");
    intensity = i;
    ambientColor = Vec3(fields.Color("ambientColor", Vec4(ambientColor, 1)));
}

}  // namespace eng
