#pragma once
#include "core/Singleton.h"
#include "platform/scene/Routine.h"

#include <functional>

class DelayProxy : public Singleton<DelayProxy> {
public:
    // A routine (not started) that waits `time` seconds of game time and then runs the action.
    // The action must be given: an empty one fails the routine at that step.
    eng::Routine CoDelay(std::function<void()> action, float time);
};
