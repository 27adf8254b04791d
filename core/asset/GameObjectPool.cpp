/*
 * Reuses scene objects grouped by key. Being inactive is the only mark of a free object:
 * CollectObject switches one off, and CreateObject looks for such an object before making a new
 * one from the template.
 */
#include "core/asset/GameObjectPool.h"

#include "platform/base/Log.h"

eng::SceneObject* GameObjectPool::FindUsable(const std::string& key) const {
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    // References that no longer give an object are skipped but stay in the list.
    for (const eng::ObjectRef& ref : it->second)
        if (eng::SceneObject* object = ref.Get(); object && !object->ActiveSelf()) return object;
    return nullptr;
}

void GameObjectPool::Add(const std::string& key, eng::SceneObject* object) {
    if (object) cache[key].push_back(object->Ref());
}

eng::SceneObject* GameObjectPool::CreateObject(const std::string& key, const eng::Template* prefab,
                                               eng::Vec3 position, eng::Quat rotation) {
    eng::SceneObject* object = FindUsable(key);
    if (object) {
        // Moved while still inactive, so it is already in place when it is switched on.
        object->SetPositionAndRotation(position, rotation);
        object->SetActive(true);
    } else {
        // The template is needed only when no free object was found.
        if (!prefab) {
            eng::Log::Error("GameObjectPool: nothing to create for " + key);
            return nullptr;
        }
        object = prefab->Instantiate(position, rotation);
        Add(key, object);
    }
    object->SetParent(&GameObject(), true);
    return object;
}

void GameObjectPool::CollectObject(eng::SceneObject* object) {
    if (object && !object->IsDestroyed()) object->SetActive(false);
}

void GameObjectPool::NormalDestroy(eng::SceneObject* object) {
    if (object) object->GetScene().Destroy(object);
}
