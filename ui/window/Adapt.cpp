/*
 * Sorts the screen into one of three bands by aspect and applies that band's authored scale and
 * offset to the element, once, in Awake. The fields must be loaded before then.
 */
#include "ui/window/Adapt.h"

#include "platform/content/Fields.h"
#include "platform/input/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"

// Converted before dividing, as whole-number division would give 0 for a portrait screen: 1080 by
// 1920 gives 0.5625, the middle band.
float Adapt::Aspect(int width, int height) { return static_cast<float>(width) / static_cast<float>(height); }

void Adapt::LoadFields(const eng::Fields& fields) {
    ipadScale = fields.Float("ipadScale", 1);
    iphoneXScale = fields.Float("iphoneXScale", 1);
    baseScale = fields.Float("baseScale", 1);
    iphoneXOffsetPos = fields.Vector3("iphoneXOffsetPos", eng::Vec3(0));
    ipadOffsetPos = fields.Vector3("ipadOffsetPos", eng::Vec3(0));
}

void Adapt::Awake() {
    eng::SceneObject& element = GameObject();
    if (eng::UiRect* rect = element.GetComponent<eng::UiRect>()) rt = rect->RefAs<eng::UiRect>();
    const float aspect = Aspect(eng::Screen::Width(), eng::Screen::Height());
    if (aspect > IPAD_ASPECT) {
        element.SetLocalScale(eng::Vec3(ipadScale));
        // Added to the authored position, so a second run would shift the element again.
        element.SetLocalPosition(element.LocalPosition() + ipadOffsetPos);
    } else if (aspect > IPHONEX_ASPECT) {
        element.SetLocalScale(eng::Vec3(baseScale));
    } else {
        element.SetLocalScale(eng::Vec3(iphoneXScale));
        element.SetLocalPosition(element.LocalPosition() + iphoneXOffsetPos);
    }
}
