// The template loader on any text: it gives a checked template or a ContentError naming the
// file, nothing else; a template it accepts is built into a scene, runs a frame and goes.
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "tests/fuzz/FuzzContent.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Engine* engine = &fuzzing::UseGameContent();
    std::shared_ptr<const eng::Template> loaded;
    try {
        loaded = eng::Template::Parse("Fuzz/Input", "content/Fuzz/Input.json", fuzzing::Text(data, size));
    } catch (const eng::ContentError&) {
        return 0;
    }
    eng::SceneObject* object = loaded->Instantiate();
    engine->Step(1.0f / 60);
    engine->GetScene().Destroy(object);
    engine->Step(1.0f / 60);
    return 0;
}
