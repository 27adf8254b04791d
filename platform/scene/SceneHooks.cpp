/*
 * Runs component hooks behind flags kept on the component: awoken, enableNotified and started
 * decide whether a hook is due. Each is changed before its hook is called, so a hook that
 * re-enters or throws is not delivered a second time. Awake has to come before OnEnable, and
 * OnDisable answers only an OnEnable that was delivered.
 */
#include "platform/scene/SceneHooks.h"

#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <exception>
#include <string>
#include <typeinfo>

namespace eng {

namespace {

template <class Fn>
void Guarded(Component& c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + hook + " of " + c.GameObject().Path() + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + hook + " of " + c.GameObject().Path());
    }
}

}  // namespace

void SceneHooks::Wake(Component& c) {
    // The enabled flag is not asked: a disabled component gets Awake too, so a later enable finds
    // it ready.
    if (c.awoken || c.destroyed) return;
    c.awoken = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
}

void SceneHooks::NotifyEnable(Component& c) {
    // Every way a component becomes active passes here, so here it joins the frame lists.
    c.GameObject().GetScene().Enlist(c);
    // A disabled component may have been listed above; the next frame pass drops it as inactive.
    if (c.enableNotified || !c.enabled || c.destroyed || !c.awoken) return;
    c.enableNotified = true;
    c.GameObject().ListenersChanged();
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
}

void SceneHooks::NotifyDisable(Component& c) {
    if (!c.enableNotified) return;
    c.enableNotified = false;
    c.GameObject().ListenersChanged();
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void SceneHooks::NotifyDestroy(Component& c) {
    // OnDisable comes before OnDestroy; a component that never awoke gets neither.
    NotifyDisable(c);
    if (c.awoken) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void SceneHooks::RunStart(Component& c) {
    if (c.started) return;
    c.started = true;
    Guarded(c, "Start", [&] { c.Start(); });
}

void SceneHooks::RunUpdate(Component& c) {
    Guarded(c, "Update", [&] { c.Update(); });
}

}  // namespace eng
