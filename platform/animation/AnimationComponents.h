#pragma once

namespace eng {

// Registers the template component type "Animator".
void RegisterAnimationComponents();

}  // namespace eng
