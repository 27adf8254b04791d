/*
 * Runs the battle HUD: gold and fish labels, three action buttons and the settings button.
 * InitCtrl looks up the template's controls, OnPreOpen fills the labels from the managers' current
 * values, and from then on bus messages registered in InitMsg keep them up to date. A click on an
 * action button sends a player state over the bus and then shrinks the button. Each action button
 * has two tween handles, one for closing all buttons and one for showing or hiding a named one,
 * and the code that starts one first kills the other.
 */
#include "ui/BattleWindow.h"

#include "core/bus/Send.h"
#include "core/save/CurrencyMgr.h"
#include "fish/BagMgr.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "player/PlayerState.h"
#include "player/TransformHelper.h"
#include "ui/CreateGoldFX.h"
#include "ui/GainCoinCtrl.h"
#include "ui/PauseWindow.h"
#include "ui/SettingWindow.h"

namespace {

// A control of the HUD template by child path; a template without it is broken content.
template <class T>
eng::Ref<T> Control(eng::SceneObject& window, const char* path) {
    // A missing child and a child without the component end the same way: one logged error and an
    // empty reference. The window still opens, and code that uses the control has to test Get()
    // first.
    eng::SceneObject* child = window.Find(path);
    T* control = child ? child->GetComponent<T>() : nullptr;
    if (!control) {
        eng::Log::Error("BattleWindow: the template has no " + std::string(eng::TypeName<T>()) + " at \"" + path + "\"");
        return {};
    }
    // The word template is required here because control's type depends on T; without it the <
    // would parse as less-than.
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
    btnSetting = Control<eng::Button>(go, "Root/btnSetting");
    hintPointRT = Child(go, "Root/HintPoint");
    // This order is the index that ButtonIndex returns and CloseTween expects: 0 scatter, 1 feed,
    // 2 catch. The list copies the references, so it has to be filled after the three lookups
    // above.
    btnList = {btnScatter, btnFeed, btnCatch};
    feedback.Bind(go);
}

void BattleWindow::OnPreOpen() {
    SetNumber(txtMoney, CurrencyMgr::Instance().Gold());
    // The bag holds the counts; while the HUD is open it follows them through FishNumChange.
    const BagData* bag = BagMgr::Instance().FishBagData();
    // Kinds count from 1, matching FishText. Without a bag each label shows 0 rather than keeping
    // the template's text.
    for (int kind = 1; kind <= BagData::KIND_COUNT; ++kind)
        ShowFishCount(kind, bag ? bag->FishNum(kind) : 0);
    feedback.ForgetPonds();
}

void BattleWindow::InitMsg() {
    Send::RegisterMsg(SendType::ShowBtn, BroadcastCallBack(this, &BattleWindow::OnShowBtn));
    Send::RegisterMsg(SendType::ShowGoldFX, BroadcastCallBack(this, &BattleWindow::OnShowGoldFX));
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &BattleWindow::OnGoldChange));
    Send::RegisterMsg(SendType::FishNumChange, BroadcastCallBack(this, &BattleWindow::OnFishNumChange));
    AddClick(btnScatter, &BattleWindow::OnBtnScatterClick);
    AddClick(btnFeed, &BattleWindow::OnBtnFeedClick);
    AddClick(btnCatch, &BattleWindow::OnBtnCatchClick);
    AddClick(btnSetting, &BattleWindow::OnBtnSettingClick);
}

// Mirrors InitMsg: each callback is rebuilt from the same object and method to name the
// registration it removes. A message added there needs its counterpart here.
void BattleWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::ShowBtn, BroadcastCallBack(this, &BattleWindow::OnShowBtn));
    Send::UnregisterMsg(SendType::ShowGoldFX, BroadcastCallBack(this, &BattleWindow::OnShowGoldFX));
    Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &BattleWindow::OnGoldChange));
    Send::UnregisterMsg(SendType::FishNumChange, BroadcastCallBack(this, &BattleWindow::OnFishNumChange));
    RemoveClicks();
}

// Payload: show flag, then an optional button name. With the name absent or empty, all the buttons
// close whatever the flag says.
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
    eng::SceneObject* hint = hintPointRT.Get();
    eng::UiImage* gold = ImgGold.Get();
    if (!hint) return;
    // The hint has to move first, because the coins' start point and the sale feedback below both
    // read its position. A missing gold icon skips only the coins.
    hint->SetLocalPosition(TransformHelper::WorldToScreen(world));
    if (gold) GainCoinCtrl::Instance().ShowFlyEffect(0, hint->Position(), gold->GameObject().Position(), COIN_BURST, "coin_02");
    if (payload.size() > 1) feedback.SaleStarts(hint->LocalPosition(), At(payload, 1).AsInt());
}

// Payload: the change, then the new total. The label takes the total directly, so {-50, 200} shows
// 200 and starts the coin stream; a change of 0 only rewrites the label.
void BattleWindow::OnGoldChange(const Payload& payload) {
    SetNumber(txtMoney, At(payload, 1).AsInt());
    const int change = At(payload, 0).AsInt();
    if (change > 0) feedback.GoldTick();
    if (change < 0) CreateGoldFX::Instance().StreamCoin();
}

void BattleWindow::OnFishNumChange(const Payload& payload) { ShowFishCount(At(payload, 0).AsInt(), At(payload, 1).AsInt()); }

