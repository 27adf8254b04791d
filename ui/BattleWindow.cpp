#include "ui/BattleWindow.h"

#include "core/bus/Send.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "player/PlayerState.h"
#include "player/TransformHelper.h"

namespace {

// A control of the HUD template by child path; a template without it is broken content.
template <class T>
eng::Ref<T> Control(eng::SceneObject& window, const char* path) {
    eng::SceneObject* child = window.Find(path);
    T* control = child ? child->GetComponent<T>() : nullptr;
    if (!control) {
        eng::Log::Error("BattleWindow: the template has no " + std::string(eng::TypeName<T>()) + " at \"" + path + "\"");
        return {};
    }
    return control->template RefAs<T>();
}

eng::ObjectRef Child(eng::SceneObject& window, const char* path) {
    eng::SceneObject* child = window.Find(path);
    if (!child) {
        eng::Log::Error(std::string("BattleWindow: the template has no \"") + path + "\"");
        return {};
    }
    return child->Ref();
}

void SetNumber(const eng::Ref<eng::UiText>& text, int value) {
    if (eng::UiText* t = text.Get()) t->SetText(std::to_string(value));
}

}  // namespace

void BattleWindow::InitCtrl() {
    eng::SceneObject& go = GameObject();
    ImgGold = Control<eng::UiImage>(go, "Root/moneybj/imgMoney");
    GoldFlyRoot = Child(go, "Root/GoldFlyRoot");
    txtMoney = Control<eng::UiText>(go, "Root/moneybj/txtMoney");
    txtFish1 = Control<eng::UiText>(go, "Root/fish1/Text");
    txtFish2 = Control<eng::UiText>(go, "Root/fish2/Text");
    txtFish3 = Control<eng::UiText>(go, "Root/fish3/Text");
    txtFish4 = Control<eng::UiText>(go, "Root/fish4/Text");
    btnScatter = Control<eng::Button>(go, "Root/yumiao");
    btnFeed = Control<eng::Button>(go, "Root/toushi");
    btnCatch = Control<eng::Button>(go, "Root/shouhuo");
    hintPointRT = Child(go, "Root/HintPoint");
    btnList = {btnScatter, btnFeed, btnCatch};
}

void BattleWindow::OnPreOpen() {
    SetNumber(txtMoney, CurrencyMgr::Instance().Gold());
    // The bag's kind counts are the stored keys "Fish1".."Fish4"; the bag data does not hold
    // them yet, so they are read from the store, where the bag writes them on every change.
    SetNumber(txtFish1, LocalSave::GetInt("Fish1", 0));
    SetNumber(txtFish2, LocalSave::GetInt("Fish2", 0));
    SetNumber(txtFish3, LocalSave::GetInt("Fish3", 0));
    SetNumber(txtFish4, LocalSave::GetInt("Fish4", 0));
}

void BattleWindow::InitMsg() {
    Send::RegisterMsg(SendType::ShowBtn, BroadcastCallBack(this, &BattleWindow::OnShowBtn));
    Send::RegisterMsg(SendType::ShowGoldFX, BroadcastCallBack(this, &BattleWindow::OnShowGoldFX));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &BattleWindow::OnGoldChange));
    Send::RegisterMsg(SendType::FishNumChange, BroadcastCallBack(this, &BattleWindow::OnFishNumChange));
    const eng::Ref<BattleWindow> self = RefAs<BattleWindow>();
    const auto add = [&](const eng::Ref<eng::Button>& button, void (BattleWindow::*handler)()) {
        if (eng::Button* b = button.Get())
            listeners.push_back({button, b->AddListener([self, handler] {
                                     if (BattleWindow* w = self.Get()) (w->*handler)();
                                 })});
    };
    add(btnScatter, &BattleWindow::OnBtnScatterClick);
    add(btnFeed, &BattleWindow::OnBtnFeedClick);
    add(btnCatch, &BattleWindow::OnBtnCatchClick);
}

void BattleWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::ShowBtn, BroadcastCallBack(this, &BattleWindow::OnShowBtn));
    Send::UnregisterMsg(SendType::ShowGoldFX, BroadcastCallBack(this, &BattleWindow::OnShowGoldFX));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &BattleWindow::OnGoldChange));
    Send::UnregisterMsg(SendType::FishNumChange, BroadcastCallBack(this, &BattleWindow::OnFishNumChange));
    for (const Listener& l : listeners)
        if (eng::Button* b = l.button.Get()) b->RemoveListener(l.id);
    listeners.clear();
}

