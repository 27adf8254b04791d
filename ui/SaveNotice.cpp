/*
 * Polls the save's notice every frame and mirrors it on a HUD panel, touching the scene only when
 * the text changes. An empty notice hides the panel.
 */
#include "ui/SaveNotice.h"

#include "core/save/LocalSave.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiText.h"

void SaveNotice::Awake() {
    eng::SceneObject& object = GameObject();
    eng::SceneObject* child = object.Find("Panel");
    eng::SceneObject* label = child ? child->Find("Text") : nullptr;
    eng::UiText* text = label ? label->GetComponent<eng::UiText>() : nullptr;
    if (!child || !text) {
        eng::Log::Error("SaveNotice " + object.Path() + ": no text at child \"Panel/Text\"");
        return;
    }
    panel = child->Ref();
    txtNotice = text->RefAs<eng::UiText>();
    // Hidden by hand, since Update returns early when the first notice is empty like the initial
    // shown text.
    child->SetActive(false);
    Update();
}

void SaveNotice::Update() {
    const std::string notice = LocalSave::NotSavingNotice();
    if (notice == shown) return;
    shown = notice;
    if (eng::UiText* text = txtNotice.Get()) text->SetText(notice);
    if (eng::SceneObject* child = panel.Get()) child->SetActive(!notice.empty());
}
