/*
 * Runs a window from creation through repeated opening and closing. Awake builds the optional
 * close-on-empty button, lets the concrete window look up its controls and ensures a CanvasGroup.
 * DoOpen and DoClose then call the hooks around an animation chosen by WindowInfo, and the end of
 * that animation leads to OnOpen or OnClose. The tween handles, the mask and the click list are
 * shared between these steps, so each open must take over cleanly from a close that may still be
 * running.
 */
#include "ui/window/BaseWindow.h"

#include "core/launch/SoundCueMgr.h"

#include "core/asset/LocalAssetMgr.h"
#include "core/asset/Util.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeName.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/window/MaskItemView.h"
#include "ui/window/WindowInfo.h"
#include "ui/window/WindowMgr.h"

#include <typeinfo>

// Uses the cached reference while it is alive, otherwise looks the component up again. A component
// added here carries the default settings and is cached too, so the warning is not repeated on
// each call.
WindowInfo* BaseWindow::windowInfo() {
    if (WindowInfo* info = m_windowInfo.Get()) return info;
    eng::SceneObject& object = GameObject();
    if (object.IsDestroyed()) return nullptr;
    WindowInfo* info = object.GetComponent<WindowInfo>();
    if (!info) {
        eng::Log::Warning("Window " + object.Path() + " has no WindowInfo; it opens and closes with the defaults");
        info = object.AddComponent<WindowInfo>();
        if (!info) return nullptr;
    }
    m_windowInfo = info->RefAs<WindowInfo>();
    return info;
}

