#pragma once
// A pool by template name with explicit recycling (fish, boxes, fodder pellets, coins).
// Handed-out objects are named after their template followed by "(Clone)"; Recycle files an
// object under its current name.
#include "core/Singleton.h"
#include "platform/content/Template.h"
#include "platform/scene/SceneObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ObjectPool : public Singleton<ObjectPool> {
public:
    std::map<std::string, std::vector<eng::ObjectRef>> poolDic;
    std::map<std::string, std::shared_ptr<const eng::Template>> GODic;
    eng::ObjectRef poolTrans;

    void Init();
    eng::SceneObject* PoolTrans() const { return poolTrans.Get(); }
    eng::SceneObject* GetTrans() const { return poolTrans.Get(); }

    eng::SceneObject* Get(const std::string& name, bool reset);
    eng::SceneObject* Get(const std::string& name, eng::SceneObject* parent, bool reset);
    eng::SceneObject* Get(const std::string& path, const std::string& name, bool reset);
    eng::SceneObject* Get(const std::string& path, const std::string& name, eng::SceneObject* parent, bool reset);
    // nullptr (with an error line) when the template is missing.
    eng::SceneObject* GetGO(const std::string* path, const std::string& name, eng::SceneObject* parent, bool reset);

    eng::SceneObject* Recycle(eng::SceneObject* object, bool resetParent);
};
