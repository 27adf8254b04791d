// Particle effects: emission by rate and bursts, the rate multiplier, lifetimes, world and
// local space, emitter shapes and direction, gravity, size and colour over life, the cap.
#include "platform/base/Random.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/fx/FxComponents.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <string>

using eng::ParticleSettings;
using eng::ParticleSystem;
using eng::Vec3;
using eng::Vec4;

namespace {

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    // The tolerance applies to each component on its own, not to the distance between the points.
    if (glm::all(glm::epsilonEqual(actual, expected, tolerance))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Gives each test a fresh engine with one object to carry the effect, and a fixed seed so that
// random lifetimes, directions and positions repeat from run to run.
class Particles : public ::testing::Test {
protected:
    Particles() { eng::Random::Seed(12345); }

    eng::Engine engine;
    // Initialised from engine, so it has to stay declared after it.
    eng::SceneObject* emitter = engine.GetScene().CreateObject("fx");

    // An effect on `emitter` with these settings (quiet by default: no stream, long lives).
    ParticleSystem* Effect(ParticleSettings s) {
        auto* fx = emitter->AddComponent<ParticleSystem>();
        fx->SetSettings(s);
        // Added to a live object, it woke and started with the default settings already;
        // bring it to the state these settings would have given it.
        if (s.playOnAwake)
            fx->Play();
        else
            fx->Stop(true);
        return fx;
    }
    // With no stream and no bursts, particles come only from what a test adds. Lives of 100 s
    // outlast the frames run here, so counts equal the number emitted, and zero speed keeps
    // particles where they were born.
    static ParticleSettings Quiet() {
        ParticleSettings s;
        s.rate = 0;
        s.lifetime = {100, 100};
        s.speed = {0, 0};
        s.playOnAwake = false;
        return s;
    }
    // Runs whole engine frames, which also drive the effect's own emission clock. Tests that need
    // exact control of one effect call its Simulate directly instead.
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(Particles, RateEmitsThatManyPerSecond) {
    ParticleSettings s = Quiet();
    s.rate = 10;
    s.playOnAwake = true;
    ParticleSystem* fx = Effect(s);
    // At 10 per second each frame is worth a sixth of a particle, so the fraction has to carry
    // over between frames to reach 10.
    Frames(60);
    EXPECT_EQ(fx->ParticleCount(), 10u);
    Frames(30);
    EXPECT_EQ(fx->ParticleCount(), 15u);
    EXPECT_TRUE(fx->IsPlaying());
}

TEST_F(Particles, RateMultiplierScalesTheStream) {
    // The pouring water: authored at 1 per second, shown at 100 times that, hidden at 0.
    ParticleSettings s = Quiet();
    // 1 per second times 100 over half a second gives the 50 expected below.
    s.rate = 1;
    s.playOnAwake = true;
    ParticleSystem* fx = Effect(s);
    fx->SetEmissionRateMultiplier(100);
    Frames(30);  // half a second
    EXPECT_EQ(fx->ParticleCount(), 50u);
    fx->SetEmissionRateMultiplier(0);
    EXPECT_EQ(fx->EmissionRateMultiplier(), 0);
    // Two seconds at zero add nothing, and the long lifetimes keep the first 50 alive.
    Frames(120);
    EXPECT_EQ(fx->ParticleCount(), 50u);
    EXPECT_TRUE(fx->IsPlaying());  // still playing, just not emitting
    fx->SetEmissionRateMultiplier(100);
    // A tenth of a second at 100 per second adds 10. More would mean that the time spent at zero
    // had built up a backlog.
    Frames(6);
    EXPECT_EQ(fx->ParticleCount(), 60u);
}

TEST_F(Particles, BurstsFireOncePerCycle) {
    ParticleSettings s = Quiet();
    s.duration = 1;
    // Each pair is a time within the cycle and a count, so one full cycle of 1 s gives 8
    // particles.
    s.bursts = {{0, 5}, {0.5f, 3}};
    s.playOnAwake = true;
    ParticleSystem* fx = Effect(s);
    Frames(5, 0.05f);  // 0.25 s
    EXPECT_EQ(fx->ParticleCount(), 5u);
    Frames(10, 0.05f);  // 0.75 s
    EXPECT_EQ(fx->ParticleCount(), 8u);
    // The first burst of the second cycle brings 8 to 13; that cycle's second burst is not due
    // until 1.5 s.
    Frames(10, 0.05f);  // 1.25 s: the loop came round
    EXPECT_EQ(fx->ParticleCount(), 13u);
    // One long frame across the end of a cycle still fires the next cycle's first burst once.
    Frames(1, 0.25f);  // 1.5 s
    Frames(1, 0.25f);  // 1.75 s, crossing 1.5
    // 13 plus the 3 of the second cycle's later burst.
    EXPECT_EQ(fx->ParticleCount(), 16u);
    Frames(1, 0.25f);  // 2.0 s... and just past it
    // Summed float steps may land a hair short of 2.0, so a small extra frame makes sure the third
    // cycle has begun: 16 + 5 = 21.
    Frames(1, 0.01f);
    EXPECT_EQ(fx->ParticleCount(), 21u);
}

TEST_F(Particles, OneShotEndsAfterItsDurationAndItsParticles) {
    ParticleSettings s = Quiet();
    s.loop = false;
    s.duration = 0.5f;
    s.rate = 20;
    s.lifetime = {0.3f, 0.3f};
    s.playOnAwake = true;
    ParticleSystem* fx = Effect(s);
    // The last particles are born near 0.5 s and live until about 0.8 s, so at 0.6 s emission is
    // over but the effect still counts as playing.
    Frames(30, 0.02f);  // 0.6 s: emission stopped at 0.5
    EXPECT_FALSE(fx->IsEmitting());
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_GT(fx->ParticleCount(), 0u);
    // Brings the clock to 1.0 s, past the last death. A one-shot stops playing by itself only once
    // its particles are gone.
    Frames(20, 0.02f);  // everything has lived its 0.3 s
    EXPECT_EQ(fx->ParticleCount(), 0u);
    EXPECT_FALSE(fx->IsPlaying());
    // Play on a finished one-shot starts its emission time anew: 0.1 s at 20 per second gives 2.
    fx->Play();
    Frames(5, 0.02f);
    EXPECT_EQ(fx->ParticleCount(), 2u);
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSettings s = Quiet();
    s.lifetime = {0.5f, 0.5f};
    ParticleSystem* fx = Effect(s);
    fx->Emit(4);
    // Emit added the particles at age 0, so this step sets their age directly.
    fx->Simulate(0.45f);
    ASSERT_EQ(fx->ParticleCount(), 4u);
    EXPECT_NEAR(fx->Particles()[0].age, 0.45f, 1e-6f);
    // Takes the age to 0.55 s, past the 0.5 s lifetime.
    fx->Simulate(0.1f);
    EXPECT_EQ(fx->ParticleCount(), 0u);

    // Lifetimes drawn from a range: each lives its own span.
    s.lifetime = {1, 2};
    // The new range applies to particles emitted from here on; the earlier ones are already dead.
    fx->SetSettings(s);
    fx->Emit(200);
    for (const auto& p : fx->Particles()) {
        EXPECT_GE(p.lifetime, 1.0f);
        EXPECT_LE(p.lifetime, 2.0f);
    }
    // Lifetimes spread evenly over 1 to 2 s leave about half of the 200 alive at 1.5 s. The bounds
    // of 50 and 150 leave ample room for chance.
    fx->Simulate(1.5f);
    EXPECT_GT(fx->ParticleCount(), 50u);
    EXPECT_LT(fx->ParticleCount(), 150u);
    // 2.01 s in total, just past the longest possible lifetime.
    fx->Simulate(0.51f);
    EXPECT_EQ(fx->ParticleCount(), 0u);
}

TEST_F(Particles, WorldSpaceParticlesStayWhereTheyWereEmitted) {
    ParticleSettings s = Quiet();
    s.worldSpace = true;
    s.angle = 0;
    ParticleSystem* fx = Effect(s);
    fx->Emit(1);
    // Moved between the two emissions, so the first particle belongs to the origin and the second
    // to (10, 0, 0).
    emitter->SetPosition(Vec3(10, 0, 0));
    fx->Emit(1);
    ASSERT_EQ(fx->Particles().size(), 2u);
    EXPECT_TRUE(Near(fx->Particles()[0].position, Vec3(0)));
    EXPECT_TRUE(Near(fx->Particles()[1].position, Vec3(10, 0, 0)));
    emitter->SetPosition(Vec3(0, 5, 0));
    // A step after another move must not carry the old particles along.
    fx->Simulate(0.1f);
    EXPECT_TRUE(Near(fx->Particles()[0].position, Vec3(0)));
}

TEST_F(Particles, LocalSpaceParticlesMoveWithTheEmitter) {
    ParticleSettings s = Quiet();
    s.worldSpace = false;
    ParticleSystem* fx = Effect(s);
    fx->Emit(1);
    emitter->SetPosition(Vec3(10, 0, 0));
    fx->Emit(1);
    ASSERT_EQ(fx->Particles().size(), 2u);
    // Born at the origin, but read through the emitter's present position, so it has moved with
    // it.
    EXPECT_TRUE(Near(fx->Particles()[0].position, Vec3(10, 0, 0)));
    EXPECT_TRUE(Near(fx->Particles()[1].position, Vec3(10, 0, 0)));
    // Read again after a move without a simulation step: still world positions.
    emitter->SetPosition(Vec3(0, 0, 3));
    // The emitter's transform has to be applied when particles are read, not only when they are
    // simulated.
    EXPECT_TRUE(Near(fx->Particles()[0].position, Vec3(0, 0, 3)));
}

TEST_F(Particles, EmitterTurnedToMinus90PitchSpraysUpwards) {
    for (bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "local space");
        eng::SceneObject* spray = engine.GetScene().CreateObject("spray");
        spray->SetPosition(Vec3(1, 0, 1));
        // Turning -90 degrees about x takes the emitter's forward axis, +z, to world +y.
        spray->SetEulerAngles(Vec3(-90, 0, 0));
        auto* fx = spray->AddComponent<ParticleSystem>();
        ParticleSettings s = Quiet();
        s.worldSpace = worldSpace;
        // No spread, so the direction can be compared exactly.
        s.angle = 0;
        s.speed = {5, 5};
        // Effect() works only on the fixture's emitter, so the component is set up by hand here.
        // No frame runs under the default settings and the rate is now 0, which leaves the one
        // particle from Emit.
        fx->SetSettings(s);
        fx->Emit(1);
        fx->Simulate(0.1f);
        ASSERT_EQ(fx->Particles().size(), 1u);
        EXPECT_TRUE(Near(fx->Particles()[0].velocity, Vec3(0, 5, 0)));
        // 5 units per second for 0.1 s is a rise of 0.5 from the emitter's (1, 0, 1).
        EXPECT_TRUE(Near(fx->Particles()[0].position, Vec3(1, 0.5f, 1)));
    }
}

TEST_F(Particles, GravityPullsAlongWorldYWhateverTheEmittersTurn) {
    ParticleSettings s = Quiet();
    s.gravity = -10;
    ParticleSystem* fx = Effect(s);
    // The turn must not tilt gravity, though it does turn the direction of emission.
    emitter->SetEulerAngles(Vec3(30, 60, 0));
    fx->Emit(1);
    for (int i = 0; i < 10; ++i) fx->Simulate(0.1f);
    EXPECT_TRUE(Near(fx->Particles()[0].velocity, Vec3(0, -10, 0)));
    // The exact fall after 1 s is 5. Ten steps give 4.5 or 5.5, depending on whether position or
    // velocity is updated first, and the bound accepts both.
    EXPECT_LT(fx->Particles()[0].position.y, -4.0f);
}

TEST_F(Particles, ConeSphereAndBoxShapes) {
    struct Case {
        eng::EmitterShape shape;
        const char* name;
    };
    for (Case c : {Case{eng::EmitterShape::Cone, "cone"}, Case{eng::EmitterShape::Sphere, "sphere"},
                   Case{eng::EmitterShape::Box, "box"}}) {
        SCOPED_TRACE(c.name);
        // A separate object for each shape keeps its 300 particles apart from the others.
        eng::SceneObject* o = engine.GetScene().CreateObject(c.name);
        auto* fx = o->AddComponent<ParticleSystem>();
        ParticleSettings s = Quiet();
        s.shape = c.shape;
        s.speed = {1, 1};
        s.angle = 30;
        s.radius = 2;
        // Extents are half sizes: x may run from -1 to 1, y from -2 to 2 and z from -3 to 3.
        s.extents = Vec3(1, 2, 3);
        fx->SetSettings(s);
        // Nothing is simulated afterwards, so the positions read below are the birth points.
        fx->Emit(300);
        float furthest = 0;
        for (const auto& p : fx->Particles()) {
            furthest = std::max(furthest, glm::length(p.position));
            switch (c.shape) {
                case eng::EmitterShape::Cone:
                    // The cone's births lie on a flat disc of the given radius. The emitter is
                    // neither moved nor turned, so its axes are the world's.
                    EXPECT_NEAR(p.position.z, 0, 1e-5f);
                    EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
                    // Within 30 degrees of +z.
                    EXPECT_GE(p.velocity.z, std::cos(30 * eng::DEG2RAD) - 1e-4f);
                    break;
                case eng::EmitterShape::Sphere:
                    EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
                    // A sphere may emit in any direction, so only the speed is checked.
                    EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
                    break;
                case eng::EmitterShape::Box:
                    EXPECT_LE(std::abs(p.position.x), 1.0f);
                    EXPECT_LE(std::abs(p.position.y), 2.0f);
                    EXPECT_LE(std::abs(p.position.z), 3.0f);
                    // The box ignores the spread angle of 30 set above and sends everything
                    // straight along +z.
                    EXPECT_TRUE(Near(p.velocity, Vec3(0, 0, 1)));
                    break;
            }
        }
        EXPECT_GT(furthest, 1.0f);  // spread out, not all at the centre
    }
}

TEST_F(Particles, SizeAndColourChangeOverLife) {
    ParticleSettings s = Quiet();
    s.lifetime = {2, 2};
    s.size = {3, 3};
    // Keys are pairs of life fraction and factor: full size at birth, nothing at death.
    s.sizeOverLife = eng::Curve({{0, 1}, {1, 0}});
    s.color = Vec4(1, 0, 0, 1);
    s.colorEnd = Vec4(0, 0, 1, 0);
    ParticleSystem* fx = Effect(s);
    fx->Emit(1);
    EXPECT_NEAR(fx->Particles()[0].size, 3.0f, 1e-5f);
    // Age 1 of 2 s is half of life, so each colour channel should be halfway between start and
    // end: (0.5, 0, 0.5, 0.5).
    fx->Simulate(1.0f);
    const auto& p = fx->Particles()[0];
    // Asks the curve itself for the factor, so the test does not depend on how it interpolates
    // between keys.
    EXPECT_NEAR(p.size, 3.0f * s.sizeOverLife.Evaluate(0.5f), 1e-5f);
    EXPECT_LT(p.size, 3.0f);
    EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
}

TEST_F(Particles, CountIsCappedAndStorageIsNotReallocated) {
    ParticleSettings s = Quiet();
    s.rate = 1000;
    s.maxParticles = 20;
    s.playOnAwake = true;
    ParticleSystem* fx = Effect(s);
    // One frame at 1000 per second gives about 16 particles, still under the cap of 20, so the
    // address is taken before the storage is full.
    Frames(1);
    const eng::Particle* storage = fx->Particles().data();
    Frames(60);
    EXPECT_EQ(fx->ParticleCount(), 20u);
    // A direct Emit must respect the cap too; with 100 s lives no place has come free.
    fx->Emit(5);
    EXPECT_EQ(fx->ParticleCount(), 20u);
    // Going from about 16 to 20 and being refused more must not move the buffer.
    EXPECT_EQ(fx->Particles().data(), storage);
}

TEST_F(Particles, PlayOnAwakeAndReactivation) {
    // The type name in the JSON has to be registered before a template using it can be parsed.
    eng::RegisterFxComponents();
    const auto tpl = eng::Template::Parse("Prefab/FX", "FX.json", R"({
        "name": "FX_Spray",
        "components": [{"type": "ParticleSystem", "rate": 30, "lifetime": 10, "speed": 0}]
    })");
    eng::SceneObject* fxObject = tpl->Instantiate();
    auto* fx = fxObject->GetComponent<ParticleSystem>();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->IsPlaying());
    // Half a second at 30 per second; Instantiate alone was enough to start the effect.
    Frames(30);
    EXPECT_EQ(fx->ParticleCount(), 15u);

