#include "platform/physics/PhysicsWorld.h"

#include "platform/base/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <unordered_map>

namespace eng {

// What the world keeps for one registered collider.
struct PhysicsEntry {
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    std::uint64_t seq = 0;  // registration order; a re-registered collider gets a new one
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> body;
    std::uint64_t syncedVersion = 0;
    bool shapeDirty = true;
    bool bodyDirty = true;
    PhysicsEntry* nextOnObject = nullptr;  // the other colliders registered on its object
    std::uint64_t syncStamp = 0;           // the sync that last looked at it
    Rigidbody* rigidbody = nullptr;
    SceneObject* bodyObject = nullptr;       // current as of the last sync
    std::weak_ptr<SceneObject> bodyWeak;     // the same, safe to read after it is freed
    bool inStaticGroup = false;  // broadphase group of colliders without a body
    Vec3 halfExtents{-1};
    Vec3 aabbMin{0}, aabbMax{0};     // exact world bounds
    Vec3 center{0};                  // of the turned box
    float innerRadius = 0;           // of the sphere inside the box, and of the one around it
    float outerRadius = 0;
    Vec3 fatMin{1}, fatMax{-1};      // what the broadphase holds: the bounds with room to move
    std::uint64_t changedGeneration = 0;  // when its box last moved or changed shape
    // What the components of its object and its body's object want to hear, as of the
    // listener versions below, and its object's layer bit as of the last sync.
    TriggerWants wants;
    std::uint64_t objectListeners = 0;
    std::uint64_t bodyListeners = 0;
    std::uint32_t layerBit = 0;
    // The parent's world rotation and lossy scale, as of its transform version.
    const SceneObject* parentSeen = nullptr;
    std::uint64_t parentVersion = 0;
    Quat parentRotation = IDENTITY_ROTATION;
    Vec3 parentScale{1};
};

namespace {

// Rays are cut at this length: Bullet works in single precision and needs an end point.
constexpr float MAX_RAY_DISTANCE = 100000.0f;
// The broadphase keeps each box's bounds grown by this much and is told only when the box
// leaves them: a fish swimming 0.04 a step then updates the tree about every two dozen steps
// instead of every step, which is most of what a contact pass costs. (The pairs it finds in
// excess end at the exact bounds test.)
constexpr float FAT_MARGIN = 1.0f;
// Two boxes whose inscribed spheres overlap by more than this share of their radii touch, and
// two whose enclosing spheres stay this much apart do not, without the exact test. The margin
// keeps both answers well clear of the touching boundary, where the exact test decides.
constexpr float SPHERE_SLACK = 1e-3f;

bool Inside(Vec3 lo, Vec3 hi, Vec3 outerLo, Vec3 outerHi) {
    return lo.x >= outerLo.x && lo.y >= outerLo.y && lo.z >= outerLo.z && hi.x <= outerHi.x && hi.y <= outerHi.y &&
           hi.z <= outerHi.z;
}

btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }

PhysicsEntry* EntryOf(const btCollisionObject* object) {
    return static_cast<PhysicsEntry*>(object->getUserPointer());
}
PhysicsEntry* EntryOf(const btBroadphaseProxy* proxy) {
    return EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Bullet's box-box narrowphase reports contact points only where the boxes overlap; one
// point is enough for us.
struct AnyContact : btDiscreteCollisionDetectorInterface::Result {
    bool touching = false;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar) override { touching = true; }
};

bool BoxesTouch(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb) {
    btBoxBoxDetector detector(&a, &b);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    AnyContact result;
    detector.getClosestPoints(input, result, nullptr);
    return result.touching;
}

bool AabbsOverlap(Vec3 aMin, Vec3 aMax, Vec3 bMin, Vec3 bMax) {
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
           aMax.z >= bMin.z;
}

// Whether a world point lies inside a turned box (rays starting inside a box ignore it).
bool BoxContains(const OrientedBox& box, Vec3 point) {
    const Vec3 local = glm::inverse(box.rotation) * (point - box.center);
    return std::abs(local.x) < box.halfExtents.x && std::abs(local.y) < box.halfExtents.y &&
           std::abs(local.z) < box.halfExtents.z;
}

// The face normal of a turned box at a point on its surface: the axis on which the point
// lies furthest out, relative to the half size.
Vec3 BoxFaceNormal(const OrientedBox& box, Vec3 point) {
    const Vec3 local = glm::inverse(box.rotation) * (point - box.center);
    int axis = 0;
    float best = -1;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        const float score = h > 0 ? std::abs(local[i]) / h : std::abs(local[i]) * 1e6f;
        if (score > best) {
            best = score;
            axis = i;
        }
    }
    Vec3 n(0);
    n[axis] = local[axis] >= 0 ? 1.0f : -1.0f;
    return box.rotation * n;
}