// typeid on *this gives the concrete type, not BaseWindow. Any namespace is cut off:
// "ui::MainWindow" has its last "::" at index 2, so the name starts at index 4 and becomes
// "MainWindow". CloseWindow passes this name to WindowMgr.
std::string BaseWindow::WindowName() const {
    const std::string full = eng::DemangledName(typeid(*this));
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

void BaseWindow::Awake() {
    AddClose();
    InitCtrl();
    if (eng::CanvasGroup* group = Util::AddMissingComponent<eng::CanvasGroup>(&GameObject()))
        canvasGroup = group->RefAs<eng::CanvasGroup>();
}

void BaseWindow::OnDestroy() { DestroyUI(); }

void BaseWindow::AddClose() {
    const WindowInfo* info = windowInfo();
    if (!info || !info->closeOnEmpty || emptyClose) return;
    const auto tpl = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
    if (!tpl) return;  // the loader has said which file is missing
    eng::SceneObject& window = GameObject();
    eng::SceneObject* button = tpl->Instantiate(&window);
    button->SetLayer(window.Layer());
    button->SetName("EmptyClose");
    button->SetAsFirstSibling();  // behind all content, so only taps beside it land here
    // Kept before the Button check, so the guard at the top stops a second instance even when the
    // prefab lacks a Button.
    emptyClose = button->Ref();
    auto* click = button->GetComponent<eng::Button>();
    if (!click) {
        eng::Log::Error("ui/Prefab/WindowClose has no Button: " + window.Path() + " cannot close on an empty tap");
        return;
    }
    click->RemoveAllListeners();
    // The listener holds a reference that yields null once the window is gone, not a raw this.
    click->AddListener([self = RefAs<BaseWindow>()] {
        if (BaseWindow* w = self.Get()) w->CloseWindow();
    });
}

void BaseWindow::CloseWindow() { WindowMgr::Instance().CloseWindow(WindowName()); }

eng::ObjectRef BaseWindow::FindChild(const std::string& path) {
    eng::SceneObject* child = GameObject().Find(path);
    if (!child) {
        eng::Log::Error(WindowName() + ": the template has no \"" + path + "\"");
        return {};
    }
    return child->Ref();
}

// The non-template half of FindControl: the caller passes a function that fetches the wanted
// component type. A missing child and a child without that component both give nullptr and the
// same error line.
eng::Component* BaseWindow::FindControlOf(const std::string& path, eng::Component* (*get)(eng::SceneObject&),
                                          const std::string& typeName) {
    eng::SceneObject* child = GameObject().Find(path);
    eng::Component* control = child ? get(*child) : nullptr;
    if (!control) eng::Log::Error(WindowName() + ": the template has no " + typeName + " at \"" + path + "\"");
    return control;
}

// ClickSound is asked once, when the listener is added, so the name stays fixed until the clicks
// are registered again. An empty button reference is ignored.
void BaseWindow::AddClickListener(const eng::Ref<eng::Button>& button, eng::Button::Listener listener) {
    eng::Button* b = button.Get();
    if (!b) return;
    // Every tap is heard, after what it does: a switch that turns the sound back on is heard.
    const std::string sound = ClickSound(*b);
    clicks.push_back({button, b->AddListener([sound, listener = std::move(listener)] {
                          listener();
                          SoundCueMgr::Instance().Play(sound);
                      })});
}

std::string BaseWindow::ClickSound(const eng::Button&) const { return TAP_SOUND; }

// Must balance the AddClick calls of each opening; otherwise a re-opened window would run its
// handlers twice for one tap.
void BaseWindow::RemoveClicks() {
    for (const Click& click : clicks)
        if (eng::Button* b = click.button.Get()) b->RemoveListener(click.id);
    clicks.clear();
}

// ResetWindow comes first because a close animation can leave the window at scale 0, alpha 0 or
// its off position. With OpenAnimType::None, OnOpen has already run by the time AddMask is
// reached.
void BaseWindow::DoOpen() {
    hasOpen = true;
    ResetWindow();
    OnPreOpen();
    InitMsg();
    GameObject().SetActive(true);
    if (const WindowInfo* info = windowInfo(); info && !info->openSound.empty()) SoundCueMgr::Instance().Play(info->openSound);
    PlayOpenAnim();
    AddMask();
}

void BaseWindow::DoClose(bool needPlay) {
    // A second close, also one during the close animation, does nothing, so ClearMsg and
    // OnPreClose run once per opening.
    if (!hasOpen) return;
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (needPlay)
        PlayCloseAnim();
    else
        OnClose();
}

void BaseWindow::ResetWindow() {
    eng::SceneObject& object = GameObject();
    if (const WindowInfo* info = windowInfo()) object.SetLocalPosition(info->openPos);
    object.SetLocalScale(eng::Vec3(1));
    SetAlpha(1);
}

// ClearData marks the mask as free and hides it; dropping the reference keeps this window from
// touching it once another window uses it.
void BaseWindow::OnClose() {
    if (auto held = mask.lock()) held->ClearData();
    mask.reset();
    GameObject().SetActive(false);
}

void BaseWindow::AddMask() {
    const WindowInfo* info = windowInfo();
    if (!info || !info->mask) return;
    // Re-opened before its close animation ended: the window still holds its mask.
    if (auto held = mask.lock(); held && held->State == UIMaskState::Use) {
        // Places the mask behind the window again, instead of taking a second one from WindowMgr.
        held->SetData(&GameObject());
        return;
    }
    mask = WindowMgr::Instance().GetMaskView(&GameObject());
}

// --- Animations ----------------------------------------------------------------------------

eng::CanvasGroup* BaseWindow::Group() {
    if (eng::CanvasGroup* group = canvasGroup.Get()) return group;
    if (eng::CanvasGroup* group = Util::AddMissingComponent<eng::CanvasGroup>(&GameObject())) {
        canvasGroup = group->RefAs<eng::CanvasGroup>();
        return group;
    }
    return nullptr;
}

void BaseWindow::SetAlpha(float alpha) {
    if (eng::CanvasGroup* group = Group()) group->SetAlpha(alpha);
}

// Builds the alpha tween shared by opening and closing. It runs on unscaled time so that it also
// plays while the time scale is 0. Without settings or a group it returns an empty handle, which
// AfterOpenAnim and AfterCloseAnim treat as an animation already finished.
eng::TweenHandle BaseWindow::Fade(float to) {
    const WindowInfo* info = windowInfo();
    eng::CanvasGroup* group = Group();
    if (!info || !group) return {};
    const eng::Ref<eng::CanvasGroup> weak = group->RefAs<eng::CanvasGroup>();
    return eng::Tweens::Float([weak] { return weak ? weak->Alpha() : 0.0f; },
                              [weak](float a) {
                                  if (eng::CanvasGroup* g = weak.Get()) g->SetAlpha(a);
                              },
                              to, info->animTime)
        .SetUnscaled(true)
        .LinkTo(&GameObject());
}

// Called before each new animation. A close tween left running past a re-open would end in OnClose
// and hide the window just opened.
void BaseWindow::StopAnims() {
    tweener.Kill();
    tweener = {};
    fadeTweener.Kill();
    fadeTweener = {};
}

void BaseWindow::AfterOpenAnim(const eng::TweenHandle& kept) {
    if (!kept) {  // no tween could start (no engine): never leave the window half open
        OnOpen();
        return;
    }
    tweener = kept;
    // The window may be gone by the time the tween ends; then nothing runs.
    tweener.OnComplete([self = RefAs<BaseWindow>()] {
        if (BaseWindow* w = self.Get()) {
            // Cleared before the hook, because OnOpen may itself start a close; clearing
            // afterwards would lose the handle of that new tween.
            w->tweener = {};
            w->OnOpen();
        }
    });
}

void BaseWindow::AfterCloseAnim(const eng::TweenHandle& kept) {
    // Without a tween nothing would call OnClose later, so the mask is freed and the window hidden
    // right away.
    if (!kept) {
        OnClose();
        return;
    }
    tweener = kept;
    tweener.OnComplete([self = RefAs<BaseWindow>()] {
        if (BaseWindow* w = self.Get()) {
            w->tweener = {};
            w->OnClose();
        }
    });
}

// Each animated case first sets the starting state over the open placement from ResetWindow, then
// tweens back to it: Scale, for instance, jumps to 0 and grows to 1 over animTime.
void BaseWindow::PlayOpenAnim() {
    StopAnims();
    const WindowInfo* info = windowInfo();
    if (!info) return;
    eng::SceneObject* object = &GameObject();
    const float time = info->animTime;
    switch (info->openAnimType) {
        case OpenAnimType::None:
            OnOpen();
            break;
        case OpenAnimType::Position:
            object->SetLocalPosition(info->defaultPos);
            AfterOpenAnim(eng::Tweens::MoveLocal(object, info->openPos, time).SetEase(info->openEase).SetUnscaled(true));
            break;
        case OpenAnimType::Scale:
            object->SetLocalScale(eng::Vec3(0));
            AfterOpenAnim(eng::Tweens::Scale(object, eng::Vec3(1), time).SetEase(info->openEase).SetUnscaled(true));
            break;
        case OpenAnimType::Alpha:
            SetAlpha(0);
            AfterOpenAnim(Fade(1));
            break;
        case OpenAnimType::ScaleAndAlpha:
            SetAlpha(0);
            object->SetLocalScale(eng::Vec3(0));
            // Only the scale tween reports the end. The fade has the same duration but no
            // completion callback, so OnOpen runs once, not twice.
            AfterOpenAnim(eng::Tweens::Scale(object, eng::Vec3(1), time).SetEase(info->openEase).SetUnscaled(true));
            fadeTweener = Fade(1);
            break;
        case OpenAnimType::Custom:
            OnOpen();
            eng::Log::Error("未实现");
            break;
    }
}

// The reverse of PlayOpenAnim, without openEase. Its end state stays on the hidden window until
// ResetWindow at the next open.
void BaseWindow::PlayCloseAnim() {
    StopAnims();
    const WindowInfo* info = windowInfo();
    if (!info) return;
    eng::SceneObject* object = &GameObject();
    const float time = info->animTime;
    switch (info->closeAnimType) {
        case OpenAnimType::None:
            OnClose();
            break;
        case OpenAnimType::Position:
            // Position starts from the full open place, even if the opening move was cut short.
            // The scale and alpha cases set no starting value.
            object->SetLocalPosition(info->openPos);
            AfterCloseAnim(eng::Tweens::MoveLocal(object, info->defaultPos, time).SetUnscaled(true));
            break;
        case OpenAnimType::Scale:
            AfterCloseAnim(eng::Tweens::Scale(object, eng::Vec3(0), time).SetUnscaled(true));
            break;
        case OpenAnimType::Alpha:
            AfterCloseAnim(Fade(0));
            break;
        case OpenAnimType::ScaleAndAlpha:
            AfterCloseAnim(eng::Tweens::Scale(object, eng::Vec3(0), time).SetUnscaled(true));
            // Kept apart from tweener so that StopAnims can kill both; OnClose again hangs on the
            // scale tween alone.
            fadeTweener = Fade(0);
            break;
        case OpenAnimType::Custom:
            OnClose();
            eng::Log::Error("未实现");
            break;
    }
}
