/*
 * Delays an action by starting a small waiting routine through CoDelegator.
 */
#include "core/delay/ToolMgr.h"

#include "core/delay/CoDelegator.h"

void ToolMgr::DelayCallBack(std::function<void()> action, float delay) {
    CoDelegator::Coroutine(CoDelayCallBack(std::move(action), delay));
}

eng::Routine ToolMgr::CoDelayCallBack(std::function<void()> action, float delay) {
    co_await eng::WaitSeconds{delay};
    // Unlike DelayProxy::CoDelay, an empty action ends quietly.
    if (action) action();
}