    // A pooled effect is hidden, then shown again: it starts afresh.
    fxObject->SetActive(false);
    // Hiding clears the particles at once, without waiting for a frame.
    EXPECT_EQ(fx->ParticleCount(), 0u);
    EXPECT_FALSE(fx->IsPlaying());
    fxObject->SetActive(true);
    EXPECT_TRUE(fx->IsPlaying());
    // 10 frames at 30 per second give 5, counted from zero and not added to the earlier 15.
    Frames(10);
    EXPECT_EQ(fx->ParticleCount(), 5u);

    const auto still = eng::Template::Parse("Prefab/FX2", "FX2.json", R"({
        "name": "Still", "components": [{"type": "ParticleSystem", "rate": 30, "playOnAwake": false}]
    })");
    auto* quiet = still->Instantiate()->GetComponent<ParticleSystem>();
    Frames(30);
    EXPECT_FALSE(quiet->IsPlaying());
    EXPECT_EQ(quiet->ParticleCount(), 0u);
    // The half second spent waiting must not count: another 30 frames give 15, not 30.
    quiet->Play();
    Frames(30);
    EXPECT_EQ(quiet->ParticleCount(), 15u);
}

TEST_F(Particles, StopEndsEmissionAndMayClear) {
    ParticleSettings s = Quiet();
    s.rate = 60;
    s.playOnAwake = true;
    ParticleSystem* fx = Effect(s);
    Frames(30);
    EXPECT_EQ(fx->ParticleCount(), 30u);
    fx->Stop();
    Frames(30);
    EXPECT_EQ(fx->ParticleCount(), 30u);  // the live ones stay
    // After an explicit Stop the effect no longer counts as playing even with live particles,
    // unlike a one-shot that runs out by itself.
    EXPECT_FALSE(fx->IsPlaying());
    // Passing true also removes the live particles at once.
    fx->Stop(true);
    EXPECT_EQ(fx->ParticleCount(), 0u);
}

