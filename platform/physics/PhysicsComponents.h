#pragma once

namespace eng {

// Registers the template component types "BoxCollider" and "Rigidbody".
void RegisterPhysicsComponents();

}  // namespace eng
