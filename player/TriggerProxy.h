#pragma once
// Forwards the physics contacts of its object to whoever subscribed, as (the other collider,
// this probe's own object). Subscribers are called in subscription order.
//
// The physics world also tells a body's object about the contacts of colliders further
// down (the character hears its reach probe's contacts). A proxy on such a child probe
// passes those on itself, so the proxy on the body's object passes on only the contacts of
// colliders on its own object and of those below that have no proxy of their own.
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class Collider;
class SceneObject;
}  // namespace eng

class TriggerProxy : public eng::Component {
public:
    using Callback = std::function<void(eng::Collider& other, eng::SceneObject& self)>;
    using Id = std::uint64_t;

    // One multicast callback: Add returns the id that Remove takes.
    class Event {
    public:
        Id Add(Callback callback);
        void Remove(Id id);
        bool Empty() const { return subscribers.empty(); }
        void Invoke(eng::Collider& other, eng::SceneObject& self) const;

    private:
        struct Subscriber {
            Id id;
            Callback callback;
        };
        std::vector<Subscriber> subscribers;
        Id nextId = 1;
    };

    Event triggerEnter;
    Event triggerExit;
    Event triggerStay;

    void OnTriggerEnter(eng::Collider& other) override { Deliver(Kind::Enter, other); }
    void OnTriggerStay(eng::Collider& other) override { Deliver(Kind::Stay, other); }
    void OnTriggerExit(eng::Collider& other) override { Deliver(Kind::Exit, other); }

private:
    enum class Kind { Enter, Stay, Exit };

    void Deliver(Kind kind, eng::Collider& other);
    // The contact being delivered is a collider's below whose own proxy passes it on.
    bool ForwardedBelow() const;
};
