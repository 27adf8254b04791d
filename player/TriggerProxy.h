#pragma once
// Forwards the physics contacts of its object to whoever subscribed, as (the other collider,
// this probe's own object). Subscribers are called in subscription order, each only for the
// layers it subscribed to; the physics world leaves out whatever no subscriber wants.
//
// The physics world also tells a body's object about the contacts of colliders further
// down (the character hears its reach probe's contacts). A proxy on such a child probe
// passes those on itself, so the proxy on the body's object passes on only the contacts of
// colliders on its own object and of those below that have no proxy of their own.
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"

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

    // One multicast callback: Add returns the id that Remove takes. `layers` is the mask of
    // the other collider's layers the subscriber hears.
    class Event {
    public:
        explicit Event(TriggerProxy& proxy) : owner(&proxy) {}
        Id Add(Callback callback, std::uint32_t layers = eng::Layers::ALL);
        void Remove(Id id);
        bool Empty() const;
        void Invoke(eng::Collider& other, eng::SceneObject& self);
        // The layers some subscriber hears.
        std::uint32_t Layers() const;

    private:
        struct Subscriber {
            Id id;
            Callback callback;
            std::uint32_t layers;
            bool removed = false;  // removed while the event was being invoked
        };
        TriggerProxy* owner;
        std::vector<Subscriber> subscribers;
        Id nextId = 1;
        int invoking = 0;  // nested invocations running
    };

    Event triggerEnter{*this};
    Event triggerExit{*this};
    Event triggerStay{*this};

    void OnTriggerEnter(eng::Collider& other) override { Deliver(Kind::Enter, other); }
    void OnTriggerStay(eng::Collider& other) override { Deliver(Kind::Stay, other); }
    void OnTriggerExit(eng::Collider& other) override { Deliver(Kind::Exit, other); }
    eng::TriggerWants WantsTriggers() const override;

private:
    enum class Kind { Enter, Stay, Exit };

    void Deliver(Kind kind, eng::Collider& other);
    // The contact being delivered is a collider's below whose own proxy passes it on.
    bool ForwardedBelow() const;
};
