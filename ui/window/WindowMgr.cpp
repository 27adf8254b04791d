#include "ui/window/WindowMgr.h"

#include "core/asset/LocalAssetMgr.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "ui/window/BaseWindow.h"
#include "ui/window/MaskItemView.h"
#include "ui/window/UIRootTwoD.h"
#include "ui/window/WindowInfo.h"

#include <algorithm>

namespace {

// True for a reference that once named an object (alive or not), false for a plain none.
template <class T>
bool WasMade(const eng::Ref<T>& ref) {
    const std::weak_ptr<T> none;
    return ref.Weak().owner_before(none) || none.owner_before(ref.Weak());
}

std::string Format(std::string text, const std::string& value) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

void WindowMgr::OpenWindow(const std::string& winName) {
    BaseWindow* window = GetWindow(winName);
    if (!window) {
        eng::Log::Error("open window fail window is null " + winName);
        return;
    }
    if (window->hasOpen) return;
    const eng::Ref<BaseWindow> ref = window->RefAs<BaseWindow>();
    if (const WindowInfo* info = window->windowInfo(); info && info->group != 0) {
        CloseGroupWindow(info->group);
        window = ref.Get();  // the other windows' close hooks ran in between
        if (!window || window->hasOpen) return;
    }
    openList.push_back(winName);
    window->GameObject().SetAsLastSibling();  // drawn over the other windows of its canvas
    window->DoOpen();
}

void WindowMgr::CloseWindow(const std::string& winName) {
    BaseWindow* window = GetWindow(winName);
    if (!window) {
        eng::Log::Error("open window fail window is null " + winName);
        return;
    }
    if (!window->hasOpen) return;
    if (auto it = std::find(openList.begin(), openList.end(), winName); it != openList.end()) openList.erase(it);
    window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
    // A copy: each close takes its name out of openList.
    const std::vector<std::string> open = openList;
    for (const std::string& name : open) {
        BaseWindow* window = GetWindow(name);
        if (!window || !window->hasOpen) continue;
        const WindowInfo* info = window->windowInfo();
        if (info && info->group == group) window->CloseWindow();
    }
}

BaseWindow* WindowMgr::GetWindow(const std::string& name) {
    if (auto it = allList.find(name); it != allList.end()) {
        if (BaseWindow* window = it->second.Get()) return window;
        if (!WasMade(it->second)) return nullptr;  // failed before: not loaded again
        // The window object itself was destroyed (its scene went away): make it anew, closed.
        allList.erase(it);
        openList.erase(std::remove(openList.begin(), openList.end(), name), openList.end());
    }
    BaseWindow* window = InstantiateWin(name);
    allList[name] = window ? window->RefAs<BaseWindow>() : eng::Ref<BaseWindow>{};
    return window;
}

BaseWindow* WindowMgr::InstantiateWin(const std::string& winName) {
    const auto tpl = LocalAssetMgr::Instance().Load_UI(winName);
    if (!tpl) {
        eng::Log::Error(Format("无法获得窗口{0}资源！", winName));
        return nullptr;
    }
    eng::SceneObject* object = tpl->Instantiate();
    // A template authored hidden still runs its creation step now, like every other window.
    if (!object->ActiveSelf()) object->SetActive(true);
    object->SetName("Win_" + winName);
    object->SetActive(false);
    BaseWindow* window = object->GetComponent<BaseWindow>();
    if (!window) {
        eng::Log::Error("预制上没有挂对应的脚本:" + winName);
        object->GetScene().Destroy(object);  // nothing can reach it any more
        return nullptr;
    }
    WinSetParent(window);
    return window;
}

void WindowMgr::WinSetParent(BaseWindow* window) {
    if (!window) return;
    UIRootTwoD* root = UIRootTwoD::Instance();
    if (!root) {
        eng::Log::Error("WinSetParent: there is no UIRootTwoD; " + window->GameObject().Name() + " stays at the scene root");
        return;
    }
    const WindowInfo* info = window->windowInfo();
    root->SortWindow(&window->GameObject(), info ? info->windowType : WindowType::Normal);
}

std::shared_ptr<MaskItemView> WindowMgr::GetMaskView(eng::SceneObject* winTR) {
    std::shared_ptr<MaskItemView> view;
    for (const auto& candidate : maskItemViewList)
        if (candidate->State == UIMaskState::None && candidate->ItemGO) {
            view = candidate;
            break;
        }
    if (!view) {
        const auto tpl = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
        if (!tpl) return nullptr;  // the loader has logged the missing file
        view = std::make_shared<MaskItemView>(tpl->Instantiate());
        maskItemViewList.push_back(view);
    }
    view->SetData(winTR);
    return view;
}
