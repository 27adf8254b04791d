/*
 * A function-local static runs the set-up lambda on the first call only, setting the content root
 * before the layer table loads; later calls do nothing more.
 */
#include "tests/fuzz/FuzzContent.h"

#include "app/Registration.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"

#include <cstdlib>

namespace fuzzing {

void UseGameContent() {
    static const bool ready = [] {
        eng::Log::SetEchoToStderr(false);
        eng::Resources::SetRoot(FISHFARM_CONTENT_DIR);
        if (!eng::Resources::LoadLayerTable()) std::abort();  // the shipped content must load
        RegisterAllComponents();
        return true;
    }();
    (void)ready;
}

}  // namespace fuzzing
