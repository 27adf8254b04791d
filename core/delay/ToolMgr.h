#pragma once
#include "core/Singleton.h"
#include "platform/scene/Routine.h"

#include <functional>

class ToolMgr : public Singleton<ToolMgr> {
public:
    // Runs the action once, on the first frame at or after `delay` seconds of game time;
    // never inside this call, not even for 0. An empty action does nothing.
    void DelayCallBack(std::function<void()> action, float delay);

private:
    static eng::Routine CoDelayCallBack(std::function<void()> action, float delay);
};
