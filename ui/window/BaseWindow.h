#pragma once
// The base component of every window: the open and close life cycle with its hooks, and the
// open and close animations its WindowInfo asks for. Windows are made once by WindowMgr and
// kept for the whole run; WindowMgr decides when they open and close.
//
// Open:  hasOpen, ResetWindow, OnPreOpen, InitMsg, shown, open animation, mask; OnOpen when
//        the animation ends (at once without one).
// Close: not hasOpen, ClearMsg, OnPreClose, close animation; OnClose when it ends, which
//        frees the mask and hides the window (overrides call the base).
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeName.h"
#include "platform/ui/Button.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class CanvasGroup;
}

class MaskItemView;
class WindowInfo;

class BaseWindow : public eng::Component {
public:
    eng::ObjectRef emptyClose;         // the close-on-empty button, when the window has one
    std::weak_ptr<MaskItemView> mask;  // the mask in use (WindowMgr owns the masks)
    eng::Ref<WindowInfo> m_windowInfo;
    bool hasOpen = false;
    eng::TweenHandle tweener;          // the running open or close animation
    eng::Ref<eng::CanvasGroup> canvasGroup;

    // The window's settings, found on first use. A template without one gets the defaults
    // (with a warning). nullptr only once the window has been destroyed.
    WindowInfo* windowInfo();
    // The window's name: the name of its concrete type ("LoadingWindow").
    std::string WindowName() const;

    void DoOpen();
    void DoClose(bool needPlay);
    // Open placement: local position openPos, scale 1, alpha 1.
    void ResetWindow();
    void PlayOpenAnim();
    void PlayCloseAnim();
    void AddMask();
    void AddClose();

    // --- Hooks (empty here unless said otherwise) ---------------------------------------
    virtual void InitCtrl() {}   // once, on creation: look up child controls
    virtual void DestroyUI() {}  // when the window object is destroyed
    virtual void OnPreOpen() {}  // before the window shows: fill in texts
    virtual void OnOpen() {}     // the open animation has finished
    virtual void OnPreClose() {}
    virtual void OnClose();      // the close animation has finished: frees the mask, hides
    virtual void InitMsg() {}    // at open: subscribe messages and clicks
    virtual void ClearMsg() {}   // at close: unsubscribe them
    virtual void InitBtn() {}
    virtual void CloseWindow();  // asks WindowMgr to close this window

protected:
    void Awake() override;  // creation step: AddClose, InitCtrl, canvas group
    void OnDestroy() override;

    // The child at `path` under the window, or the T on it; none, with an error line naming
    // the window and the path, when the template lacks it.
    eng::ObjectRef FindChild(const std::string& path);
    template <class T>
    eng::Ref<T> FindControl(const std::string& path) {
        eng::Component* found = FindControlOf(path, [](eng::SceneObject& o) -> eng::Component* { return o.GetComponent<T>(); },
                                              eng::TypeName<T>());
        return found ? found->RefAs<T>() : eng::Ref<T>{};
    }
    // Taps on the button call `handler` of this window (while it exists) until RemoveClicks,
    // which takes back every listener added so (InitMsg adds them, ClearMsg removes them).
    template <class W>
    void AddClick(const eng::Ref<eng::Button>& button, void (W::*handler)()) {
        AddClickListener(button, [self = RefAs<W>(), handler] {
            if (W* w = self.Get()) (w->*handler)();
        });
    }
    void RemoveClicks();
    // The effect a tap on one of the window's buttons plays: "tap" unless the window says.
    static constexpr const char* TAP_SOUND = "tap";
    virtual std::string ClickSound(const eng::Button& button) const;

private:
    eng::Component* FindControlOf(const std::string& path, eng::Component* (*get)(eng::SceneObject&),
                                  const std::string& typeName);
    void AddClickListener(const eng::Ref<eng::Button>& button, eng::Button::Listener listener);

    struct Click {
        eng::Ref<eng::Button> button;
        eng::Button::ListenerId id = 0;
    };
    std::vector<Click> clicks;

    eng::CanvasGroup* Group();
    void SetAlpha(float alpha);
    eng::TweenHandle Fade(float to);
    // Kills the kept tween and the fade running beside it.
    void StopAnims();
    void AfterOpenAnim(const eng::TweenHandle& kept);
    void AfterCloseAnim(const eng::TweenHandle& kept);

    // The fade that runs beside the kept scale tween of ScaleAndAlpha. Killed with it, so a
    // window re-opened while fading out does not keep fading.
    eng::TweenHandle fadeTweener;
};
