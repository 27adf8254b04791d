#include "platform/scene/Scene.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneHooks.h"

#include <algorithm>

namespace eng {

namespace {
Scene* activeScene = nullptr;

// Parents come before their children: A with children B and C, where B holds D, gives A, B, D, C.
void Collect(SceneObject& object, std::vector<SceneObject*>& order) {
    order.push_back(&object);
    for (const auto& child : object.Children()) Collect(*child, order);
}
}  // namespace

Scene::Scene() { activeScene = this; }

Scene::~Scene() {
    tearingDown = true;
    // Destroy takes each root out of the list, so the loop needs its own copy.
    const auto snapshot = roots;
    for (const auto& root : snapshot) Destroy(root.get());
    FlushDestroyed();
    if (activeScene == this) activeScene = nullptr;
}

Scene& Scene::Active() {
    if (!activeScene) {
        // Only a programming error gets here: every program and test builds an engine first.
        Log::Error("Scene::Active called with no scene");
        std::abort();
    }
    return *activeScene;
}

void Scene::AddRoot(std::shared_ptr<SceneObject> object) { roots.push_back(std::move(object)); }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    SceneObject* object = CreateDormant(std::move(name), parent);
    object->live = true;
    return object;
}

SceneObject* Scene::CreateDormant(std::string name, SceneObject* parent) {
    if (parent && parent->IsDestroyed()) parent = nullptr;
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    raw->parent = parent;
    raw->activeInHierarchy = parent ? parent->ActiveInHierarchy() : true;
    (parent ? parent->children : roots).push_back(std::move(object));
    ++objectCount;
    // The new object starts with a change of its own, so nothing recorded before it was made
    // can pass for it; its parent gained a child.
    StructureChanged(raw);
    if (parent) parent->ownStructureVersion = raw->ownStructureVersion;
    return raw;
}

void Scene::Activate(SceneObject* root) {
    if (!root || root->IsDestroyed()) return;
    std::vector<SceneObject*> order;
    Collect(*root, order);
    for (SceneObject* o : order) o->live = true;
    StructureChanged(root);
    // Awake every component of the tree first, then OnEnable, so enable hooks see awake siblings.
    for (SceneObject* o : order)
        if (o->activeInHierarchy && !o->destroyed)
            for (const auto& c : std::vector(o->components)) SceneHooks::Wake(*c);
    for (SceneObject* o : order)
        if (o->activeInHierarchy && !o->destroyed)
            for (const auto& c : std::vector(o->components)) SceneHooks::NotifyEnable(*c);
}

void Scene::MarkDestroyed(SceneObject& object) {
    for (const auto& c : object.components) {
        c->destroyed = true;
        Delist(*c);
    }
    object.destroyed = true;
    if (object.changeListed) {
        std::erase(changedWatched, &object);
        object.changeListed = false;
    }
    --objectCount;
    for (const auto& child : object.children) MarkDestroyed(*child);
}

void Scene::Destroy(SceneObject* object) {
    if (!object || object->destroyed) return;
    std::vector<SceneObject*> order;
    Collect(*object, order);
    // Hooks first, while the whole tree can still be read, deepest objects last.
    for (SceneObject* o : order)
        if (o->live)
            for (const auto& c : std::vector(o->components)) SceneHooks::NotifyDestroy(*c);
    if (object->destroyed) return;  // a hook destroyed it already
    auto self = object->shared_from_this();
    SceneObject* parent = object->Parent();
    object->DetachFromParent();
    MarkDestroyed(*object);
    StructureChanged(parent);
    pendingObjects.push_back(std::move(self));
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyed) return;
    SceneObject& owner = component->GameObject();
    if (owner.live) SceneHooks::NotifyDestroy(*component);
    component->destroyed = true;
    Delist(*component);
    StructureChanged(&owner);
    auto& list = owner.components;
    auto it = std::find_if(list.begin(), list.end(), [component](const auto& p) { return p.get() == component; });
    if (it != list.end()) {
        pendingComponents.push_back(*it);
        list.erase(it);
    }
}

SceneObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots)
        if (root->Name() == first) {
            if (slash == std::string_view::npos) return root.get();
            // Roots may share a name: when "A/B" is not found under the first A, the next A is
            // tried.
            if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
        }
    return nullptr;
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!includeInactive && !o.ActiveInHierarchy()) return;
        visit(o);
        for (const auto& child : std::vector(o.Children())) walk(*child);
    };
    for (const auto& root : std::vector(roots)) walk(*root);
}

void Scene::Reload() {
    for (const auto& root : std::vector(roots))
        if (!root->KeepAcrossLoads()) Destroy(root.get());
}

void Scene::RegisterComponent(Component& component) {
    component.orderInScene = ++componentCounter;
    StructureChanged(&component.GameObject());
}

void Scene::TakeChangedWatched(std::vector<SceneObject*>& out) {
    out.clear();
    out.swap(changedWatched);
    for (SceneObject* o : out) o->changeListed = false;
}

void Scene::StructureChanged(SceneObject* object) {
    const std::uint64_t version = ++structureVersion;
    if (!object) return;
    object->ownStructureVersion = version;
    for (SceneObject* o = object; o; o = o->parent) o->subtreeStructureVersion = version;
}

void Scene::Enlist(Component& component) {
    if (component.destroyed) return;
    if (!component.started) starting.Add(component, component.orderInScene);
    if (component.runsUpdate) updating.Add(component, component.orderInScene);
}

void Scene::Delist(Component& component) {
    starting.Remove(component.orderInScene);
    updating.Remove(component.orderInScene);
}

void Scene::StartAndUpdate() {
    // Components created during this step wait for the next frame, as new objects do.
    const std::uint64_t before = componentCounter + 1;
    // An inactive component leaves the lists; enabling it puts it back (Enlist).
    starting.Walk(before, [](Component& c) {
        if (!c.started && c.IsActiveAndEnabled()) SceneHooks::RunStart(c);
        return false;
    });
    // This walk comes second, so a component started just above gets its first Update in the same
    // frame.
    updating.Walk(before, [](Component& c) {
        if (!c.IsActiveAndEnabled()) return false;
        // Not started yet: enabled by another's Update, it starts next frame.
        if (c.started) SceneHooks::RunUpdate(c);
        // Read after the call, since running Update is what can show that it is empty.
        return c.runsUpdate;
    });
}

void Scene::FlushDestroyed() {
    if (pendingObjects.empty() && pendingComponents.empty()) return;
    // Freeing may run destructors that hold the last reference to other pending objects.
    auto objects = std::move(pendingObjects);
    // Anything destroyed by a destructor from here on lands in the emptied members and waits for
    // the next flush.
    auto components = std::move(pendingComponents);
    components.clear();
    objects.clear();
}

}  // namespace eng