TriggerWants WantsOf(const SceneObject& object) {
    TriggerWants wants;
    for (const auto& c : object.Components())
        if (c->IsActiveAndEnabled()) wants |= c->WantsTriggers();
    return wants;
}

// Whether a query with this layer mask and trigger choice sees the collider.
bool Accepts(const PhysicsEntry& e, std::uint32_t layerMask, bool hitTriggers) {
    if ((Layers::Bit(e.object->Layer()) & layerMask) == 0) return false;
    return hitTriggers || !e.collider->IsTrigger();
}

}  // namespace

struct PhysicsWorld::Impl {
    enum class Kind { Enter, Stay, Exit };

    static std::uint32_t LayersFor(const TriggerWants& wants, Kind kind) {
        switch (kind) {
            case Kind::Enter: return wants.enter;
            case Kind::Stay: return wants.stay;
            case Kind::Exit: return wants.exit;
        }
        return 0;
    }

    struct Contact {
        PhysicsEntry* a = nullptr;  // the one registered first
        PhysicsEntry* b = nullptr;
        std::uint64_t testedGeneration = 0;  // touching as of this generation
        bool touched = false;                // confirmed in the current step
        bool ended = false;
        bool entered[2] = {false, false};  // Enter delivery started for side a / b
    };

    // One side of a message: whose components hear it, and the collider the other side sees.
    struct Side {
        Collider* collider = nullptr;
        SceneObject* object = nullptr;
        SceneObject* bodyObject = nullptr;  // only when the body sits on another object
        bool silent = false;                // left the scene as the contact ended, or never entered
        TriggerWants wants;                 // what its side wants to hear
        std::uint32_t layerBit = 0;         // what the other side sees of its layer
        // Held only by exits that wait for the next step, so nothing they name is freed first.
        std::shared_ptr<Component> pinCollider;
        std::shared_ptr<SceneObject> pinObject;
        std::shared_ptr<SceneObject> pinBody;
    };

    struct Event {
        Kind kind = Kind::Stay;
        Contact* contact = nullptr;  // null for exits queued when a collider left or changed body
        Side side[2];
    };

    struct PairKey {
        std::uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const noexcept {
            return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
        }
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    std::vector<std::unique_ptr<PhysicsEntry>> entries;  // registration order
    // What a sync looks at: the colliders of the watched objects that changed, those whose
    // shape or body changed, and those whose body sits on another object (whose listeners
    // may change); nothing else can have changed since the last sync.
    std::unordered_map<const SceneObject*, PhysicsEntry*> byObject;  // first of each object's list
    std::vector<PhysicsEntry*> reshaped;
    std::vector<PhysicsEntry*> bodiesElsewhere;
    std::vector<SceneObject*> changedObjects;
    std::vector<PhysicsEntry*> toSync;
    std::uint64_t syncCount = 0;
    std::uint64_t nextSeq = 0;
    std::uint64_t generation = 0;
    // The generation of the last contact pass, and whether a collider changed body since:
    // with neither moved boxes nor new bodies, the same pairs touch as in that pass (a
    // collider that leaves takes its contacts with it).
    std::uint64_t passGeneration = 0;
    bool pairsChanged = true;

