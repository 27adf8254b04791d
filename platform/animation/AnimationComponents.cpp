/*
 * Ties the Animator class to the type name that ComponentRegistry knows it by.
 */
#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/content/ComponentRegistry.h"

namespace eng {

void RegisterAnimationComponents() { ComponentRegistry::Register<Animator>("Animator"); }

}  // namespace eng
