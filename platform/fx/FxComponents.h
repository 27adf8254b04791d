#pragma once

namespace eng {

// Registers the template component type "ParticleSystem".
void RegisterFxComponents();

}  // namespace eng
