#pragma once
// The base of each concrete window type T: BaseWindowWrapper<T>::Instance() is the one window
// of that type, made hidden (not opened) on first access.
//   class MainWindow : public BaseWindowWrapper<MainWindow> { ... };
#include "platform/scene/ObjectRef.h"
#include "platform/scene/TypeName.h"
#include "ui/window/BaseWindow.h"
#include "ui/window/WindowMgr.h"

template <class T>
class BaseWindowWrapper : public BaseWindow {
public:
    // nullptr when the window cannot be made (its template is missing or broken).
    static T* Instance() {
        if (T* window = instance_.Get()) return window;
        T* window = dynamic_cast<T*>(WindowMgr::Instance().GetWindow(eng::TypeName<T>()));
        instance_ = window ? window->template RefAs<T>() : eng::Ref<T>{};
        return window;
    }

private:
    static inline eng::Ref<T> instance_;
};
