#include "ui/window/MaskItemView.h"

#include "platform/scene/SceneObject.h"

MaskItemView::MaskItemView(eng::SceneObject* maskObject) : ItemGO(maskObject ? maskObject->Ref() : eng::ObjectRef{}) {}

void MaskItemView::SetData(eng::SceneObject* winTR) {
    eng::SceneObject* mask = ItemGO.Get();
    if (!mask || !winTR) return;
    mask->SetLayer(winTR->Layer());
    mask->SetName("Mask");
    mask->SetParent(winTR->Parent(), false);
    // From the end of the list the mask's move to the window's index pushes the window one up,
    // whichever side of the window the mask stood on before.
    mask->SetAsLastSibling();
    mask->SetSiblingIndex(winTR->SiblingIndex());
    State = UIMaskState::Use;
    mask->SetActive(true);
}

void MaskItemView::ClearData() {
    State = UIMaskState::None;
    if (eng::SceneObject* mask = ItemGO.Get()) mask->SetActive(false);
}
