/*
 * Starts routines on the engine, tied to the object that Launch::Awake equips with this component.
 */
#include "core/delay/CoDelegator.h"

#include "platform/scene/Engine.h"

eng::RoutineHost::Id CoDelegator::Coroutine(eng::Routine routine) {
    eng::SceneObject& host = Instance().GameObject();
    return eng::Engine::Get().Routines().Start(std::move(routine), host.Ref());
}
