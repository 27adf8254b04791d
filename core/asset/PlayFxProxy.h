#pragma once
// Plays a named particle effect at a position for a while, reusing finished copies.
#include "core/Singleton.h"
#include "platform/content/Template.h"
#include "platform/scene/SceneObject.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class PlayFxProxy : public Singleton<PlayFxProxy> {
public:
    std::vector<std::shared_ptr<const eng::Template>> fxPrefabList;

    // The effect's copy (turn it as needed), collected after `duration` seconds; nullptr for a
    // missing effect.
    eng::SceneObject* PlayFx(const std::string& name, eng::Vec3 position, float duration);
    // The effect template, loaded on first use; a missing one is reported once and remembered
    // apart from the list, so later lookups of any effect keep working.
    std::shared_ptr<const eng::Template> FindPrefab(const std::string& name);

private:
    std::set<std::string> missing;
};
