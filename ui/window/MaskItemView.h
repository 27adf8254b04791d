#pragma once
// A dimming mask drawn right behind one open window; made on demand by WindowMgr and reused
// by the next masked window once it is free again.
#include "platform/scene/ObjectRef.h"
#include "ui/window/UIMaskState.h"

namespace eng {
class SceneObject;
}

class MaskItemView {
public:
    explicit MaskItemView(eng::SceneObject* maskObject);

    eng::ObjectRef ItemGO;  // the mask object
    UIMaskState State = UIMaskState::None;

    // Puts the mask directly behind the window (same parent, one sibling index lower) and shows it.
    void SetData(eng::SceneObject* winTR);
    // Frees and hides the mask.
    void ClearData();
};
