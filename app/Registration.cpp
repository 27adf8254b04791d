#include "app/Registration.h"

#include "app/ScenarioDriver.h"
#include "core/GameComponents.h"
#include "platform/base/Log.h"

void RegisterAllComponents() { RegisterGameComponents(); }

int RunWindow(eng::Engine&, const Options&, ScenarioDriver*) {
    eng::Log::Error("This build has no window yet: run with --headless");
    return 1;
}
