#include "platform/physics/Rigidbody.h"

#include "platform/content/Fields.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"

namespace eng {

void Rigidbody::LoadFields(const Fields& fields) { isKinematic = fields.Bool("isKinematic", false); }

// The colliders below re-read their body lazily, so telling the world is enough both when
// the body arrives and when it goes.
void Rigidbody::TellWorld() {
    if (auto* world = Engine::Get().FindService<PhysicsWorld>()) world->BodyChanged(GameObject());
}

void Rigidbody::Awake() { TellWorld(); }
void Rigidbody::OnDestroy() { TellWorld(); }

}  // namespace eng
