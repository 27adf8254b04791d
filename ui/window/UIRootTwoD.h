#pragma once
// The UI root of the run: four canvases, one per WindowType, back to front, and the sorting
// of each window under the canvas of its type. The first root becomes Instance and survives
// scene loads; a later one destroys itself.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Canvas.h"
#include "ui/window/WindowType.h"

#include <string>

namespace eng {
class SceneObject;
}

class UIRootTwoD : public eng::Component {
public:
    // The root, or nullptr before one has been created (or after it was destroyed).
    static UIRootTwoD* Instance();

    eng::Ref<eng::Canvas> normalCanvas;
    eng::Ref<eng::Canvas> modalCanvas;
    eng::Ref<eng::Canvas> tipCanvas;
    eng::Ref<eng::Canvas> systemCanvas;

    // Moves the window under the canvas of its type keeping its local placement; a type
    // without a canvas leaves it where it is.
    void SortWindow(eng::SceneObject* winTransform, WindowType winType);
    // The canvas object of a type, or nullptr.
    eng::SceneObject* CanvasOf(WindowType winType) const;

    // Canvas units of the normal canvas's rectangle; the size a canvas would have on this
    // screen when there is no root.
    static eng::Vec2 NormalCanvasSize();

    // "normalCanvas", "modalCanvas", "tipCanvas", "systemCanvas": names of the child objects
    // that carry the four canvases (default "NormalCanvas", "ModalCanvas", "TipCanvas", "SystemCanvas").
    void LoadFields(const eng::Fields& fields) override;

protected:
    void Awake() override;  // creation step

private:
    eng::Ref<eng::Canvas> FindCanvas(const std::string& childName) const;

    std::string normalCanvasName = "NormalCanvas";
    std::string modalCanvasName = "ModalCanvas";
    std::string tipCanvasName = "TipCanvas";
    std::string systemCanvasName = "SystemCanvas";

    static inline eng::Ref<UIRootTwoD> instance;
};
