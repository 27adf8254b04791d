/*
 * Keeps a subtree's alpha within 0 to 1, for callers and templates alike, and reads its switches
 * from fields whose defaults leave the subtree unchanged.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/content/Fields.h"

#include <algorithm>

namespace eng {

void CanvasGroup::SetAlpha(float value) { alpha = std::clamp(value, 0.0f, 1.0f); }

void CanvasGroup::LoadFields(const Fields& fields) {
    SetAlpha(fields.Float("alpha", 1));
    interactable = fields.Bool("interactable", true);
    blocksRaycasts = fields.Bool("blocksRaycasts", true);
    ignoreParentGroups = fields.Bool("ignoreParentGroups", false);
}

}  // namespace eng
