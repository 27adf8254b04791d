/*
 * Keeps a single UI root and places windows under the canvas that matches their type. LoadFields
 * stores the child names and Awake resolves them to canvases once, so authored names count only if
 * they are loaded before Awake. CanvasOf maps a type to its canvas object, and SortWindow parents
 * through it. The canvases are held as references that can turn empty, so each use checks them
 * again.
 */
#include "ui/window/UIRootTwoD.h"

#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/input/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

UIRootTwoD* UIRootTwoD::Instance() { return instance.Get(); }

void UIRootTwoD::LoadFields(const eng::Fields& fields) {
    normalCanvasName = fields.String("normalCanvas", "NormalCanvas");
    modalCanvasName = fields.String("modalCanvas", "ModalCanvas");
    tipCanvasName = fields.String("tipCanvas", "TipCanvas");
    systemCanvasName = fields.String("systemCanvas", "SystemCanvas");
}

void UIRootTwoD::Awake() {
    if (UIRootTwoD* existing = Instance(); existing && existing != this) {
        // Returning right after this leaves instance pointing at the first root; the duplicate
        // never looks up canvases of its own.
        GameObject().GetScene().Destroy(&GameObject());
        eng::Log::Info(" UIRoot2D Already Awaked !!! ");
        return;
    }
    instance = RefAs<UIRootTwoD>();
    GameObject().SetKeepAcrossLoads(true);
    normalCanvas = FindCanvas(normalCanvasName);
    modalCanvas = FindCanvas(modalCanvasName);
    tipCanvas = FindCanvas(tipCanvasName);
    systemCanvas = FindCanvas(systemCanvasName);
}

eng::Ref<eng::Canvas> UIRootTwoD::FindCanvas(const std::string& childName) const {
    eng::SceneObject* child = GameObject().Find(childName);
    eng::Canvas* canvas = child ? child->GetComponent<eng::Canvas>() : nullptr;
    // One error covers a missing child and a child without a Canvas. The root carries on, and
    // windows of that type are then not moved by SortWindow.
    if (!canvas) {
        eng::Log::Error("UIRootTwoD " + GameObject().Path() + ": no canvas at child \"" + childName + "\"");
        return {};
    }
    return canvas->RefAs<eng::Canvas>();
}

eng::SceneObject* UIRootTwoD::CanvasOf(WindowType winType) const {
    // Stays null for a value outside the four cases, which then gives the same nullptr as a canvas
    // that is gone.
    const eng::Ref<eng::Canvas>* canvas = nullptr;
    switch (winType) {
        case WindowType::Normal: canvas = &normalCanvas; break;
        case WindowType::Modal: canvas = &modalCanvas; break;
        case WindowType::Tips: canvas = &tipCanvas; break;
        case WindowType::System: canvas = &systemCanvas; break;
    }
    eng::Canvas* found = canvas ? canvas->Get() : nullptr;
    return found ? &found->GameObject() : nullptr;
}

void UIRootTwoD::SortWindow(eng::SceneObject* winTransform, WindowType winType) {
    if (!winTransform) return;
    if (eng::SceneObject* parent = CanvasOf(winType)) winTransform->SetParent(parent, false);
}

eng::Vec2 UIRootTwoD::NormalCanvasSize() {
    if (UIRootTwoD* root = Instance())
        if (eng::Canvas* canvas = root->normalCanvas.Get()) return canvas->Size();
    // With no usable canvas, the size is worked out from the screen in pixels divided by the
    // Expand scale factor. At a factor of 2, a 1920 by 1080 screen would give 960 by 540 units.
    const int width = eng::Screen::Width();
    const int height = eng::Screen::Height();
    return eng::Vec2(static_cast<float>(width), static_cast<float>(height)) /
           eng::Canvas::ScaleFor(eng::CanvasScaleMode::Expand, width, height);
}
