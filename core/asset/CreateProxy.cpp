/*
 * Looks templates up in a map by name, asking LocalAssetMgr on the first request.
 */
#include "core/asset/CreateProxy.h"

#include "core/asset/LocalAssetMgr.h"

std::shared_ptr<const eng::Template> CreateProxy::GetPrefab(const std::string& name) {
    // Tests whether the entry exists, not its value, so a stored null also counts as found.
    if (auto it = prefabDic.find(name); it != prefabDic.end()) return it->second;
    auto tpl = LocalAssetMgr::Instance().Load_Prefab(name);
    prefabDic[name] = tpl;
    return tpl;
}

eng::SceneObject* CreateProxy::CreateObject(const std::string& name, eng::Vec3 position, eng::Quat rotation) {
    auto tpl = GetPrefab(name);
    return tpl ? tpl->Instantiate(position, rotation) : nullptr;
}
