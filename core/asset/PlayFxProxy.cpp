/*
 * Finds an effect's template, takes a copy from GameObjectPool and starts a delayed routine that
 * gives the copy back. The effect name serves both as the template lookup and as the pool key, so
 * finished copies are reused only for the same effect.
 */
#include "core/asset/PlayFxProxy.h"

#include "core/asset/GameObjectPool.h"
#include "core/delay/CoDelegator.h"
#include "core/delay/DelayProxy.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"

std::shared_ptr<const eng::Template> PlayFxProxy::FindPrefab(const std::string& name) {
    for (const auto& tpl : fxPrefabList)
        if (tpl->Name() == name) return tpl;
    if (missing.contains(name)) return nullptr;
    auto tpl = eng::Resources::LoadTemplate("Prefab/" + name);
    if (!tpl) {
        missing.insert(name);
        eng::Log::Error("PlayFx: missing effect Prefab/" + name);
        return nullptr;
    }
    fxPrefabList.push_back(tpl);
    return tpl;
}

eng::SceneObject* PlayFxProxy::PlayFx(const std::string& name, eng::Vec3 position, float duration) {
    auto tpl = FindPrefab(name);
    if (!tpl) return nullptr;
    eng::SceneObject* fx = GameObjectPool::Instance().CreateObject(name, tpl.get(), position, eng::IDENTITY_ROTATION);
    if (!fx) return nullptr;
    // The delayed action holds a weak reference: an effect destroyed before its time is up is
    // simply not collected.
    eng::ObjectRef ref = fx->Ref();
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(
        [ref] {
            if (eng::SceneObject* object = ref.Get()) GameObjectPool::Instance().CollectObject(object);
        },
        duration));
    return fx;
}
