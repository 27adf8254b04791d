// The shipped effect and pooled templates load, play and come back to their pools.
#include "app/Registration.h"
#include "core/asset/GameObjectPool.h"
#include "core/asset/ObjectPool.h"
#include "core/asset/PlayFxProxy.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

namespace {
// Works on the shipped content instead of templates written by the test. The content root, the
// layer table and the component types are in place before the first template is loaded.
class PooledContent : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        // A fatal failure here makes GoogleTest skip the test body, so the tests do not run
        // without their layer table.
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
        ObjectPool::Instance().Init();
    }
    eng::Engine engine;
};
}  // namespace

TEST_F(PooledContent, EveryEffectPlaysParticlesAndIsCollected) {
    eng::LogCapture log;
    for (const char* name : {"FX_Gold", "FX_LevelUp", "FX_Spray", "FX_Spray 1", "FX_Spray 2"}) {
        eng::SceneObject* fx = PlayFxProxy::Instance().PlayFx(name, {0, 1, 0}, 1.0f);
        ASSERT_NE(fx, nullptr) << name;
        // Turned before the first step, so the particles examined below already follow the new
        // direction.
        fx->SetLocalEulerAngles({-90, 0, 0});
        // Two frames take about 0.07 s, well within the one second of play, so particles should be
        // alive when they are examined.
        engine.Step(1.0f / 30);
        engine.Step(1.0f / 30);
        auto* particles = fx->GetComponent<eng::ParticleSystem>();
        ASSERT_NE(particles, nullptr) << name;
        EXPECT_FALSE(particles->Particles().empty()) << name;
        // Sprays go up once turned: the particles rise above the emitter.
        float highest = 0;
        for (const auto& p : particles->Particles()) highest = std::max(highest, p.position.y);
        // The effect is placed at height 1, so a particle above 1 has really risen from the
        // emitter.
        EXPECT_GT(highest, 1.0f) << name;
    }
    // 40 frames of 1/30 s make about 1.33 s, longer than the one second each effect was given.
    for (int i = 0; i < 40; ++i) engine.Step(1.0f / 30);
    for (const char* name : {"FX_Gold", "FX_Spray 2"}) {
        eng::SceneObject* again = PlayFxProxy::Instance().PlayFx(name, {3, 0, 3}, 1.0f);
        ASSERT_NE(again, nullptr);
        // Still one entry under this name after two plays, so the second play took the collected
        // copy.
        EXPECT_EQ(GameObjectPool::Instance().cache[name].size(), 1u) << name;  // reused, not copied
    }
    EXPECT_EQ(log.IndexOf("[E]"), eng::LogCapture::npos);
    // Prints the text of any error line, which also catches a template that loads but reports a
    // problem on the way.
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_F(PooledContent, PooledTemplatesComeOutNamedAsClones) {
    ObjectPool& pool = ObjectPool::Instance();
    eng::SceneObject* fodder = pool.Get("Fodder", true);
    eng::SceneObject* box = pool.Get("box", true);
    eng::SceneObject* fly = pool.Get("Particle", "FxFly", true);
    ASSERT_NE(fodder, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fodder->Name(), "Fodder(Clone)");
    EXPECT_EQ(box->Name(), "box(Clone)");
    EXPECT_NE(box->Find("FishPoint"), nullptr);
    EXPECT_EQ(fly->Name(), "FxFly(Clone)");
    pool.Recycle(box, true);
    // The same pointer comes back, so the recycled box was reused.
    EXPECT_EQ(pool.Get("box", true), box);
}
