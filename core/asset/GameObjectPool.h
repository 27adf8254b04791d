#pragma once
// A pool of scene objects by key that reuses any inactive member (effects, the environment).
// Its objects live under the pool's own scene object.
#include "core/SingletonMonoBehavior.h"
#include "platform/content/Template.h"

#include <map>
#include <string>
#include <vector>

class GameObjectPool : public SingletonMonoBehavior<GameObjectPool> {
public:
    // Every object ever made for a key, active or not, in creation order.
    std::map<std::string, std::vector<eng::ObjectRef>> cache;

    // The first free object of the key moved to the placement and activated, or a new copy.
    // nullptr (with an error line) when there is nothing to copy.
    eng::SceneObject* CreateObject(const std::string& key, const eng::Template* prefab, eng::Vec3 position,
                                   eng::Quat rotation);
    eng::SceneObject* FindUsable(const std::string& key) const;
    void Add(const std::string& key, eng::SceneObject* object);
    void CollectObject(eng::SceneObject* object);
    void NormalDestroy(eng::SceneObject* object);
};