    std::vector<std::unique_ptr<Contact>> contacts;  // creation order
    std::unordered_map<PairKey, Contact*, PairHash> contactIndex;
    std::vector<std::unique_ptr<Contact>> graveyard;  // ended while events may still name them
    std::vector<Event> events;
    std::vector<Event> pendingExits;  // from colliders that left or changed body; next step
    std::vector<std::pair<PhysicsEntry*, PhysicsEntry*>> newPairs;
    std::vector<Component*> receivers;
    const Collider* receiving = nullptr;
    bool delivering = false;

    static PairKey KeyOf(const PhysicsEntry* a, const PhysicsEntry* b) { return {a->seq, b->seq}; }

    static OrientedBox BoxOf(PhysicsEntry& e) {
        // Transform versions are unique in the scene, so a new parent never passes for the old.
        const SceneObject* parent = e.object->Parent();
        if (!parent) return e.collider->WorldBox();
        if (parent != e.parentSeen || parent->TransformVersion() != e.parentVersion) {
            e.parentSeen = parent;
            e.parentVersion = parent->TransformVersion();
            e.parentRotation = parent->Rotation();
            e.parentScale = parent->LossyScale();
        }
        return e.collider->WorldBoxUnder(e.parentRotation, e.parentScale);
    }

    static btTransform TransformOf(const OrientedBox& box) { return btTransform(ToBt(box.rotation), ToBt(box.center)); }

    void AddToBroadphase(PhysicsEntry& e) {
        // Colliders without a body never touch each other, so the broadphase need not pair them.
        e.inStaticGroup = e.rigidbody == nullptr;
        e.body->setCollisionFlags(e.inStaticGroup ? btCollisionObject::CF_STATIC_OBJECT
                                                  : btCollisionObject::CF_KINEMATIC_OBJECT);
        const int group = e.inStaticGroup ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
        const int mask = e.inStaticGroup ? (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter)
                                         : btBroadphaseProxy::AllFilter;
        world.addCollisionObject(e.body.get(), group, mask);
        broadphase.setAabb(e.body->getBroadphaseHandle(), ToBt(e.fatMin), ToBt(e.fatMax), &dispatcher);
    }

    void ResolveBody(PhysicsEntry& e) {
        Rigidbody* body = e.object->GetComponentInParent<Rigidbody>();
        SceneObject* owner = body ? &body->GameObject() : nullptr;
        e.bodyDirty = false;
        if (body == e.rigidbody && owner == e.bodyObject) return;
        // A collider that changes body leaves its contacts; they start again with the new one,
        // so whoever heard an enter also hears its exit.
        EndContactsOf(e, false);
        pairsChanged = true;
        const bool wasElsewhere = e.bodyObject && e.bodyObject != e.object;
        e.rigidbody = body;
        e.bodyObject = owner;
        e.bodyWeak = owner ? owner->weak_from_this() : std::weak_ptr<SceneObject>();
        const bool elsewhere = owner && owner != e.object;
        if (elsewhere && !wasElsewhere) bodiesElsewhere.push_back(&e);
        if (wasElsewhere && !elsewhere) std::erase(bodiesElsewhere, &e);
        ReadWants(e);
        if ((e.rigidbody == nullptr) != e.inStaticGroup && e.body->getBroadphaseHandle()) {
            world.removeCollisionObject(e.body.get());
            AddToBroadphase(e);
        }
    }

    void Place(PhysicsEntry& e) {
        const OrientedBox box = BoxOf(e);
        if (box.halfExtents != e.halfExtents) {
            e.shape->setImplicitShapeDimensions(ToBt(box.halfExtents));
            e.halfExtents = box.halfExtents;
        }
        e.body->setWorldTransform(TransformOf(box));
        e.center = box.center;
        e.innerRadius = std::min({box.halfExtents.x, box.halfExtents.y, box.halfExtents.z});
        e.outerRadius = glm::length(box.halfExtents);
        const Bounds bounds = box.AxisAlignedBounds();
        e.aabbMin = bounds.Min();
        e.aabbMax = bounds.Max();
        if (!Inside(e.aabbMin, e.aabbMax, e.fatMin, e.fatMax)) {
            e.fatMin = e.aabbMin - Vec3(FAT_MARGIN);
            e.fatMax = e.aabbMax + Vec3(FAT_MARGIN);
            if (e.body->getBroadphaseHandle())
                broadphase.setAabb(e.body->getBroadphaseHandle(), ToBt(e.fatMin), ToBt(e.fatMax), &dispatcher);
        }
        e.syncedVersion = e.object->TransformVersion();
        e.shapeDirty = false;
        e.changedGeneration = ++generation;
    }

