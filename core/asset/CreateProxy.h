#pragma once
// Caches templates by name and makes plain copies of them (the player character).
#include "core/Singleton.h"
#include "platform/content/Template.h"

#include <map>
#include <memory>
#include <string>

class CreateProxy : public Singleton<CreateProxy> {
public:
    std::map<std::string, std::shared_ptr<const eng::Template>> prefabDic;

    // Loaded once per name; a missing template is remembered as none and not retried.
    std::shared_ptr<const eng::Template> GetPrefab(const std::string& name);
    // A copy at a world position and rotation at the scene root; nullptr when the template is missing.
    eng::SceneObject* CreateObject(const std::string& name, eng::Vec3 position, eng::Quat rotation);
};
