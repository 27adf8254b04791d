#pragma once
// The loading screen, shown while the game is in its Loading state. While open it takes the
// load progress from the bus; it has nothing that shows it.
#include "core/bus/MsgValue.h"
#include "ui/window/BaseWindowWrapper.h"

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
public:
    void InitMsg() override;
    void ClearMsg() override;
    // LoadingProgress [float progress].
    void OnLoadingProgress(const Payload& payload);
};
