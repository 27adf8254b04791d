#pragma once
// Forwards the physics contacts of its object to whoever subscribed, as (the other collider,
// this probe's own object). Subscribers are called in subscription order.
//
// The physics world also tells a body's object about the contacts of colliders further
// down (the character hears its reach probe's contacts). A proxy on such a child probe
// claims each contact it forwards, so the proxy on the body's object passes only the
// contacts of the body's own colliders on.
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <optional>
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
    struct Claim {
        Kind kind;
        const eng::Collider* other;
        std::uint64_t frame;
    };

    void Deliver(Kind kind, eng::Collider& other);
    // The proxy on the body's object when this object's collider belongs to a body above it.
    TriggerProxy* BodyProxy() const;

    // The next delivery that a probe below has already forwarded.
    std::optional<Claim> claimed;
};