void BattleWindow::OnShowBtn(const Payload& payload) {
    const bool show = At(payload, 0).AsBool();
    const std::string name = payload.size() > 1 ? At(payload, 1).AsString() : std::string();
    if (name.empty())
        CloseButton();
    else
        ButtonActiveCtrl(show, name);
}

void BattleWindow::OnShowGoldFX(const Payload& payload) {
    const eng::Vec3 world = At(payload, 0).AsVector3();
    if (eng::SceneObject* hint = hintPointRT.Get()) hint->SetLocalPosition(TransformHelper::WorldToScreen(world));
    // GainCoinCtrl::Instance().ShowFlyEffect(0, hint world position, ImgGold world position, 15, "coin_02");
}

void BattleWindow::OnGoldChange(const Payload& payload) { SetNumber(txtMoney, At(payload, 1).AsInt()); }

void BattleWindow::OnFishNumChange(const Payload& payload) {
    const int kind = At(payload, 0).AsInt();
    const int count = At(payload, 1).AsInt();
    if (eng::UiText* text = FishText(kind)) text->SetText(std::to_string(count));
}

eng::UiText* BattleWindow::FishText(int kind) const {
    switch (kind) {
        case 1: return txtFish1.Get();
        case 2: return txtFish2.Get();
        case 3: return txtFish3.Get();
        case 4: return txtFish4.Get();
        default: return nullptr;
    }
}

eng::Ref<eng::Button>* BattleWindow::ButtonFor(const std::string& btnName, eng::TweenHandle*& recorded) {
    if (btnName == SCATTER) {
        recorded = &btnScatterTW;
        return &btnScatter;
    }
    if (btnName == FEED) {
        recorded = &btnFeedTW;
        return &btnFeed;
    }
    if (btnName == CATCH) {
        recorded = &btnCatchTW;
        return &btnCatch;
    }
    recorded = nullptr;
    return nullptr;
}

void BattleWindow::ButtonActiveCtrl(bool isShow, const std::string& btnName) {
    eng::TweenHandle* recorded = nullptr;
    eng::Ref<eng::Button>* selected = ButtonFor(btnName, recorded);
    if (!selected) return;  // not an action the HUD offers
    recorded->Kill();
    if (eng::Button* button = selected->Get()) {
        const eng::Vec3 scale(isShow ? 1.0f : 0.0f);
        const eng::ObjectRef object = button->GameObject().Ref();
        // Not recorded: a later request does not stop it, and it lands exactly.
        eng::Tweens::Scale(object.Get(), scale, BUTTON_TIME).OnComplete([object, scale] {
            if (eng::SceneObject* o = object.Get()) o->SetLocalScale(scale);
        });
    }
    for (const eng::Ref<eng::Button>& other : btnList)
        if (!(other == *selected))
            if (eng::Button* b = other.Get()) b->GameObject().SetLocalScale(eng::Vec3(0));
}

void BattleWindow::CloseButton() {
    using Field = eng::TweenHandle BattleWindow::*;
    const std::array<std::pair<const eng::Ref<eng::Button>*, Field>, 3> buttons{
        {{&btnScatter, &BattleWindow::btnScatterTW}, {&btnFeed, &BattleWindow::btnFeedTW}, {&btnCatch, &BattleWindow::btnCatchTW}}};
    for (const auto& [button, field] : buttons) (this->*field).Kill();
    const eng::Ref<BattleWindow> self = RefAs<BattleWindow>();
    for (const auto& [button, field] : buttons) {
        eng::Button* b = button->Get();
        if (!b) continue;
        this->*field = eng::Tweens::Scale(&b->GameObject(), eng::Vec3(0), BUTTON_TIME).OnComplete([self, tween = field] {
            if (BattleWindow* w = self.Get()) w->*tween = eng::TweenHandle();
        });
    }
}

void BattleWindow::OnBtnScatterClick() {
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Scatter});
    ButtonActiveCtrl(false, SCATTER);
}

void BattleWindow::OnBtnFeedClick() {
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Feed});
    ButtonActiveCtrl(false, FEED);
}

void BattleWindow::OnBtnCatchClick() {
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::CatchFish});
    ButtonActiveCtrl(false, CATCH);
}
