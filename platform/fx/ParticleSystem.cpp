/*
 * Emits, moves and retires particles, and hands out a world-space view of them. LoadFields fills
 * the settings, Awake tidies them and reserves memory, and Update then drives Simulate, which
 * advances the existing particles before it emits new ones. Particles are stored in the emitter's
 * local space unless worldSpace is set, and Particles() converts them on request. Code that
 * changes them bumps simulationStamp, which tells that cached view it is stale. `playing` can
 * outlast `emitting`, so a one-shot effect goes on until its last particle dies.
 */
#include "platform/fx/ParticleSystem.h"

#include "platform/base/Random.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

namespace {

constexpr float TWO_PI = 6.283185307179586f;
// With a duration of 0 a looping effect would take pieces of length 0 in Simulate and never use up
// the frame.
constexpr float MIN_DURATION = 0.001f;
// Keeps age divided by lifetime defined even for a lifetime range of [0, 0].
constexpr float MIN_LIFETIME = 0.0001f;

// A number or [min, max], both at least 0.
Vec2 ReadRange(const Fields& f, std::string_view key, Vec2 defaultValue) {
    if (!f.Has(key)) return defaultValue;
    constexpr const char* SHAPE = "expected a number or [min, max]";
    Vec2 range;
    std::vector<float> list;
    bool isList = true;
    // The list form is tried first, and a ContentError from it means the field may still be a
    // single number. That number becomes both ends of the range, so 3 is read as [3, 3] and does
    // not vary.
    try {
        list = f.FloatList(key);
    } catch (const ContentError&) {
        isList = false;
    }
    if (isList) {
        if (list.size() != 2) f.Fail(key, SHAPE);
        range = Vec2(list[0], list[1]);
    } else {
        try {
            range = Vec2(f.Float(key));
        } catch (const ContentError&) {
            f.Fail(key, SHAPE);
        }
    }
    if (range.x < 0 || range.y < range.x) f.Fail(key, "expected 0 <= min <= max");
    return range;
}

float Pick(Vec2 range) { return Random::Range(range.x, range.y); }

// A direction within `angleDegrees` of +z, spread evenly over that cap of the sphere.
Vec3 RandomInCone(float angleDegrees) {
    const float cosMax = std::cos(angleDegrees * DEG2RAD);
    // Area on a sphere grows evenly with the cosine, so the cosine is picked evenly, not the
    // angle, which would crowd the axis. For 90 degrees a random value of 0.5 gives cosine 0.5,
    // which is 60 degrees.
    const float cosTheta = Lerp(1.0f, cosMax, Random::Value());
    // Rounding can push the difference just below 0, where the square root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Random::Range(0.0f, TWO_PI);
    return Vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
}

Vec3 RandomDirection() {
    // An even height along z gives an even spread over the whole sphere.
    const float z = Random::Range(-1.0f, 1.0f);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float phi = Random::Range(0.0f, TWO_PI);
    return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}

// Settings made in code are clamped silently here, whereas LoadFields reports such values as
// errors.
void Sanitise(ParticleSettings& s) {
    s.duration = std::max(s.duration, MIN_DURATION);
    s.rate = std::max(s.rate, 0.0f);
    s.maxParticles = std::clamp(s.maxParticles, 0, ParticleSettings::MAX_PARTICLES_LIMIT);
    s.angle = std::clamp(s.angle, 0.0f, 180.0f);
    s.radius = std::max(s.radius, 0.0f);
    s.extents = glm::abs(s.extents);
}

}  // namespace

void ParticleSystem::SetSettings(const ParticleSettings& value) {
    settings = value;
    Sanitise(settings);
    const auto cap = static_cast<std::size_t>(settings.maxParticles);
    // Survivors are kept in emission order, so a lower cap drops the newest particles.
    if (particles.size() > cap) particles.resize(cap);
    particles.reserve(cap);
    if (!settings.worldSpace) worldView.reserve(cap);
    ++simulationStamp;
}

