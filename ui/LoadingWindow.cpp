#include "ui/LoadingWindow.h"

#include "core/bus/Send.h"

void LoadingWindow::InitMsg() {
    Send::RegisterMsg(SendType::LoadingProgress, BroadcastCallBack(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::LoadingProgress, BroadcastCallBack(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::OnLoadingProgress(const Payload& payload) {
    // The value is read (a payload of the wrong type fails at the sender) and not shown.
    [[maybe_unused]] const float progress = At(payload, 0).AsFloat();
}
