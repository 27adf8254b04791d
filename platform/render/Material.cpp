/*
 * Builds a material from content fields, passing each default along so that it stands in for a
 * field that is absent.
 */
#include "platform/render/Material.h"

#include "platform/content/Fields.h"

namespace eng {

Material Material::Read(const Fields& fields, const Material& defaults) {
    Material m = defaults;
    m.color = fields.Color("color", defaults.color);
    m.transparent = fields.Bool("transparent", defaults.transparent);
    m.unlit = fields.Bool("unlit", defaults.unlit);
    m.doubleSided = fields.Bool("doubleSided", defaults.doubleSided);
    return m;
}

}  // namespace eng