// Works on a local copy and stores it at the end, so a field that throws leaves the old settings
// in place. Memory is not reserved here, because templates also load fields into throwaway probes.
void ParticleSystem::LoadFields(const Fields& f) {
    ParticleSettings s;
    s.duration = f.Float("duration", s.duration);
    if (!(s.duration > 0)) f.Fail("duration", "must be more than 0 seconds");
    s.loop = f.Bool("loop", s.loop);
    s.playOnAwake = f.Bool("playOnAwake", s.playOnAwake);
    s.rate = f.Float("rate", s.rate);
    if (s.rate < 0) f.Fail("rate", "cannot be negative");
    // Bursts share the shape of a curve: [[time, count], ...].
    const Curve bursts = f.CurveOf("bursts", Curve());
    for (const CurveKey& k : bursts.Keys()) {
        if (k.time < 0 || k.value < 0 || k.value != std::floor(k.value))
            f.Fail("bursts", "each burst is [time >= 0, whole count >= 0]");
        s.bursts.push_back({k.time, static_cast<int>(k.value)});
    }
    s.lifetime = ReadRange(f, "lifetime", s.lifetime);
    s.speed = ReadRange(f, "speed", s.speed);
    s.size = ReadRange(f, "size", s.size);
    // The check is needed because CurveOf falls back to a linear curve, while an absent field must
    // leave the curve empty.
    if (f.Has("sizeOverLife")) s.sizeOverLife = f.CurveOf("sizeOverLife");
    s.color = f.Color("color", s.color);
    // Falls back to the start colour, so an effect that sets only "color" does not fade to white.
    s.colorEnd = f.Color("colorEnd", s.color);
    s.gravity = f.Float("gravity", s.gravity);
    const std::string shape = f.String("shape", "cone");
    if (shape == "cone")
        s.shape = EmitterShape::Cone;
    else if (shape == "sphere")
        s.shape = EmitterShape::Sphere;
    else if (shape == "box")
        s.shape = EmitterShape::Box;
    else
        f.Fail("shape", "expected \"cone\", \"sphere\" or \"box\", found \"" + shape + "\"");
    s.angle = f.Float("angle", s.angle);
    if (s.angle < 0 || s.angle > 180) f.Fail("angle", "expected degrees from 0 to 180");
    // A cone with radius 0 emits from a single point.
    s.radius = f.Float("radius", s.shape == EmitterShape::Sphere ? 1.0f : 0.0f);
    if (s.radius < 0) f.Fail("radius", "cannot be negative");
    s.extents = f.Vector3("extents", s.extents);
    if (s.extents.x < 0 || s.extents.y < 0 || s.extents.z < 0) f.Fail("extents", "cannot be negative");
    s.worldSpace = f.Bool("worldSpace", s.worldSpace);
    s.maxParticles = f.Int("maxParticles", s.maxParticles);
    if (s.maxParticles < 0 || s.maxParticles > ParticleSettings::MAX_PARTICLES_LIMIT)
        f.Fail("maxParticles", "expected 0 to " + std::to_string(ParticleSettings::MAX_PARTICLES_LIMIT));
    settings = std::move(s);
}

// Passes the component's own settings back through SetSettings for the clamping and reserving that
// LoadFields skips.
void ParticleSystem::Awake() { SetSettings(settings); }

void ParticleSystem::OnEnable() {
    if (settings.playOnAwake) Play();
}

// A deactivated effect is gone: pooled effects start afresh when they are shown again.
void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() {
    // A stopped effect still simulates while it has particles, so they can live out their time.
    if (!playing && particles.empty()) return;
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Play() {
    // Calling Play during emission changes nothing. Once emission has ended it starts a new cycle,
    // and particles still alive stay.
    if (playing && emitting) return;
    playing = true;
    emitting = true;
    cycleTime = 0;
    rateAccumulator = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles.clear();
    ++simulationStamp;
}

void ParticleSystem::SetEmissionRateMultiplier(float multiplier) { rateMultiplier = std::max(0.0f, multiplier); }

// Works whether or not the effect is playing; particles beyond maxParticles are dropped.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
    ++simulationStamp;
}

void ParticleSystem::EmitOne() {
    if (particles.size() >= static_cast<std::size_t>(settings.maxParticles)) return;
    Vec3 position(0);
    Vec3 direction(0, 0, 1);
    switch (settings.shape) {
        case EmitterShape::Cone:
            direction = RandomInCone(settings.angle);
            if (settings.radius > 0) {
                // The square root spreads points evenly over the disc: a random value of 0.25
                // gives half the radius, and that inner disc holds a quarter of the area.
                const float r = settings.radius * std::sqrt(Random::Value());
                const float phi = Random::Range(0.0f, TWO_PI);
                position = Vec3(r * std::cos(phi), r * std::sin(phi), 0);
            }
            break;
        case EmitterShape::Sphere:
            direction = RandomDirection();
            // The cube root does the same for volume: 0.125 gives half the radius. Position and
            // velocity share a direction, so particles fly outwards.
            position = direction * settings.radius * std::cbrt(Random::Value());
            break;
        case EmitterShape::Box:
            position = Vec3(Random::Range(-settings.extents.x, settings.extents.x),
                            Random::Range(-settings.extents.y, settings.extents.y),
                            Random::Range(-settings.extents.z, settings.extents.z));
            break;
    }
    Particle p;
    p.lifetime = std::max(Pick(settings.lifetime), MIN_LIFETIME);
    p.velocity = direction * Pick(settings.speed);
    p.startSize = Pick(settings.size);
    p.size = p.startSize * (settings.sizeOverLife.Empty() ? 1.0f : settings.sizeOverLife.Evaluate(0));
    p.color = settings.color;
    p.position = position;
    // World-space particles are converted once, at birth, so later movement of the emitter does
    // not carry them along.
    if (settings.worldSpace) {
        const SceneObject& o = GameObject();
        p.position = o.TransformPoint(position);
        p.velocity = o.TransformDirection(p.velocity);
    }
    particles.push_back(p);
}

