#pragma once
// The level-end window: the win view with its next button after a won level, the lose view
// with its restart button otherwise. Either button has the level manager advance or reset
// the level first, then goes back to the title.
#include "platform/scene/ObjectRef.h"
#include "ui/window/BaseWindowWrapper.h"

namespace eng {
class UiText;
}

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
public:
    eng::ObjectRef view_WinView;      // "Root/win"
    eng::ObjectRef view_LoseView;     // "Root/lose"
    eng::Ref<eng::Button> btnNext;    // "btnNext" in the win view
    eng::Ref<eng::Button> btnReplay;  // "btnRestart" in the lose view
    eng::Ref<eng::UiText> txtTile;    // "Root/txtTile", left as the template has it

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnBtnNextClick();
    void OnBtnReplayClick();
};
