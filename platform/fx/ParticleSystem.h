#pragma once
// A particle effect, simulated on the CPU in its own Update: emission by rate and bursts from
// a cone, sphere or box around the object's +z, then motion, gravity, size and colour over
// each particle's life. The particle count is capped and the storage is reserved up front,
// so a running effect allocates nothing per frame.
//
// Template fields: "duration", "loop", "playOnAwake", "rate" (per second), "bursts"
// [[time, count], ...], "lifetime" / "speed" / "size" (a number or [min, max]),
// "sizeOverLife" [[t, value], ...], "color", "colorEnd", "gravity" (world y), "shape"
// ("cone" with "angle" and "radius", "sphere" with "radius", "box" with "extents"),
// "worldSpace", "maxParticles".
#include "platform/fx/Particle.h"
#include "platform/fx/ParticleSettings.h"
#include "platform/scene/Component.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class ParticleSystem : public Component {
public:
    // Starts a new emission cycle (nothing happens while one is already running).
    void Play();
    // Ends emission; live particles finish their lives unless `clear` removes them at once.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, whether playing or not (up to the cap).
    void Emit(int count);
    // Between Play and Stop; a cycle that does not loop also ends once its particles are gone.
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return emitting; }

    // Scales the rate (bursts keep their counts); 0 stops the stream without stopping the effect.
    void SetEmissionRateMultiplier(float multiplier);
    float EmissionRateMultiplier() const { return rateMultiplier; }

    // The live particles with world-space positions and velocities.
    const std::vector<Particle>& Particles() const;
    std::size_t ParticleCount() const { return particles.size(); }
    // Seconds into the current emission cycle.
    float CycleTime() const { return cycleTime; }

    const ParticleSettings& Settings() const { return settings; }
    void SetSettings(const ParticleSettings& value);

    // Advances the effect by `dt` seconds; Update calls it with the frame time.
    void Simulate(float dt);

    void LoadFields(const Fields& fields) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    // Bursts timed in [from, to) of the cycle, and the stream for `seconds`.
    void EmitDue(float from, float to, float seconds);

    ParticleSettings settings;
    std::vector<Particle> particles;  // in the emitter's own space unless worldSpace
    mutable std::vector<Particle> worldView;
    mutable std::uint64_t worldViewStamp = 0;
    mutable std::uint64_t worldViewVersion = 0;
    std::uint64_t simulationStamp = 1;
    float cycleTime = 0;
    double rateAccumulator = 0;
    float rateMultiplier = 1;
    bool playing = false;
    bool emitting = false;
};

}  // namespace eng
