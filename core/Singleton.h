#pragma once
// A process-wide object made on first use: `PlaneMgr::Instance()`. Construction runs only
// the constructor; each manager's Init is called by the start-up sequence. It lives for the
// whole run; Reset (tests only, usually through ISingleton::ResetAll) frees it, and the next
// Instance() makes a new one.
#include "core/ISingleton.h"

#include <memory>

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!_instance) {
            _instance = std::make_unique<T>();
            Made(&Reset);
        }
        return *_instance;
    }
    static void Reset() { _instance.reset(); }

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> _instance;
};
