/*
 * Makes particle effects loadable; call it before parsing templates that use them.
 */
#include "platform/fx/FxComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/fx/ParticleSystem.h"

namespace eng {

void RegisterFxComponents() { ComponentRegistry::Register<ParticleSystem>("ParticleSystem"); }

}  // namespace eng
