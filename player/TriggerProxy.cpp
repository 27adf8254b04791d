#include "player/TriggerProxy.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

TriggerProxy::Id TriggerProxy::Event::Add(Callback callback, std::uint32_t layers) {
    const Id id = nextId++;
    subscribers.push_back({id, std::move(callback), layers});
    // Called after the list has changed, so layers asked for from now on include this subscriber.
    owner->TriggerWantsChanged();
    return id;
}

void TriggerProxy::Event::Remove(Id id) {
    // While the event is invoked the subscriber is only marked: the invocation still calls
    // everyone who was subscribed when it began, and the list is tidied once it is over.
    bool found = false;
    for (Subscriber& s : subscribers)
        if (s.id == id && !s.removed) {
            found = true;
            if (invoking > 0) s.removed = true;
        }
    if (!found) return;
    if (invoking == 0) std::erase_if(subscribers, [id](const Subscriber& s) { return s.id == id; });
    owner->TriggerWantsChanged();
}

void TriggerProxy::Event::Invoke(eng::Collider& other, eng::SceneObject& self) {
    const std::uint32_t bit = eng::Layers::Bit(other.GameObject().Layer());
    // Those subscribed when it began, as they were then: a subscriber may unsubscribe (or
    // subscribe) while it is called.
    const std::size_t count = subscribers.size();
    ++invoking;
    for (std::size_t i = 0; i < count; ++i) {
        if ((subscribers[i].layers & bit) == 0 || !subscribers[i].callback) continue;
        const Callback callback = subscribers[i].callback;  // the list may grow while it runs
        callback(other, self);
    }
    if (--invoking == 0) std::erase_if(subscribers, [](const Subscriber& s) { return s.removed; });
}

bool TriggerProxy::Event::Empty() const {
    return std::all_of(subscribers.begin(), subscribers.end(), [](const Subscriber& s) { return s.removed; });
}

std::uint32_t TriggerProxy::Event::Layers() const {
    std::uint32_t layers = 0;
    for (const Subscriber& s : subscribers)
        if (!s.removed) layers |= s.layers;
    return layers;
}

eng::TriggerWants TriggerProxy::WantsTriggers() const {
    return {.enter = triggerEnter.Layers(), .stay = triggerStay.Layers(), .exit = triggerExit.Layers()};
}

bool TriggerProxy::ForwardedBelow() const {
    // Asked of the physics world, which knows whose contact it delivers: no component
    // look-ups for the many contacts of colliders on this proxy's own object.
    const eng::PhysicsWorld* world = eng::Engine::Get().FindService<eng::PhysicsWorld>();
    const eng::Collider* receiving = world ? world->Receiving() : nullptr;
    // With no known receiver, or a collider on this very object, the contact is this proxy's to
    // deliver.
    if (!receiving || &receiving->GameObject() == &GameObject()) return false;
    const TriggerProxy* below = receiving->GameObject().GetComponent<TriggerProxy>();
    // A disabled proxy below does not count, so its contacts are delivered here instead.
    return below && below->IsActiveAndEnabled();
}

void TriggerProxy::Deliver(Kind kind, eng::Collider& other) {
    if (ForwardedBelow()) return;
    switch (kind) {
        case Kind::Enter: triggerEnter.Invoke(other, GameObject()); break;
        case Kind::Stay: triggerStay.Invoke(other, GameObject()); break;
        case Kind::Exit: triggerExit.Invoke(other, GameObject()); break;
    }
}