// The interval includes `from` but not `to`, so a burst on the border of two pieces fires once.
void ParticleSystem::EmitDue(float from, float to, float seconds) {
    for (const ParticleBurst& b : settings.bursts)
        if (b.time >= from && b.time < to)
            for (int i = 0; i < b.count; ++i) EmitOne();
    // The fraction carries over: 10 per second for 0.25 s gives 2.5, so two are emitted and 0.5
    // waits for the next call.
    rateAccumulator += static_cast<double>(settings.rate) * rateMultiplier * seconds;
    // The small allowance keeps 10 per second over 60 frames of 1/60 s at exactly 10.
    const double due = std::floor(rateAccumulator + 1e-6);
    if (due >= 1) {
        // May go slightly below 0 when the allowance rounded up, which evens out in later frames.
        rateAccumulator -= due;
        for (double i = 0; i < due; ++i) EmitOne();
    }
}

void ParticleSystem::Simulate(float dt) {
    dt = std::max(dt, 0.0f);
    ++simulationStamp;
    Vec3 gravity(0, settings.gravity, 0);
    // Local particles need gravity in the emitter's space, so that it still pulls along world y
    // when the emitter is tilted.
    if (!settings.worldSpace && settings.gravity != 0) gravity = GameObject().InverseTransformDirection(gravity);

    // Age, move and retire in one pass, keeping the survivors in emission order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position: from rest, gravity -10 and a step of 0.5 s give
        // velocity -5 and a move of -2.5.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.size = p.startSize * (settings.sizeOverLife.Empty() ? 1.0f : settings.sizeOverLife.Evaluate(t));
        p.color = settings.color + (settings.colorEnd - settings.color) * t;
        // `kept` is never ahead of `i`, so this does not overwrite a particle still to be read.
        particles[kept++] = p;
    }
    particles.resize(kept);

    // Emission walks the cycle in pieces so a frame that crosses its end re-arms the bursts.
    float remaining = dt;
    // With duration 1, cycleTime 0.9 and a frame of 0.3, the first piece is 0.1 up to the end and
    // the second covers 0 to 0.2 of the next cycle, firing bursts at time 0 again. Particles
    // emitted here keep age 0 until the next call.
    while (emitting && remaining > 0) {
        if (cycleTime >= settings.duration) {
            if (!settings.loop) {
                emitting = false;
                break;
            }
            cycleTime = 0;
        }
        const float toEnd = settings.duration - cycleTime;
        const float piece = std::min(remaining, toEnd);
        EmitDue(cycleTime, cycleTime + piece, piece);
        // Set to the exact duration, since the rounded sum could fall just short and leave a
        // sliver of the cycle.
        cycleTime = piece == toEnd ? settings.duration : cycleTime + piece;
        remaining -= piece;
    }
    // Catches a one-shot cycle that ends exactly with the frame, where the loop stops before its
    // own check.
    if (emitting && !settings.loop && cycleTime >= settings.duration) emitting = false;
    if (playing && !emitting && particles.empty()) playing = false;
}

const std::vector<Particle>& ParticleSystem::Particles() const {
    if (settings.worldSpace) return particles;
    const SceneObject& o = GameObject();
    const std::uint64_t version = o.TransformVersion();
    // The view is reused only if neither the particles nor the emitter's transform changed. A
    // caller's reference shows new contents after a later rebuild.
    if (worldViewStamp == simulationStamp && worldViewVersion == version) return worldView;
    const Mat4& toWorld = o.LocalToWorld();
    const Quat rotation = o.Rotation();
    worldView.clear();
    for (const Particle& p : particles) {
        Particle w = p;
        w.position = Vec3(toWorld * Vec4(p.position, 1.0f));
        // Only rotation is applied, so the emitter's scale stretches positions but not velocities.
        w.velocity = rotation * p.velocity;
        worldView.push_back(w);
    }
    worldViewStamp = simulationStamp;
    worldViewVersion = version;
    return worldView;
}

}  // namespace eng
