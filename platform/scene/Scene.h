#pragma once
// The scene: owner of every scene object. Destroy marks an object (it reads as none from
// then on) and frees it at the end of the frame.
#include "platform/scene/FrameList.h"
#include "platform/scene/SceneObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene of the running engine.
    static Scene& Active();

    // A new, empty, active object under `parent` (nullptr: at the root).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // An object that is not yet live: no component hooks run until Activate is called on it.
    // Templates assemble their copies this way so every component sees its whole tree in Awake.
    SceneObject* CreateDormant(std::string name, SceneObject* parent);
    void Activate(SceneObject* dormantRoot);

    void Destroy(SceneObject* object);
    void Destroy(Component* component);

    const std::vector<std::shared_ptr<SceneObject>>& Roots() const { return roots; }
    // A root by name, or an object by a "Root/Child" path from the scene root.
    SceneObject* Find(std::string_view path) const;
    void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive = true) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots)
            if (T* found = root->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> result;
        for (const auto& root : roots)
            for (T* t : root->GetComponentsInChildren<T>(includeInactive)) result.push_back(t);
        return result;
    }

    // Destroys every root object that is not kept across loads.
    void Reload();

    // Frame steps, called by the engine: Start for new components, then Update, each in the
    // order the components were made. Components made during the step wait for the next
    // frame; those disabled or destroyed before their turn are skipped.
    void StartAndUpdate();
    void FlushDestroyed();
    std::size_t ObjectCount() const { return objectCount; }
    std::uint64_t NextTransformVersion() { return ++transformCounter; }
    // How many components the next frame may visit for Start and for Update: those waiting
    // to start, and those with an Update of their own that may be active.
    std::size_t StartingCount() const { return starting.Size(); }
    std::size_t UpdatingCount() const { return updating.Size(); }

    // Bumped whenever the shape of the scene changes: an object or a component comes or
    // goes, moves in the hierarchy, or is switched on or off. A view that walks the tree
    // (the UI layout) can skip the walk while it stays the same; SceneObject's
    // StructureVersion and OwnStructureVersion tell it which part of the tree changed.
    std::uint64_t StructureVersion() const { return structureVersion; }
    // The watched objects (SceneObject::Watch) that moved, changed layer or changed listeners
    // since the last call, each once, in the order they first changed; the list starts again.
    void TakeChangedWatched(std::vector<SceneObject*>& out);

    // Bumped when the roots change order among themselves (a root made or destroyed leaves
    // the order of the others as it was).
    std::uint64_t RootOrderVersion() const { return rootOrderVersion; }

private:
    friend class SceneObject;
    friend class Component;
    friend struct SceneHooks;
    void AddRoot(std::shared_ptr<SceneObject> object);
    void RemoveRoot(SceneObject* object);
    void RegisterComponent(Component& component);
    // Puts a component that is becoming active on the frame lists it belongs to.
    void Enlist(Component& component);
    void Delist(Component& component);
    void MarkDestroyed(SceneObject& object);
    // The shape changed at `object` (its components, its flag, its parent or its list of
    // children): it and every ancestor record the change. Null: only the roots' list changed.
    void StructureChanged(SceneObject* object);

    std::vector<std::shared_ptr<SceneObject>> roots;
    std::vector<std::shared_ptr<SceneObject>> pendingObjects;    // destroyed, freed at frame end
    std::vector<std::shared_ptr<Component>> pendingComponents;  // destroyed alone
    // A component is on `starting` until it starts and on `updating` until its Update turns
    // out to be empty; both drop it while it is inactive, and it comes back when enabled.
    FrameList starting;
    FrameList updating;
    std::uint64_t componentCounter = 0;
    std::size_t objectCount = 0;
    std::uint64_t transformCounter = 0;
    std::uint64_t structureVersion = 0;
    std::uint64_t rootOrderVersion = 0;
    std::vector<SceneObject*> changedWatched;  // alive: a destroyed object leaves the list
    bool tearingDown = false;
};

}  // namespace eng
