#pragma once
// Delivery of component hooks, each at most once per change, with an exception in a
// hook logged instead of tearing through the caller (a broken behaviour must not stop the game).
#include "platform/scene/Component.h"

namespace eng {

struct SceneHooks {
    static void Wake(Component& c);
    static void NotifyEnable(Component& c);
    static void NotifyDisable(Component& c);
    static void NotifyDestroy(Component& c);
    static void RunStart(Component& c);
    static void RunUpdate(Component& c);
};

}  // namespace eng
