/*
 * Ties the UI component classes to the names that templates use for them. UiGraphic has no entry:
 * it is abstract, so just its concrete subclasses can be created.
 */
#include "platform/ui/UiComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace eng {

void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<UiRect>("UiRect");
    ComponentRegistry::Register<UiImage>("UiImage");
    ComponentRegistry::Register<UiText>("UiText");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
}

}  // namespace eng
