/*
 * Checks the object pools against small JSON templates written to a temporary content folder.
 * ObjectPool copies a template, files a recycled object by the name it then has, and hands it out
 * again; PlayFxProxy plays effects that turn inactive when their time is over and are then reused.
 * A template is read once, and a missing one is remembered, so it is reported once. The content
 * root must be set before templates are asked for, and effect time passes only through Frames.
 */
#include "core/asset/CreateProxy.h"
#include "core/asset/GameObjectPool.h"
#include "core/asset/ObjectPool.h"
#include "core/asset/PlayFxProxy.h"
#include "core/asset/Util.h"
#include "core/delay/CoDelegator.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("pool-" + std::to_string(::getpid()));
        fs::create_directories(root / "Prefab/Particle");
        // The height of 3 lets a test tell the template's own placement from a reset to zero.
        std::ofstream(root / "Prefab/Fodder.json") << R"({"name":"Fodder","position":[0,3,0]})";
        std::ofstream(root / "Prefab/Particle/FxFly.json") << R"({"name":"FxFly"})";
        std::ofstream(root / "Prefab/FX_Gold.json") << R"({"name":"FX_Gold","children":[{"name":"Spark"}]})";
        eng::Resources::SetRoot(root);
        ObjectPool::Instance().Init();
    }
    void TearDown() override { fs::remove_all(root); }
    // Steps of 0.25 s make Frames(2) half a second and Frames(20) five seconds.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
    eng::Engine engine;
    fs::path root;
};

}  // namespace

TEST_F(PoolTest, ObjectPoolLoadsOnceNamesClonesAndReusesRecycled) {
    ObjectPool& pool = ObjectPool::Instance();
    // The counter may already hold reads from earlier tests, so only the difference is compared.
    const std::size_t readsBefore = eng::Resources::TemplateReads();
    eng::SceneObject* fodder = pool.Get("Fodder", false);
    ASSERT_NE(fodder, nullptr);
    EXPECT_EQ(fodder->Name(), "Fodder(Clone)");
    EXPECT_EQ(fodder->Parent(), pool.PoolTrans());
    EXPECT_FLOAT_EQ(fodder->LocalPosition().y, 3);  // the template's own placement under the parent
    EXPECT_TRUE(fodder->ActiveSelf());
    pool.Recycle(fodder, true);
    EXPECT_FALSE(fodder->ActiveSelf());
    // The object is named "Fodder(Clone)" but is found again under the template name.
    EXPECT_EQ(pool.Get("Fodder", true), fodder);
    EXPECT_EQ(fodder->LocalPosition(), eng::Vec3(0));  // reset flag
    // The only recycled object is in use again, so a second copy is made, from the template
    // already read.
    eng::SceneObject* second = pool.Get("Fodder", false);
    EXPECT_NE(second, fodder);
    EXPECT_EQ(eng::Resources::TemplateReads() - readsBefore, 1u);
}

TEST_F(PoolTest, PathFormAndRecycleFilesByCurrentName) {
    ObjectPool& pool = ObjectPool::Instance();
    eng::SceneObject* fly = pool.Get("Particle", "FxFly", false);
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->Name(), "FxFly(Clone)");
    fly->SetName("Renamed");
    pool.Recycle(fly, false);
    EXPECT_EQ(pool.poolDic.count("Renamed"), 1u);
    EXPECT_NE(pool.Get("Particle", "FxFly", false), fly);  // filed elsewhere, so not handed out for FxFly
}

TEST_F(PoolTest, MissingTemplateIsRememberedWithoutLaterFailures) {
    eng::LogCapture log;
    ObjectPool& pool = ObjectPool::Instance();
    EXPECT_EQ(pool.Get("Nothing", false), nullptr);
    EXPECT_EQ(pool.Get("Nothing", false), nullptr);
    // The entry for the failed load stays in the map and keeps the second Get from trying, and
    // reporting, again.
    EXPECT_EQ(pool.GODic.count("Nothing"), 1u);
    std::size_t loadErrors = 0;
    for (const auto& line : log.Lines())
        if (line.text == "Failed Load_UIPrefab from Prefab/Nothing") ++loadErrors;
    EXPECT_EQ(loadErrors, 1u);
    EXPECT_NE(pool.Get("Fodder", false), nullptr);
    // CreateProxy remembers its missing template the same way.
    EXPECT_EQ(CreateProxy::Instance().CreateObject("Nobody", eng::Vec3(0), eng::IDENTITY_ROTATION), nullptr);
    EXPECT_EQ(CreateProxy::Instance().prefabDic.count("Nobody"), 1u);
}

TEST_F(PoolTest, EffectsAreReusedFirstInactiveFirst) {
    PlayFxProxy& fx = PlayFxProxy::Instance();
    eng::SceneObject* a = fx.PlayFx("FX_Gold", {1, 0, 0}, 3);
    // Half a second into the first effect's three seconds, so it cannot be reused yet.
    Frames(2);
    eng::SceneObject* b = fx.PlayFx("FX_Gold", {2, 0, 0}, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);  // still playing: a second copy
    EXPECT_EQ(a->Parent(), &GameObjectPool::Instance().GameObject());
    // Five more seconds take both effects past their end, so they are inactive and free.
    Frames(20);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    // Both copies are free; the one made first is chosen, moved to the new position and made
    // active.
    eng::SceneObject* c = fx.PlayFx("FX_Gold", {5, 0, 5}, 3);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->Position(), eng::Vec3(5, 0, 5));
    EXPECT_TRUE(c->ActiveSelf());
}

TEST_F(PoolTest, MissingEffectDoesNotBreakOtherEffects) {
    eng::LogCapture log;
    PlayFxProxy& fx = PlayFxProxy::Instance();
    EXPECT_EQ(fx.PlayFx("FX_Missing", {0, 0, 0}, 1), nullptr);
    EXPECT_EQ(fx.PlayFx("FX_Missing", {0, 0, 0}, 1), nullptr);
    EXPECT_NE(fx.PlayFx("FX_Gold", {0, 0, 0}, 1), nullptr);
    std::size_t reports = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("FX_Missing") != std::string::npos) ++reports;
    // The second request returns null as well, but without another report.
    EXPECT_EQ(reports, 1u);
}

TEST_F(PoolTest, ChildControlByPath) {
    struct Label : eng::Component {};
    eng::SceneObject* win = engine.GetScene().CreateObject("Win");
    eng::SceneObject* panel = engine.GetScene().CreateObject("Root", win);
    engine.GetScene().CreateObject("txt", panel)->AddComponent<Label>();
    // The path is relative to the object passed in, so "Win" is not part of it.
    EXPECT_NE(Util::GetChildControl<Label>(win, "Root/txt"), nullptr);
    // A missing step in the path gives null.
    EXPECT_EQ(Util::GetChildControl<Label>(win, "Nope/txt"), nullptr);
    // The object is there but has no Label, which gives null too.
    EXPECT_EQ(Util::GetChildControl<Label>(win, "Root"), nullptr);
    Label* added = Util::AddMissingComponent<Label>(panel);
    // A component stands for its object, which already has a Label, so that one is returned and
    // none is added.
    EXPECT_EQ(Util::AddMissingComponent<Label>(added), added);
    // The cast gives the null pointer a type, so that the component form is called.
    EXPECT_EQ(Util::AddMissingComponent<Label>(static_cast<eng::Component*>(nullptr)), nullptr);
}
