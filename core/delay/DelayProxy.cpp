#include "core/delay/DelayProxy.h"

eng::Routine DelayProxy::CoDelay(std::function<void()> action, float time) {
    co_await eng::WaitSeconds{time};
    action();  // throws std::bad_function_call when absent: ends this routine only
}
