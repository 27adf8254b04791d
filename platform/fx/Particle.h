#pragma once
// One live particle, as the renderer reads it. Positions and velocities are in world space in
// what ParticleSystem::Particles() returns.
#include "platform/scene/Math.h"

namespace eng {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;       // seconds since it was emitted
    float lifetime = 1;  // seconds it lives in all
    float size = 1;      // current size: startSize scaled by the size-over-life curve
    Vec4 color{1};       // current colour, blended from the start to the end colour
    float startSize = 1;
};

}  // namespace eng
