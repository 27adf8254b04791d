#include "ui/LockedPreview.h"

#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace {
constexpr const char* FISHPOND_ROOT = "FishpondRoot";
}

void LockedPreview::LoadFields(const eng::Fields& fields) {
    ponds = fields.StringList("ponds");
    if (ponds.empty()) fields.Fail("ponds", "names no pond");
}

void LockedPreview::Update() {
    // A pond springs up over half a second: a look every few frames is soon enough.
    if (++frames % LOOK_EVERY != 1 && found.size() == ponds.size()) return;
    if (found.size() != ponds.size()) {
        // The level's ponds sit beside the land: under the nearest object above that holds them.
        found.clear();
        eng::SceneObject* root = nullptr;
        for (eng::SceneObject* up = GameObject().Parent(); up && !root; up = up->Parent()) root = up->Find(FISHPOND_ROOT);
        if (!root) return;
        for (const std::string& name : ponds)
            if (eng::SceneObject* pond = root->Find(name)) found.push_back(pond->Ref());
        if (found.size() != ponds.size()) {
            found.clear();
            return;
        }
    }
    const bool anyOnFarm =
        std::any_of(found.begin(), found.end(), [](const eng::ObjectRef& p) { return p.Get() && p.Get()->ActiveSelf(); });
    Show(!anyOnFarm);
}

void LockedPreview::Show(bool on) {
    if (on == shown) return;
    shown = on;
    for (const auto& child : GameObject().Children()) child->SetActive(on);
}
