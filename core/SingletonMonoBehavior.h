#pragma once
// A component that exists once: Instance() finds the first active one in the scene or makes
// one on a new root object named after the class. A second one destroys itself and its object.
#include "platform/base/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeName.h"

template <class T>
class SingletonMonoBehavior : public eng::Component {
public:
    static T& Instance() {
        if (T* found = _Instance.Get()) return *found;
        eng::Scene& scene = eng::Scene::Active();
        if (T* found = scene.FindObjectOfType<T>()) {
            _Instance = found->template RefAs<T>();
            return *found;
        }
        // Remember the new component before its creation step runs, so that step sees itself.
        eng::SceneObject* object = scene.CreateDormant(eng::TypeName<T>(), nullptr);
        T* made = object->AddComponent<T>();
        _Instance = made->template RefAs<T>();
        scene.Activate(object);
        return *made;
    }
    static bool HasInstance() { return static_cast<bool>(_Instance); }

protected:
    // Creation step: a newcomer beside an existing instance removes itself and its object.
    void Awake() override {
        if (&Instance() == this) return;
        eng::SceneObject& object = GameObject();
        eng::Scene& scene = object.GetScene();
        scene.Destroy(this);
        scene.Destroy(&object);
        eng::Log::Warning("has instance destory " + eng::TypeName<T>());
    }

private:
    static inline eng::Ref<T> _Instance;
};