    // A change of listeners lets the next pass test again every pair it may concern: a
    // pair nobody wanted has no contact yet, so a listener that arrives mid-overlap hears
    // Enter; a contact nobody wants any more ends without a word.
    void ReadWants(PhysicsEntry& e) {
        TriggerWants wants = WantsOf(*e.object);
        e.objectListeners = e.object->ListenerVersion();
        e.bodyListeners = 0;
        if (e.bodyObject && e.bodyObject != e.object) {
            wants |= WantsOf(*e.bodyObject);
            e.bodyListeners = e.bodyObject->ListenerVersion();
        }
        if (wants == e.wants) return;
        e.wants = wants;
        pairsChanged = true;
    }

    void Sync(PhysicsEntry& e) {
        const bool moved = e.object->TransformVersion() != e.syncedVersion;
        // A move may also be a change of parent, which can change a body found further up;
        // a body on the collider's own object stays until it is removed (which marks it dirty).
        if (e.bodyDirty || (moved && e.bodyObject != e.object)) ResolveBody(e);
        if (moved || e.shapeDirty) Place(e);
        const bool bodyElsewhere = e.bodyObject && e.bodyObject != e.object;
        if (e.object->ListenerVersion() != e.objectListeners ||
            (bodyElsewhere && e.bodyObject->ListenerVersion() != e.bodyListeners))
            ReadWants(e);
        if (const std::uint32_t bit = Layers::Bit(e.object->Layer()); bit != e.layerBit) {
            e.layerBit = bit;
            pairsChanged = true;
        }
    }

    void Due(PhysicsEntry& e) {
        if (e.syncStamp == syncCount) return;
        e.syncStamp = syncCount;
        toSync.push_back(&e);
    }

    // Brings every collider that may have changed up to date, in registration order, as a
    // walk over all of them would. When most of them may have changed (a thousand fish
    // swimming), the walk is what it does.
    void SyncChanged(Scene& scene) {
        ++syncCount;
        scene.TakeChangedWatched(changedObjects);
        if (changedObjects.size() + reshaped.size() >= entries.size() / 2) {
            reshaped.clear();
            for (auto& e : entries) Sync(*e);
            return;
        }
        toSync.clear();
        for (const SceneObject* o : changedObjects)
            if (auto it = byObject.find(o); it != byObject.end())
                for (PhysicsEntry* e = it->second; e; e = e->nextOnObject) Due(*e);
        for (PhysicsEntry* e : reshaped) Due(*e);
        reshaped.clear();
        for (PhysicsEntry* e : bodiesElsewhere)
            if (e->bodyObject->ListenerVersion() != e->bodyListeners) Due(*e);
        const auto bySeq = [](const PhysicsEntry* a, const PhysicsEntry* b) { return a->seq < b->seq; };
        if (!std::is_sorted(toSync.begin(), toSync.end(), bySeq)) std::sort(toSync.begin(), toSync.end(), bySeq);
        for (PhysicsEntry* e : toSync) Sync(*e);
    }

    bool Qualifies(const PhysicsEntry& a, const PhysicsEntry& b) const {
        if (!a.collider->IsTrigger() && !b.collider->IsTrigger()) return false;
        if (!a.rigidbody && !b.rigidbody) return false;
        return a.rigidbody != b.rigidbody;  // parts of one body never touch each other
    }

