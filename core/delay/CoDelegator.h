#pragma once
// The one routine host of the game: routines started here are not tied to the object that
// asked for them, and live as long as the start-up object.
#include "core/SingletonMonoBehavior.h"
#include "platform/scene/RoutineHost.h"

class CoDelegator : public SingletonMonoBehavior<CoDelegator> {
public:
    // Runs the routine's first step now, the rest on later frames.
    static eng::RoutineHost::Id Coroutine(eng::Routine routine);
};
