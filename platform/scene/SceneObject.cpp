/*
 * Implements the tree of scene objects: path lookup, sibling order, active state, transforms and
 * attached components. Local position, rotation and scale are the stored truth; world values are
 * caches whose bits in staleParts say what must be rebuilt. Setters mark an object and its
 * descendants stale, and getters rebuild on demand through the parent chain. Active state runs
 * down the same tree, with SceneHooks told on the way. Those hooks may change the tree in
 * mid-walk, so fields are updated before they run. Changes of shape are reported to the scene
 * through StructureChanged.
 */
#include "platform/scene/SceneObject.h"

#include "platform/base/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneHooks.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace eng {

bool IsAlive(const SceneObject* object) { return object && !object->IsDestroyed(); }
bool IsAlive(const Component* component) {
    // The owner is asked too, so a component counts as gone as soon as its object is destroyed.
    return component && !component->IsDestroyed() && !component->GameObject().IsDestroyed();
}

SceneObject::SceneObject(Scene& owner, std::string objectName) : scene(&owner), name(std::move(objectName)) {
    version = scene->NextTransformVersion();
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Child(std::size_t index) const {
    return index < children.size() ? children[index].get() : nullptr;
}

// Walks one path step per round and takes the first child with that name, without going back to
// try a later namesake. An empty path finds nothing, and a trailing slash is ignored: "A/" gives
// the same child as "A".
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    while (current && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& child : current->children)
            if (child->name == step) {
                next = child.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<SceneObject*>(current);
}

int SceneObject::SiblingIndex() const {
    const auto& list = parent ? parent->children : scene->roots;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : scene->roots;
    const int current = SiblingIndex();
    if (current >= static_cast<int>(list.size())) return;
    // This copy keeps the object alive while it is out of the list.
    auto self = list[static_cast<std::size_t>(current)];
    list.erase(list.begin() + current);
    // The index counts positions after the removal. Moving A to 2 in A, B, C leaves B, C, and the
    // insert at 2 gives B, C, A. SetAsLastSibling passes 3 here, which is clamped to 2.
    const int target = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + target, std::move(self));
    if (!parent) ++scene->rootOrderVersion;
    scene->StructureChanged(parent);
}

void SceneObject::SetAsLastSibling() {
    const auto& list = parent ? parent->children : scene->roots;
    SetSiblingIndex(static_cast<int>(list.size()));
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = this; o; o = o->parent)
        if (o == ancestor) return true;
    return false;
}

std::string SceneObject::Path() const {
    std::string path = name;
    for (const SceneObject* o = parent; o; o = o->parent) path = o->name + "/" + path;
    return path;
}

void SceneObject::SetActive(bool on) {
    if (destroyed || activeSelf == on) return;
    activeSelf = on;
    // Recorded before the refresh, so hooks that run from it already see the new structure
    // version.
    scene->StructureChanged(this);
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf;
    // The children's state depends on this object's result, not on the flag alone, so an unchanged
    // result means the whole subtree can be left as it is.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    if (live) {
        // Copies: a hook may add components or children.
        const auto snapshot = components;
        for (const auto& c : snapshot) {
            // A hook of an earlier component may have destroyed this one; the snapshot still holds
            // it.
            if (c->IsDestroyed()) continue;
            if (now) {
                SceneHooks::Wake(*c);
                SceneHooks::NotifyEnable(*c);
            } else {
                SceneHooks::NotifyDisable(*c);
            }
        }
    }
    const auto kids = children;
    // A hook may have moved or destroyed a child, which changes its parent pointer. The field is
    // read again for each child because a hook may also have switched this object meanwhile.
    for (const auto& child : kids)
        if (child->parent == this) child->RefreshActiveInHierarchy(activeInHierarchy);
}

