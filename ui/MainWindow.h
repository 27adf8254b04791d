#pragma once
// The title window: the game's art and its start button, which opens the play HUD and
// switches the game to Battle.
#include "ui/window/BaseWindowWrapper.h"

class MainWindow : public BaseWindowWrapper<MainWindow> {
public:
    eng::Ref<eng::Button> btnStart;  // "Root/btnStart"

    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnBtnStartClick();
};
