/*
 * Hands out copies of templates and takes them back for reuse. The Get overloads all end in GetGO,
 * which tries the free list in poolDic first and otherwise copies a template cached in GODic;
 * Recycle hides an object and appends it to its free list. Init has to run before an overload
 * without a parent, or a Recycle that resets the parent, can use the pool's own object.
 */
#include "core/asset/ObjectPool.h"

#include "core/asset/LocalAssetMgr.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"

void ObjectPool::Init() { poolTrans = eng::Scene::Active().CreateObject("Pool")->Ref(); }

eng::SceneObject* ObjectPool::Get(const std::string& name, bool reset) { return GetGO(nullptr, name, PoolTrans(), reset); }
eng::SceneObject* ObjectPool::Get(const std::string& name, eng::SceneObject* parent, bool reset) {
    return GetGO(nullptr, name, parent, reset);
}
eng::SceneObject* ObjectPool::Get(const std::string& path, const std::string& name, bool reset) {
    return GetGO(&path, name, PoolTrans(), reset);
}
eng::SceneObject* ObjectPool::Get(const std::string& path, const std::string& name, eng::SceneObject* parent, bool reset) {
    return GetGO(&path, name, parent, reset);
}

eng::SceneObject* ObjectPool::GetGO(const std::string* path, const std::string& name, eng::SceneObject* parent, bool reset) {
    // Free lists are keyed by the clone name because Recycle files by the object's current name:
    // "coin" is looked up as "coin(Clone)". An object renamed while in use would land in another
    // list.
    const std::string cloneName = name + "(Clone)";
    eng::SceneObject* object = nullptr;
    if (auto it = poolDic.find(cloneName); it != poolDic.end()) {
        auto& free = it->second;
        // A pooled object destroyed behind the pool's back is skipped, not handed out.
        while (!free.empty() && !object) {
            object = free.front().Get();
            free.erase(free.begin());
        }
        if (object) object->SetParent(parent, true);
    }
    if (!object) {
        auto found = GODic.find(name);
        if (found == GODic.end()) {
            auto tpl = LocalAssetMgr::Instance().Load_Prefab(path ? *path + "/" + name : name);
            // A failed load is stored as well, so a missing template is not loaded again; later
            // calls only log and return nullptr.
            found = GODic.emplace(name, tpl).first;
        }
        if (!found->second) {
            eng::Log::Error("ObjectPool: no template for " + name);
            return nullptr;
        }
        object = found->second->Instantiate(parent);
    }
    object->SetName(cloneName);
    if (reset) {
        object->SetLocalPosition(eng::Vec3(0));
        object->SetLocalEulerAngles(eng::Vec3(0));
    }
    // Activated last, so a reused object appears with its parent, name and any reset pose already
    // in place.
    object->SetActive(true);
    return object;
}

eng::SceneObject* ObjectPool::Recycle(eng::SceneObject* object, bool resetParent) {
    if (!object || object->IsDestroyed()) return object;
    poolDic[object->Name()].push_back(object->Ref());
    if (resetParent) object->SetParent(PoolTrans(), true);
    object->SetActive(false);
    return object;
}
