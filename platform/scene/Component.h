#pragma once
// A behaviour attached to a scene object. The engine calls its hooks:
// Awake when it first becomes part of the live scene, OnEnable / OnDisable as it becomes
// active or inactive, Start before its first Update, Update once a frame while active,
// OnDestroy when it (or its object) is destroyed.
// A class without an Update of its own costs the frame nothing after its first one: the
// empty Update below tells the scene to stop calling it.
#include "platform/scene/ObjectRef.h"

#include <cstdint>
#include <memory>

namespace eng {

class SceneObject;
class Fields;
class Collider;

// Which trigger messages a component handles: per kind, a mask of the other collider's layers.
// The physics world tells a component only what it wants and skips the exact test and every
// message of a pair that nobody on either side wants.
struct TriggerWants {
    std::uint32_t enter = 0;
    std::uint32_t stay = 0;
    std::uint32_t exit = 0;

    std::uint32_t Any() const { return enter | stay | exit; }
    TriggerWants& operator|=(const TriggerWants& o) {
        enter |= o.enter;
        stay |= o.stay;
        exit |= o.exit;
        return *this;
    }
    bool operator==(const TriggerWants&) const = default;
};

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& GameObject() const { return *owner; }
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed; }

    template <class T = Component>
    Ref<T> RefAs() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // Reads the component's settings from a template. Throws ContentError on a bad field.
    virtual void LoadFields(const Fields&) {}

    // Trigger contacts, once per fixed step (see the physics world). A component that
    // handles them says which in WantsTriggers; it hears nothing else.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual TriggerWants WantsTriggers() const { return {}; }

protected:
    // Call when what WantsTriggers returns has changed; the world reads it again next step.
    void TriggerWantsChanged();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { runsUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend struct SceneHooks;

    SceneObject* owner = nullptr;
    std::uint64_t orderInScene = 0;  // creation order in the scene: the order of the frame calls
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  // OnEnable delivered and not yet balanced by OnDisable
    bool destroyed = false;
    bool runsUpdate = true;  // until the empty Update above has run
};

}  // namespace eng
