#include "player/TriggerProxy.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

#include <algorithm>

TriggerProxy::Id TriggerProxy::Event::Add(Callback callback) {
    const Id id = nextId++;
    subscribers.push_back({id, std::move(callback)});
    return id;
}

void TriggerProxy::Event::Remove(Id id) {
    std::erase_if(subscribers, [id](const Subscriber& s) { return s.id == id; });
}

void TriggerProxy::Event::Invoke(eng::Collider& other, eng::SceneObject& self) const {
    // A copy: a subscriber may unsubscribe (or subscribe) while it is called.
    const std::vector<Subscriber> snapshot = subscribers;
    for (const Subscriber& s : snapshot)
        if (s.callback) s.callback(other, self);
}

TriggerProxy* TriggerProxy::BodyProxy() const {
    const eng::Collider* own = GameObject().GetComponent<eng::Collider>();
    const eng::Rigidbody* body = own ? own->AttachedRigidbody() : nullptr;
    if (!body || &body->GameObject() == &GameObject()) return nullptr;
    return body->GameObject().GetComponent<TriggerProxy>();
}

void TriggerProxy::Deliver(Kind kind, eng::Collider& other) {
    // The physics world tells the probe's object first and the body's object right after.
    if (claimed) {
        const bool mine = claimed->kind == kind && claimed->other == &other && claimed->frame == eng::Time::FrameCount();
        claimed.reset();
        if (mine) return;
    }
    if (TriggerProxy* body = BodyProxy()) body->claimed = Claim{kind, &other, eng::Time::FrameCount()};
    switch (kind) {
        case Kind::Enter: triggerEnter.Invoke(other, GameObject()); break;
        case Kind::Stay: triggerStay.Invoke(other, GameObject()); break;
        case Kind::Exit: triggerExit.Invoke(other, GameObject()); break;
    }
}
