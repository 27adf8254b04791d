#pragma once
// Every screen of the game is a window: a UI template ("ui/Win_" + name) instanced on first
// use, kept for the whole run and shown or hidden by name, the name of its component type.
// WindowMgr makes the windows, opens and closes them, keeps the open ones in opening order,
// closes window groups together and hands out the dimming masks.
#include "core/Singleton.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/TypeName.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class SceneObject;
}

class BaseWindow;
class MaskItemView;

class WindowMgr : public Singleton<WindowMgr> {
public:
    // Window name -> window; a name whose window could not be made maps to none, so it is
    // not loaded again.
    std::map<std::string, eng::Ref<BaseWindow>> allList;
    std::vector<std::string> openList;  // names of the open windows, in opening order
    std::vector<std::shared_ptr<MaskItemView>> maskItemViewList;  // every mask ever made

    void Init() {}
    void Clear() {}

    template <class T>
    void OpenWindow() {
        OpenWindow(eng::TypeName<T>());
    }
    // Opening an open window does nothing.
    void OpenWindow(const std::string& winName);
    // Closing a closed window does nothing.
    void CloseWindow(const std::string& winName);
    template <class T>
    void CloseWindow() {
        CloseWindow(eng::TypeName<T>());
    }
    // Closes every open window of the group (any group, 0 included), each through its own
    // CloseWindow hook.
    void CloseGroupWindow(int group);

    // The window of that name, made hidden on the first request; nullptr when it cannot be
    // made. Valid for the current frame: keep an eng::Ref across frames.
    BaseWindow* GetWindow(const std::string& name);
    BaseWindow* InstantiateWin(const std::string& winName);
    // Parents the window under the UI root's canvas of its type.
    void WinSetParent(BaseWindow* window);
    // A free mask (made from "ui/Prefab/WindowMask" when none is free), placed behind the
    // window and marked in use; nullptr when the mask template is missing.
    std::shared_ptr<MaskItemView> GetMaskView(eng::SceneObject* winTR);
};
