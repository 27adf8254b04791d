#pragma once
// An object of the scene: name, tag, layer, active flag, its place in the hierarchy,
// its transform and its components. The scene owns it; everyone else holds an ObjectRef.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Scene;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& GetScene() const { return *scene; }
    ObjectRef Ref() { return ObjectRef(shared_from_this()); }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value) {
        if (value == layer) return;
        layer = value;
        Changed();
    }

    // Own flag, and the effective flag (own flag and every ancestor's).
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyed; }

    // Survives Scene::Reload (only meaningful on a root object).
    void SetKeepAcrossLoads(bool keep) { keepAcrossLoads = keep; }
    bool KeepAcrossLoads() const { return keepAcrossLoads; }

    // --- Hierarchy -------------------------------------------------------------------
    SceneObject* Parent() const { return parent; }
    // Moves this object under `newParent` (nullptr: the scene root), as its last child.
    // With worldPositionStays the world placement is kept, otherwise the local one.
    void SetParent(SceneObject* newParent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children.size(); }
    SceneObject* Child(std::size_t index) const;
    const std::vector<std::shared_ptr<SceneObject>>& Children() const { return children; }
    // A direct child by name, or a descendant by a "a/b/c" path of direct-child steps.
    SceneObject* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const SceneObject* ancestor) const;  // true for itself too
    // "Root/Child/Grandchild" from the scene root.
    std::string Path() const;
    // The scene's structure version (see Scene) of the last change of shape at this object
    // itself (its components, its active flag, its parent, the order or number of its
    // children), and of the last one at it or anywhere below it.
    std::uint64_t OwnStructureVersion() const { return ownStructureVersion; }
    std::uint64_t StructureVersion() const { return subtreeStructureVersion; }

    // --- Transform -------------------------------------------------------------------
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 value);
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat value);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 value);

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
    void SetPositionAndRotation(Vec3 world, Quat rotation);
    Vec3 LossyScale() const;

    // The world placement is kept once worked out and worked out again only after this
    // object or an ancestor has moved, so reading it costs nothing in a frame where nothing
    // above the object changed.
    const Mat4& LocalToWorld() const;
    const Mat4& WorldToLocal() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const;
    Vec3 InverseTransformDirection(Vec3 world) const;
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    // Turns +z towards the world point.
    void LookAt(Vec3 worldTarget, Vec3 up = Vec3(0, 1, 0));
    // Bumped on every change of this object's or an ancestor's placement.
    std::uint64_t TransformVersion() const { return version; }

    // --- Components ------------------------------------------------------------------
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    Component* AddComponent(std::shared_ptr<Component> component) { return Attach(std::move(component)); }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) result.push_back(t);
        return result;
    }
    template <class T>
    T* GetOrAddComponent() {
        if (T* existing = GetComponent<T>()) return existing;
        return AddComponent<T>();
    }
    // This object first, then its descendants depth first; inactive ones only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (const auto& child : children)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        CollectInChildren<T>(result, includeInactive);
        return result;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent)
            if (T* found = o->GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return components; }
    // Bumped whenever a component here starts or stops running, or changes which trigger
    // messages it wants: the physics world reads its listeners again only then.
    std::uint64_t ListenerVersion() const { return listenerVersion; }
    void ListenersChanged() {
        ++listenerVersion;
        Changed();
    }

    // --- Watching ----------------------------------------------------------------------
    // A service that keeps something of the object (the physics world its colliders) watches
    // it: from then on every move of it or of an ancestor, change of its layer and change of
    // its listeners puts it once on the scene's list of changed watched objects, which the
    // service takes (Scene::TakeChangedWatched) instead of looking at everything it keeps.
    void Watch() { ++watchers; }
    void Unwatch() {
        if (watchers > 0) --watchers;
    }

private:
    friend class Scene;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (const auto& child : children) child->CollectInChildren<T>(out, includeInactive);
    }
    Component* Attach(std::shared_ptr<Component> component);
    void RefreshActiveInHierarchy(bool parentActive);
    void MarkTransformDirty(std::uint8_t parts = ALL_WORLD_PARTS);
    void DetachFromParent();
    // Puts a watched object on the scene's list of changed ones.
    void Changed();

    // What every move reads and writes comes first, together, so that moving an object
    // touches a line or two of it.
    Scene* scene;
    SceneObject* parent = nullptr;
    Quat localRotation = IDENTITY_ROTATION;
    Vec3 localPosition{0, 0, 0};
    // What is worked out from the local placements up the parent chain, each part kept until
    // this object or an ancestor moves. A part out of date here is out of date in every
    // descendant too, so marking stops at an object whose parts are all out of date already.
    enum WorldPart : std::uint8_t {
        WORLD_MATRIX = 1,
        WORLD_INVERSE = 2,
        WORLD_ROTATION = 4,
        WORLD_SCALE = 8,
        WORLD_POSITION = 16,
    };
    static constexpr std::uint8_t ALL_WORLD_PARTS =
        WORLD_MATRIX | WORLD_INVERSE | WORLD_ROTATION | WORLD_SCALE | WORLD_POSITION;
    // What a move of this object puts out of date, here and below: a move leaves the world
    // rotation and scale as they were, a turn the scale, a change of size the rotation.
    static constexpr std::uint8_t MOVED_PARTS = WORLD_MATRIX | WORLD_INVERSE | WORLD_POSITION;
    static constexpr std::uint8_t TURNED_PARTS = MOVED_PARTS | WORLD_ROTATION;
    static constexpr std::uint8_t SCALED_PARTS = MOVED_PARTS | WORLD_SCALE;
    mutable std::uint8_t staleParts = ALL_WORLD_PARTS;
    bool destroyed = false;
    bool changeListed = false;  // on the scene's list of changed watched objects
    bool activeInHierarchy = true;
    Vec3 localScale{1, 1, 1};
    std::uint32_t watchers = 0;
    std::uint64_t version = 0;
    std::vector<std::shared_ptr<SceneObject>> children;
    mutable Vec3 cachedPosition{0, 0, 0};
    int layer = 0;
    mutable Quat cachedRotation = IDENTITY_ROTATION;
    mutable Vec3 cachedScale{1, 1, 1};
    mutable Mat4 worldMatrix{1.0f};
    mutable Mat4 inverseWorldMatrix{1.0f};

    std::vector<std::shared_ptr<Component>> components;
    std::string name;
    std::string tag = "Untagged";
    bool activeSelf = true;
    bool keepAcrossLoads = false;
    bool live = false;  // hooks run (false while a template is being assembled)
    std::uint64_t listenerVersion = 0;
    std::uint64_t ownStructureVersion = 0;
    std::uint64_t subtreeStructureVersion = 0;
};

}  // namespace eng