// A kind outside 1 to 4 gets null from FishText and is ignored. A FishNumChange payload of {1, 7}
// writes "7" to the first label.
void BattleWindow::ShowFishCount(int kind, int count) {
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

int BattleWindow::ButtonIndex(const std::string& btnName) {
    if (btnName == SCATTER) return 0;
    if (btnName == FEED) return 1;
    if (btnName == CATCH) return 2;
    return -1;
}

// Returns the handle by reference so callers can replace it as well as kill it. The index is not
// range-checked: it must be 0 to 2, so a -1 from ButtonIndex has to be rejected beforehand.
eng::TweenHandle& BattleWindow::CloseTween(int i) {
    static constexpr std::array<eng::TweenHandle BattleWindow::*, 3> fields{
        &BattleWindow::btnScatterTW, &BattleWindow::btnFeedTW, &BattleWindow::btnCatchTW};
    return this->*fields[static_cast<std::size_t>(i)];
}

// Stops both animations but leaves the scale where they had brought it; callers decide what
// happens to it next.
void BattleWindow::StopButtonTweens(int i) {
    CloseTween(i).Kill();
    CloseTween(i) = {};
    btnActiveTW[static_cast<std::size_t>(i)].Kill();
    btnActiveTW[static_cast<std::size_t>(i)] = {};
}

// Animates the named button to scale 1 or 0 and snaps the others to 0 at once, even when the
// request is to hide. An unknown name changes nothing.
void BattleWindow::ButtonActiveCtrl(bool isShow, const std::string& btnName) {
    const int selected = ButtonIndex(btnName);
    if (selected < 0) return;  // not an action the HUD offers
    const auto at = static_cast<std::size_t>(selected);
    // A closing tween left running would pull the same scale towards 0 while the one below pulls
    // it elsewhere.
    CloseTween(selected).Kill();
    if (eng::Button* button = btnList.size() > at ? btnList[at].Get() : nullptr) {
        const eng::Vec3 scale(isShow ? 1.0f : 0.0f);
        eng::SceneObject& object = button->GameObject();
        // btnActiveShow counts only while the tween is active. Repeating a request must not
        // restart the animation, or frequent ShowBtn messages would keep it from finishing.
        const bool sameRequestRunning = btnActiveTW[at].IsActive() && btnActiveShow[at] == isShow;
        if (!sameRequestRunning && object.LocalScale() != scale) {
            btnActiveTW[at].Kill();
            const eng::ObjectRef ref = object.Ref();
            // Growing, the button overshoots a little and settles, so it pops in.
            btnActiveTW[at] = eng::Tweens::Scale(&object, scale, BUTTON_TIME)
                                  .SetEase(isShow ? BUTTON_POP_EASE : eng::DEFAULT_EASE)
                                  .OnComplete([ref, scale] {
                                      // Lands on the exact target, since the checks on LocalScale
                                      // compare without a tolerance. The reference is resolved
                                      // again because the object may be gone by then.
                                      if (eng::SceneObject* o = ref.Get()) o->SetLocalScale(scale);
                                  });
            btnActiveShow[at] = isShow;
        }
    }
    for (int other = 0; other < static_cast<int>(btnList.size()); ++other) {
        if (other == selected) continue;
        StopButtonTweens(other);
        if (eng::Button* b = btnList[static_cast<std::size_t>(other)].Get()) b->GameObject().SetLocalScale(eng::Vec3(0));
    }
}

void BattleWindow::CloseButton() {
    const eng::Ref<BattleWindow> self = RefAs<BattleWindow>();
    for (int i = 0; i < static_cast<int>(btnList.size()); ++i) {
        // A repeated request leaves a running shrink alone, so it lands on 0 in 0.2 s.
        if (CloseTween(i).IsActive()) continue;
        // Ends a pop-in still under way, so the shrink starts from the size reached. A button
        // already at 0 then needs no tween.
        StopButtonTweens(i);
        eng::Button* b = btnList[static_cast<std::size_t>(i)].Get();
        if (!b || b->GameObject().LocalScale() == eng::Vec3(0)) continue;
        CloseTween(i) = eng::Tweens::Scale(&b->GameObject(), eng::Vec3(0), BUTTON_TIME).OnComplete([self, i] {
            if (BattleWindow* w = self.Get()) w->CloseTween(i) = eng::TweenHandle();
        });
    }
}

// Hiding goes through ButtonActiveCtrl, so a click also snaps the other two action buttons to 0.
// The feed and catch handlers work alike.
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

void BattleWindow::OnBtnSettingClick() { WindowMgr::Instance().OpenWindow<SettingWindow>(); }

void BattleWindow::Update() {
    if (!hasOpen) return;
    // Comes before the key test, so the feedback advances on every frame the HUD is open, not just
    // on those with Escape.
    feedback.Step(eng::Time::DeltaTime());
    if (!eng::Input::GetKeyDown("Escape")) return;
    if (WindowMgr::Instance().allList.contains("SettingWindow"))
        if (const SettingWindow* settings = SettingWindow::Instance(); settings && settings->hasOpen) {
            // Open settings take the key press for themselves; returning here keeps the same press
            // from also toggling the pause.
            WindowMgr::Instance().CloseWindow<SettingWindow>();
            return;
        }
    if (PauseWindow::IsPaused())
        PauseWindow::ResumeGame();
    else
        PauseWindow::PauseGame();
}