    // Whether either side wants any message from the other's layer.
    static bool Wanted(const PhysicsEntry& a, const PhysicsEntry& b) {
        return (a.wants.Any() & b.layerBit) != 0 || (b.wants.Any() & a.layerBit) != 0;
    }
    static bool WantsKind(const PhysicsEntry& a, const PhysicsEntry& b, Kind kind) {
        return (LayersFor(a.wants, kind) & b.layerBit) != 0 || (LayersFor(b.wants, kind) & a.layerBit) != 0;
    }

    // Exact test of two boxes whose bounds overlap; spheres in and around the boxes answer
    // first where they can (two fish side by side, or a fish passing another's corner).
    bool Touching(const PhysicsEntry& a, const PhysicsEntry& b) const {
        const Vec3 apart = a.center - b.center;
        const float distance2 = glm::dot(apart, apart);
        const float inner = (a.innerRadius + b.innerRadius) * (1 - SPHERE_SLACK);
        if (distance2 < inner * inner) return true;
        const float outer = (a.outerRadius + b.outerRadius) * (1 + SPHERE_SLACK);
        if (distance2 > outer * outer) return false;
        return BoxesTouch(*a.shape, a.body->getWorldTransform(), *b.shape, b.body->getWorldTransform());
    }

    // `pin` for exits that wait for the next step. Those may be made before the next sync,
    // when the body's object may be gone already, so the body is read through its weak link.
    static Side SideOf(const PhysicsEntry& e, bool pin) {
        Side s;
        s.collider = e.collider;
        s.object = e.object;
        s.wants = e.wants;
        s.layerBit = e.layerBit;
        if (pin) {
            s.pinCollider = e.collider->shared_from_this();
            s.pinObject = e.object->shared_from_this();
            s.pinBody = e.bodyWeak.lock();
            s.bodyObject = s.pinBody.get();
        } else {
            s.bodyObject = e.bodyObject;
        }
        if (s.bodyObject == e.object) s.bodyObject = nullptr;
        if (!s.bodyObject) s.pinBody.reset();
        return s;
    }

    void Retire(std::unique_ptr<Contact> contact) {
        contact->ended = true;
        if (delivering) graveyard.push_back(std::move(contact));
    }

    // Ends every contact of `e`; sides that saw Enter hear Exit at the next step.
    void EndContactsOf(PhysicsEntry& e, bool leftScene) {
        auto keep = contacts.begin();
        for (auto it = contacts.begin(); it != contacts.end(); ++it) {
            Contact& c = **it;
            if (c.a != &e && c.b != &e) {
                if (keep != it) *keep = std::move(*it);
                ++keep;
                continue;
            }
            contactIndex.erase(KeyOf(c.a, c.b));
            if (c.entered[0] || c.entered[1]) {
                Event exit;
                exit.kind = Kind::Exit;
                PhysicsEntry* sides[2] = {c.a, c.b};
                for (int s = 0; s < 2; ++s) {
                    exit.side[s] = SideOf(*sides[s], true);
                    exit.side[s].silent = !c.entered[s] || (sides[s] == &e && leftScene);
                }
                pendingExits.push_back(std::move(exit));
            }
            Retire(std::move(*it));
        }
        contacts.erase(keep, contacts.end());
    }

    void Send(Kind kind, SceneObject& object, Collider& other, std::uint32_t otherBit) {
        // Snapshot: a handler may add or destroy components. Nested sends stack their lists.
        const std::size_t start = receivers.size();
        for (const auto& c : object.Components()) receivers.push_back(c.get());
        const std::size_t end = receivers.size();
        for (std::size_t i = start; i < end; ++i) {
            Component* c = receivers[i];
            if (!c->IsActiveAndEnabled() || (LayersFor(c->WantsTriggers(), kind) & otherBit) == 0) continue;
            try {
                switch (kind) {
                    case Kind::Enter: c->OnTriggerEnter(other); break;
                    case Kind::Stay: c->OnTriggerStay(other); break;
                    case Kind::Exit: c->OnTriggerExit(other); break;
                }
            } catch (const std::exception& ex) {
                Log::Error("Exception in trigger callback of " + object.Path() + ": " + ex.what());
            } catch (...) {
                Log::Error("Unknown exception in trigger callback of " + object.Path());
            }
        }
        receivers.resize(start);
    }

