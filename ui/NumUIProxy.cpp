/*
 * Writes the box count into a text, hides its own object at zero and otherwise keeps it at the
 * character's anchor. Counts arrive from the bus, while the position is refreshed on each update.
 */
#include "ui/NumUIProxy.h"

#include "core/bus/Send.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"
#include "player/PlayerMgr.h"
#include "player/TransformHelper.h"

#include <string>

void NumUIProxy::Awake() {
    eng::SceneObject& object = GameObject();
    if (eng::UiRect* rect = object.GetComponent<eng::UiRect>()) rt = rect->RefAs<eng::UiRect>();
    eng::SceneObject* child = object.Find("Text");
    eng::UiText* text = child ? child->GetComponent<eng::UiText>() : nullptr;
    if (!text)
        eng::Log::Error("NumUIProxy " + object.Path() + ": no text at child \"Text\"");
    else
        txtNum = text->RefAs<eng::UiText>();
    const BagData* bag = BagMgr::Instance().FishBagData();
    // Starts from the bag's present count, since changes sent before the registration below were
    // not heard.
    Show(bag ? bag->BoxIndex() : 0);
    Send::RegisterMsg(SendType::ChangeNumUI, BroadcastCallBack(this, &NumUIProxy::OnChangeNumUI));
}

// The registration lasts until destruction rather than until hiding, so a hidden counter still
// hears the message that brings it back.
void NumUIProxy::OnDestroy() {
    Send::UnregisterMsg(SendType::ChangeNumUI, BroadcastCallBack(this, &NumUIProxy::OnChangeNumUI));
}

void NumUIProxy::OnChangeNumUI(const Payload& payload) { Show(At(payload, 0).AsInt()); }

void NumUIProxy::Show(int boxes) {
    if (eng::UiText* text = txtNum.Get()) text->SetText(std::to_string(boxes) + "/" + std::to_string(BagData::MAX_COUNT));
    GameObject().SetActive(boxes > 0);
    if (boxes > 0) Update();  // in place from the first frame it shows
}

void NumUIProxy::Update() {
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* anchor = view ? view->NumUI.Get() : nullptr;
    // Without a character or anchor the counter stays where it was.
    if (anchor) GameObject().SetLocalPosition(TransformHelper::WorldToScreen(anchor->Position()));
}