TEST(ParticleTemplate, ReadsEveryField) {
    eng::Engine engine;
    eng::RegisterFxComponents();
    // The bursts are listed out of order to show the sorting, and speed is a single number to show
    // that it fills both ends of the range.
    const auto tpl = eng::Template::Parse("Prefab/FX_Gold", "FX_Gold.json", R"({
        "name": "FX_Gold",
        "components": [{"type": "ParticleSystem", "duration": 2, "loop": false, "playOnAwake": false,
            "rate": 12.5, "bursts": [[0.5, 4], [0, 10]], "lifetime": [0.5, 1.5], "speed": 3,
            "size": [0.2, 0.4], "sizeOverLife": [[0, 0], [1, 1]], "color": "#ff8000", "colorEnd": [1, 1, 0, 0],
            "gravity": -9.8, "shape": "box", "extents": [1, 0, 2], "worldSpace": true, "maxParticles": 64}]
    })");
    auto* fx = tpl->Instantiate()->GetComponent<ParticleSystem>();
    const ParticleSettings& s = fx->Settings();
    EXPECT_FLOAT_EQ(s.duration, 2);
    EXPECT_FALSE(s.loop);
    EXPECT_FALSE(s.playOnAwake);
    EXPECT_FLOAT_EQ(s.rate, 12.5f);
    ASSERT_EQ(s.bursts.size(), 2u);
    EXPECT_EQ(s.bursts[0].count, 10);  // sorted by time
    EXPECT_FLOAT_EQ(s.bursts[1].time, 0.5f);
    EXPECT_EQ(s.lifetime, eng::Vec2(0.5f, 1.5f));
    EXPECT_EQ(s.speed, eng::Vec2(3, 3));
    EXPECT_EQ(s.size, eng::Vec2(0.2f, 0.4f));
    EXPECT_EQ(s.sizeOverLife.Keys().size(), 2u);
    // The green part of "#ff8000" is hex 80, which is 128 of 255.
    EXPECT_NEAR(s.color.g, 128.0f / 255, 1e-5f);
    EXPECT_EQ(s.colorEnd, Vec4(1, 1, 0, 0));
    EXPECT_FLOAT_EQ(s.gravity, -9.8f);
    EXPECT_EQ(s.shape, eng::EmitterShape::Box);
    EXPECT_EQ(s.extents, Vec3(1, 0, 2));
    EXPECT_TRUE(s.worldSpace);
    EXPECT_EQ(s.maxParticles, 64);
    // The template turns playOnAwake off, so instantiating it must not start the effect.
    EXPECT_FALSE(fx->IsPlaying());
}