    void Deliver(Kind kind, const Side& receiver, const Side& other) {
        // A destroyed collider's side hears nothing; a disabled one still tells its object.
        if (receiver.silent || (LayersFor(receiver.wants, kind) & other.layerBit) == 0) return;
        if (!IsAlive(receiver.collider)) return;
        const Collider* outer = receiving;
        receiving = receiver.collider;
        Send(kind, *receiver.object, *other.collider, other.layerBit);
        if (receiver.bodyObject && IsAlive(receiver.bodyObject))
            Send(kind, *receiver.bodyObject, *other.collider, other.layerBit);
        receiving = outer;
    }

    void CollectEvents() {
        events.clear();
        for (Event& e : pendingExits) events.push_back(std::move(e));
        pendingExits.clear();

        auto keep = contacts.begin();
        for (auto it = contacts.begin(); it != contacts.end(); ++it) {
            Contact& c = **it;
            const Kind kind = c.touched ? Kind::Stay : Kind::Exit;
            // Most contacts last, and most of those have nobody who hears Stay.
            if (WantsKind(*c.a, *c.b, kind)) {
                Event ev;
                ev.kind = kind;
                ev.contact = &c;
                ev.side[0] = SideOf(*c.a, false);
                ev.side[1] = SideOf(*c.b, false);
                ev.side[0].silent = !c.entered[0];
                ev.side[1].silent = !c.entered[1];
                events.push_back(std::move(ev));
            }
            if (c.touched) {
                if (keep != it) *keep = std::move(*it);
                ++keep;
            } else {
                contactIndex.erase(KeyOf(c.a, c.b));
                graveyard.push_back(std::move(*it));
                graveyard.back()->ended = true;
            }
        }
        contacts.erase(keep, contacts.end());

        std::sort(newPairs.begin(), newPairs.end(), [](const auto& x, const auto& y) {
            return x.first->seq != y.first->seq ? x.first->seq < y.first->seq : x.second->seq < y.second->seq;
        });
        for (auto [a, b] : newPairs) {
            auto contact = std::make_unique<Contact>();
            contact->a = a;
            contact->b = b;
            contact->testedGeneration = generation;
            contact->touched = true;
            Event ev;
            ev.kind = Kind::Enter;
            ev.contact = contact.get();
            ev.side[0] = SideOf(*a, false);
            ev.side[1] = SideOf(*b, false);
            events.push_back(std::move(ev));
            contactIndex.emplace(KeyOf(a, b), contact.get());
            contacts.push_back(std::move(contact));
        }
        newPairs.clear();
    }

    void DeliverEvents() {
        delivering = true;
        for (Event& ev : events) {
            for (int s = 0; s < 2; ++s) {
                // Enter and Stay stop as soon as a handler has ended the contact.
                if (ev.kind != Kind::Exit && ev.contact->ended) break;
                if (ev.kind == Kind::Enter) ev.contact->entered[s] = true;
                Deliver(ev.kind, ev.side[s], ev.side[1 - s]);
            }
        }
        delivering = false;
        events.clear();
        graveyard.clear();
    }

    void FindTouchingPairs() {
        // Nothing moved or changed since the last pass (the later fixed steps of a long frame):
        // every contact still touches and no new one starts.
        if (!pairsChanged && passGeneration == generation) {
            for (auto& c : contacts) c->touched = true;
            return;
        }
        pairsChanged = false;
        passGeneration = generation;
        for (auto& c : contacts) c->touched = false;
        btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            PhysicsEntry* a = EntryOf(pairs[i].m_pProxy0);
            PhysicsEntry* b = EntryOf(pairs[i].m_pProxy1);
            // The cheap tests first, on what the entries hold: most pairs the broadphase finds
            // are fish beside the water and floor they swim over, which nobody listens to.
            if (!Wanted(*a, *b) || !AabbsOverlap(a->aabbMin, a->aabbMax, b->aabbMin, b->aabbMax)) continue;
            if (!Qualifies(*a, *b)) continue;
            if (a->seq > b->seq) std::swap(a, b);
            auto found = contactIndex.find(KeyOf(a, b));
            Contact* existing = found == contactIndex.end() ? nullptr : found->second;
            // Neither box changed since the pair was last seen touching: it still is.
            if (existing &&
                existing->testedGeneration >= std::max(a->changedGeneration, b->changedGeneration)) {
                existing->touched = true;
                continue;
            }
            if (!Touching(*a, *b)) continue;
            if (existing) {
                existing->touched = true;
                existing->testedGeneration = generation;
            } else {
                newPairs.emplace_back(a, b);
            }
        }
    }
};

