/*
 * Does the set-up inside a static's initialiser, so it runs once and later calls just return the
 * same engine.
 */
#include "tests/fuzz/FuzzContent.h"

#include "app/Registration.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"

#include <cstdlib>

namespace fuzzing {

eng::Engine& UseGameContent() {
    static eng::Engine* const engine = [] {
        eng::Log::SetEchoToStderr(false);
        auto* made = new eng::Engine();
        // Set before the layer table is loaded, which is looked up under this root.
        eng::Resources::SetRoot(FISHFARM_CONTENT_DIR);
        if (!eng::Resources::LoadLayerTable()) std::abort();  // the shipped content must load
        RegisterAllComponents();
        return made;
    }();
    return *engine;
}

}  // namespace fuzzing