// Drops the list's shared pointer, so the caller must hold one of its own; SetParent and
// Scene::Destroy both take it first.
void SceneObject::DetachFromParent() {
    auto& list = parent ? parent->children : scene->roots;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; }), list.end());
    parent = nullptr;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (destroyed || newParent == parent) return;
    // IsChildOf counts the object itself, so this refuses a move under itself as well as under a
    // descendant; either would close a loop in the parent chain.
    if (newParent && (newParent->IsDestroyed() || newParent->IsChildOf(this))) {
        Log::Error("SetParent: cannot move " + Path() + " under " + newParent->Path());
        return;
    }
    // Read while the old parent is still in place, since these getters go through it.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    auto self = shared_from_this();
    scene->StructureChanged(parent);  // the old parent loses a child
    DetachFromParent();
    parent = newParent;
    (newParent ? newParent->children : scene->roots).push_back(self);
    scene->StructureChanged(this);  // its parent changed, and the new parent gains a child
    // StructureChanged stamped the new parent's subtree version but not its own one; its list of
    // children changed, so it gets the same number.
    if (newParent) newParent->ownStructureVersion = subtreeStructureVersion;

    if (worldPositionStays) {
        if (parent) {
            localPosition = parent->InverseTransformPoint(worldPosition);
            localRotation = glm::normalize(glm::inverse(parent->Rotation()) * worldRotation);
            const Vec3 parentScale = parent->LossyScale();
            // Divides axis by axis: world scale 2 under a parent of scale 4 gives 0.5. Under a
            // parent axis of 0 no local scale can restore the old size, so 0 is stored instead of
            // dividing.
            localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                              parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                              parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        } else {
            localPosition = worldPosition;
            localRotation = worldRotation;
            localScale = worldScale;
        }
    }
    // Needed even when the local values are kept, because they mean another world pose under the
    // new parent.
    MarkTransformDirty();
    // Comes last because it can run hooks, which then see the final parent and transform.
    RefreshActiveInHierarchy(parent ? parent->activeInHierarchy : true);
}

// --- Transform ---------------------------------------------------------------------------

void SceneObject::Changed() {
    if (watchers == 0 || changeListed) return;
    // Keeps the object on the list once, however often it changes, until TakeChangedWatched clears
    // the flag.
    changeListed = true;
    scene->changedWatched.push_back(this);
}

void SceneObject::MarkTransformDirty(std::uint8_t parts) {
    version = scene->NextTransformVersion();
    // Before the stop below: a watched object out of date already was listed when it went
    // out of date (its watcher reads it when it takes the list).
    Changed();
    // Everything here is out of date already, so is everything below, and nobody has read it
    // since: stop there.
    if ((staleParts & parts) == parts) return;
    // Reached when at least one requested part was current, so descendants may hold current values
    // as well and must be marked too.
    staleParts |= parts;
    for (const auto& child : children) child->MarkTransformDirty(parts);
}

void SceneObject::SetLocalPosition(Vec3 value) {
    localPosition = value;
    MarkTransformDirty(MOVED_PARTS);
}

void SceneObject::SetLocalRotation(Quat value) {
    // Unit length is what mat4_cast expects, and SetRotation can pass in a product that has
    // drifted from it.
    localRotation = glm::normalize(value);
    MarkTransformDirty(TURNED_PARTS);
}

void SceneObject::SetLocalScale(Vec3 value) {
    localScale = value;
    MarkTransformDirty(SCALED_PARTS);
}