namespace {

// Gathers the ray's hits on colliders that pass the layer mask and trigger filter; with
// `closestOnly` each hit shortens the ray so Bullet skips everything further away.
struct RayCollector : btCollisionWorld::RayResultCallback {
    struct Hit {
        PhysicsEntry* entry;
        float fraction;
    };
    std::uint32_t layerMask = Layers::ALL;
    bool hitTriggers = true;
    bool closestOnly = true;
    Vec3 origin{0};
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsEntry* e = EntryOf(proxy);
        if (!Accepts(*e, layerMask, hitTriggers)) return false;
        // Like the engine the game was written for: a ray ignores the boxes it starts inside.
        return !BoxContains(e->collider->WorldBox(), origin);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
        PhysicsEntry* e = EntryOf(result.m_collisionObject);
        if (closestOnly) {
            hits.assign(1, Hit{e, static_cast<float>(result.m_hitFraction)});
            m_closestHitFraction = result.m_hitFraction;
        } else {
            hits.push_back(Hit{e, static_cast<float>(result.m_hitFraction)});
        }
        m_collisionObject = result.m_collisionObject;
        return m_closestHitFraction;
    }
};

// Broadphase candidates for an overlap query.
struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<PhysicsEntry*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(EntryOf(proxy));
        return true;
    }
};

}  // namespace

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()), engine(&Engine::Get()) {
    fixedHook = engine->AddHook(FramePhase::FixedStep, [this] { FixedStep(); });
}

PhysicsWorld::~PhysicsWorld() {
    engine->RemoveHook(fixedHook);
    for (auto& e : impl->entries) {
        impl->world.removeCollisionObject(e->body.get());
        e->object->Unwatch();
        e->collider->entry = nullptr;
        e->collider->world = nullptr;
    }
    impl->entries.clear();
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider.entry) return;
    auto entry = std::make_unique<PhysicsEntry>();
    PhysicsEntry& e = *entry;
    e.collider = &collider;
    e.object = &collider.GameObject();
    e.seq = ++impl->nextSeq;
    const OrientedBox box = collider.WorldBox();
    e.shape = std::make_unique<btBoxShape>(ToBt(box.halfExtents));
    // No rounding margin: boxes touch exactly where they are.
    e.shape->setMargin(0);
    e.body = std::make_unique<btCollisionObject>();
    e.body->setCollisionShape(e.shape.get());
    e.body->setUserPointer(&e);
    impl->ResolveBody(e);
    impl->ReadWants(e);
    e.layerBit = Layers::Bit(e.object->Layer());
    impl->Place(e);
    impl->AddToBroadphase(e);
    collider.entry = &e;
    collider.world = this;
    PhysicsEntry*& first = impl->byObject[e.object];
    e.nextOnObject = first;
    first = &e;
    e.object->Watch();
    impl->entries.push_back(std::move(entry));
}

