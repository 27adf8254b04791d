/*
 * Reads the template fields that graphics share.
 */
#include "platform/ui/UiGraphic.h"

#include "platform/content/Fields.h"

#include <algorithm>

namespace eng {

void UiGraphic::LoadGraphicFields(const Fields& fields) {
    color = fields.Color("color", Vec4(1));
    // Comes after the colour: "#ff000080" with alpha 1 ends up opaque.
    if (fields.Has("alpha")) color.a = std::clamp(fields.Float("alpha", 1), 0.0f, 1.0f);
    raycastTarget = fields.Bool("raycastTarget", true);
}

}  // namespace eng