const Mat4& SceneObject::LocalToWorld() const {
    if (staleParts & WORLD_MATRIX) {
        // Read from the right: scale, then turn, then move. With scale 2 and position (5, 0, 0),
        // the local point (1, 0, 0) becomes 2 and then 7 on x.
        Mat4 local = glm::translate(Mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                     glm::scale(Mat4(1.0f), localScale);
        worldMatrix = parent ? parent->LocalToWorld() * local : local;
        staleParts &= ~WORLD_MATRIX;
    }
    return worldMatrix;
}

namespace {

// 1 / s on each axis; an axis scaled to nothing counts as unscaled, so a point placed under a
// parent that is popping in from scale 0 gets finite coordinates (where it will stand once the
// parent is back at scale 1) instead of the infinities of a singular matrix.
Vec3 SafeInverseScale(Vec3 s) {
    constexpr float TINY = 1e-12f;
    return {std::abs(s.x) > TINY ? 1.0f / s.x : 1.0f, std::abs(s.y) > TINY ? 1.0f / s.y : 1.0f,
            std::abs(s.z) > TINY ? 1.0f / s.z : 1.0f};
}

}  // namespace

const Mat4& SceneObject::WorldToLocal() const {
    if (staleParts & WORLD_INVERSE) {
        // The inverse built from the parts (scale, rotation, translation, then the parent's),
        // exact for every regular transform and finite for a collapsed one.
        const Mat4 local = glm::scale(Mat4(1.0f), SafeInverseScale(localScale)) *
                           glm::mat4_cast(glm::inverse(localRotation)) * glm::translate(Mat4(1.0f), -localPosition);
        // The parent's inverse is on the right so that it acts first, taking a world point into
        // the parent's space before the local steps are undone.
        inverseWorldMatrix = parent ? local * parent->WorldToLocal() : local;
        staleParts &= ~WORLD_INVERSE;
    }
    return inverseWorldMatrix;
}

Vec3 SceneObject::Position() const {
    if (staleParts & WORLD_POSITION) {
        if (!(staleParts & WORLD_MATRIX)) {
            cachedPosition = Vec3(worldMatrix[3]);
        } else {
            // The last column of the world matrix without the rest of it, in the same sums:
            // the local matrix's last column is the local position (a zero of either sign
            // comes out as +0), and the parent's matrix takes it as it takes that column.
            const Vec4 local(localPosition + Vec3(0.0f), 1.0f);
            if (parent) {
                const Mat4& m = parent->LocalToWorld();
                // The object's own rotation and scale do not affect where it stands, so its own
                // matrix stays stale. A parent at x = 10 with scale 2 puts local x = 3 at 2 * 3 +
                // 10 = 16.
                cachedPosition = Vec3(m[0] * local[0] + m[1] * local[1] + m[2] * local[2] + m[3] * local[3]);
            } else {
                cachedPosition = Vec3(local);
            }
        }
        staleParts &= ~WORLD_POSITION;
    }
    return cachedPosition;
}

void SceneObject::SetPosition(Vec3 world) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

Quat SceneObject::Rotation() const {
    if (staleParts & WORLD_ROTATION) {
        cachedRotation = parent ? glm::normalize(parent->Rotation() * localRotation) : localRotation;
        staleParts &= ~WORLD_ROTATION;
    }
    return cachedRotation;
}

void SceneObject::SetRotation(Quat world) {
    SetLocalRotation(parent ? glm::inverse(parent->Rotation()) * world : world);
}

void SceneObject::SetPositionAndRotation(Vec3 world, Quat rotation) {
    // Either order gives the same pose, as both conversions read the parent and not this object.
    SetRotation(rotation);
    SetPosition(world);
}

Vec3 SceneObject::LossyScale() const {
    if (staleParts & WORLD_SCALE) {
        // Multiplies per axis and leaves rotation out, so any skew from a turned child under an
        // unevenly scaled parent does not show here.
        cachedScale = parent ? parent->LossyScale() * localScale : localScale;
        staleParts &= ~WORLD_SCALE;
    }
    return cachedScale;
}

Vec3 SceneObject::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 SceneObject::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
// Uses the rotation alone, so a direction keeps its length whatever the scale or position.
Vec3 SceneObject::TransformDirection(Vec3 local) const { return Rotation() * local; }
Vec3 SceneObject::InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

void SceneObject::LookAt(Vec3 worldTarget, Vec3 up) {
    const Vec3 forward = worldTarget - Position();
    // A target at the object's own position gives no direction. Returning keeps the present
    // rotation, where LookRotation would give the identity.
    if (glm::length(forward) < 1e-6f) return;
    SetRotation(LookRotation(forward, up));
}

// --- Components --------------------------------------------------------------------------

Component* SceneObject::Attach(std::shared_ptr<Component> component) {
    if (!component) return nullptr;
    if (destroyed) {
        Log::Error("AddComponent on destroyed object " + name);
        return nullptr;
    }
    Component* raw = component.get();
    // Set before registering and before the hooks, which reach the object through the component.
    raw->owner = this;
    components.push_back(std::move(component));
    scene->RegisterComponent(*raw);
    // On a dormant or inactive object the hooks wait for Scene::Activate or
    // RefreshActiveInHierarchy.
    if (live && activeInHierarchy) {
        SceneHooks::Wake(*raw);
        SceneHooks::NotifyEnable(*raw);
    }
    // Still points to valid memory if a hook destroyed the component, since Scene::Destroy holds
    // it until FlushDestroyed.
    return raw;
}

// --- Component ---------------------------------------------------------------------------

void Component::SetEnabled(bool on) {
    if (enabled == on || destroyed) return;
    enabled = on;
    owner->scene->StructureChanged(owner);
    // On a dormant or inactive object only the flag changes, because the component was not running
    // before and is not running now.
    if (!owner->live || !owner->activeInHierarchy) return;
    if (on)
        SceneHooks::NotifyEnable(*this);
    else
        SceneHooks::NotifyDisable(*this);
}

void Component::TriggerWantsChanged() { owner->ListenersChanged(); }

bool Component::IsActiveAndEnabled() const {
    // Scene::StartAndUpdate asks this right before each Start and Update, so a component switched
    // off earlier in the same step is skipped.
    return enabled && !destroyed && owner->live && owner->activeInHierarchy && !owner->destroyed;
}

}  // namespace eng