void PhysicsWorld::Unregister(Collider& collider) {
    PhysicsEntry* e = collider.entry;
    if (!e) return;
    impl->EndContactsOf(*e, !collider.GameObject().ActiveInHierarchy());
    impl->world.removeCollisionObject(e->body.get());
    collider.entry = nullptr;
    collider.world = nullptr;
    e->object->Unwatch();
    auto on = impl->byObject.find(e->object);
    for (PhysicsEntry** link = &on->second; *link; link = &(*link)->nextOnObject)
        if (*link == e) {
            *link = e->nextOnObject;
            break;
        }
    if (!on->second) impl->byObject.erase(on);
    std::erase(impl->reshaped, e);
    std::erase(impl->bodiesElsewhere, e);
    auto& list = impl->entries;
    list.erase(std::find_if(list.begin(), list.end(), [e](const auto& p) { return p.get() == e; }));
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (!collider.entry) return;
    collider.entry->shapeDirty = true;
    impl->reshaped.push_back(collider.entry);
}

void PhysicsWorld::BodyChanged(SceneObject& object) {
    for (Collider* c : object.GetComponentsInChildren<Collider>(true))
        if (c->entry) {
            c->entry->bodyDirty = true;
            impl->reshaped.push_back(c->entry);
        }
}

void PhysicsWorld::SyncTransforms() { impl->SyncChanged(engine->GetScene()); }

void PhysicsWorld::FixedStep() {
    if (impl->delivering) {
        Log::Error("PhysicsWorld::FixedStep called from a trigger callback; ignored");
        return;
    }
    SyncTransforms();
    impl->broadphase.calculateOverlappingPairs(&impl->dispatcher);
    impl->FindTouchingPairs();
    impl->CollectEvents();
    impl->DeliverEvents();
}

namespace {

// One ray through the world: the nearest hit only, or every hit nearest first.
std::vector<RaycastHit> CastRay(btCollisionWorld& world, Vec3 origin, Vec3 direction, float maxDistance,
                                std::uint32_t layerMask, bool hitTriggers, bool closestOnly) {
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return out;
    const Vec3 dir = direction / length;
    const float distance = std::min(maxDistance, MAX_RAY_DISTANCE);
    RayCollector collector;
    collector.layerMask = layerMask;
    collector.hitTriggers = hitTriggers;
    collector.closestOnly = closestOnly;
    collector.origin = origin;
    world.rayTest(ToBt(origin), ToBt(origin + dir * distance), collector);
    for (const auto& h : collector.hits) {
        RaycastHit hit;
        hit.distance = h.fraction * distance;
        hit.point = origin + dir * hit.distance;
        hit.normal = BoxFaceNormal(h.entry->collider->WorldBox(), hit.point);
        hit.collider = h.entry->collider;
        hit.object = h.entry->object;
        out.push_back(hit);
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask, RaycastHit* hit,
                           bool hitTriggers) {
    SyncTransforms();
    const auto hits = CastRay(impl->world, origin, direction, maxDistance, layerMask, hitTriggers, true);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers) {
    SyncTransforms();
    return CastRay(impl->world, origin, direction, maxDistance, layerMask, hitTriggers, false);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask,
                                                bool hitTriggers) {
    std::vector<Collider*> out;
    SyncTransforms();
    const OrientedBox query{center, glm::abs(halfExtents), glm::normalize(rotation)};
    btBoxShape shape(ToBt(query.halfExtents));
    shape.setMargin(0);
    const btTransform transform = Impl::TransformOf(query);
    btVector3 lo, hi;
    shape.getAabb(transform, lo, hi);
    AabbCollector candidates;
    impl->broadphase.aabbTest(lo, hi, candidates);
    std::sort(candidates.found.begin(), candidates.found.end(),
              [](const PhysicsEntry* a, const PhysicsEntry* b) { return a->seq < b->seq; });
    for (PhysicsEntry* e : candidates.found) {
        if (!Accepts(*e, layerMask, hitTriggers)) continue;
        if (!AabbsOverlap(FromBt(lo), FromBt(hi), e->aabbMin, e->aabbMax)) continue;
        if (BoxesTouch(shape, transform, *e->shape, e->body->getWorldTransform())) out.push_back(e->collider);
    }
    return out;
}

const Collider* PhysicsWorld::Receiving() const { return impl->receiving; }

std::size_t PhysicsWorld::ColliderCount() const { return impl->entries.size(); }
std::size_t PhysicsWorld::ContactCount() const { return impl->contacts.size(); }

}  // namespace eng