TEST(ParticleTemplate, BurstOnlyEffectHasNoStream) {
    // The effect templates give bursts and no rate: they must not trickle particles as well.
    eng::Engine engine;
    eng::RegisterFxComponents();
    const auto tpl = eng::Template::Parse("Prefab/FX_Pop", "FX_Pop.json", R"({
        "name": "FX_Pop", "components": [{"type": "ParticleSystem", "duration": 2, "bursts": [[0, 3]]}]
    })");
    auto* fx = tpl->Instantiate()->GetComponent<ParticleSystem>();
    // One second lies inside the first 2 s cycle, so the burst fires once and anything above 3
    // would come from a stream.
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(fx->ParticleCount(), 3u);
}

TEST(ParticleTemplate, MalformedFieldsNameTheField) {
    eng::Engine engine;
    eng::RegisterFxComponents();
    // Each entry holds one bad field and the text its error must contain. The quotes belong to
    // that text, so a name cannot match inside a longer word, as "rate" might.
    const std::pair<const char*, const char*> cases[] = {
        {R"("shape": "star")", "\"shape\""},
        {R"("lifetime": [1, 2, 3])", "\"lifetime\""},
        {R"("speed": "fast")", "\"speed\""},
        {R"("size": [2, 1])", "\"size\""},
        {R"("bursts": [[0, 2.5]])", "\"bursts\""},
        {R"("bursts": 3)", "\"bursts\""},
        {R"("duration": 0)", "\"duration\""},
        {R"("rate": -1)", "\"rate\""},
        {R"("maxParticles": 1.5)", "\"maxParticles\""},
        {R"("angle": 200)", "\"angle\""},
        {R"("color": "red")", "\"color\""},
    };
    for (const auto& [field, mentions] : cases) {
        // The added ending closes the component, the list and the template, leaving the field as
        // the only thing wrong.
        const std::string json =
            std::string(R"({"name": "Bad", "components": [{"type": "ParticleSystem", )") + field + "}]}";
        try {
            eng::Template::Parse("Prefab/Bad", "Bad.json", json);
            // Reached only when Parse did not throw. It records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted " << field;
        } catch (const eng::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
        }
    }
}

}  // namespace
