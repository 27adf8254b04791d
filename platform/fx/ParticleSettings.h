#pragma once
// How a particle effect emits and moves its particles; read from the template fields of
// "ParticleSystem" (see ParticleSystem.h).
#include "platform/scene/Math.h"

#include <cstdint>
#include <vector>

namespace eng {

enum class EmitterShape : std::int32_t { Cone = 0, Sphere = 1, Box = 2 };

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 0;
};

struct ParticleSettings {
    static constexpr int MAX_PARTICLES_LIMIT = 100000;

    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    float rate = 0;  // particles per second, times the emission rate multiplier; none unless set
    std::vector<ParticleBurst> bursts;
    Vec2 lifetime{5, 5};  // [min, max] seconds
    Vec2 speed{5, 5};     // [min, max] units per second
    Vec2 size{1, 1};      // [min, max]
    Curve sizeOverLife;   // over normalised age; empty keeps the start size
    Vec4 color{1};
    Vec4 colorEnd{1};
    float gravity = 0;  // acceleration along world y, units per second squared (negative falls)
    EmitterShape shape = EmitterShape::Cone;
    float angle = 25;       // cone: half-angle in degrees around the emitter's +z
    float radius = 0;       // cone: radius of its base; sphere: its radius
    Vec3 extents{0.5f};     // box: half sizes
    bool worldSpace = false;  // particles stay where emitted instead of moving with the emitter
    int maxParticles = 1000;
};

}  // namespace eng
