/*
 * Checks the two singleton forms: a plain class built on first use, and a component that creates
 * its own root object in the engine's scene. The component form needs a live engine before
 * Instance is called, so those tests build one first. A destroyed component instance is replaced
 * on the next call.
 */
#include "core/Singleton.h"
#include "core/SingletonMonoBehavior.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

namespace {
// Counts for the whole process, so the check for 0 holds only while nothing has used Counter
// earlier.
int constructed = 0;
struct Counter : Singleton<Counter> {
    Counter() { ++constructed; }
};
class GameObjectPoolLike : public SingletonMonoBehavior<GameObjectPoolLike> {};
}  // namespace

TEST(Singleton, PlainInstanceIsMadeOnceOnFirstUse) {
    EXPECT_EQ(constructed, 0);
    Counter& a = Counter::Instance();
    Counter& b = Counter::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(constructed, 1);
}

TEST(Singleton, ComponentInstanceLivesOnANewRootObjectNamedAfterItsClass) {
    eng::Engine engine;
    auto& first = GameObjectPoolLike::Instance();
    EXPECT_EQ(first.GameObject().Name(), "GameObjectPoolLike");
    EXPECT_EQ(first.GameObject().Parent(), nullptr);
    EXPECT_EQ(&GameObjectPoolLike::Instance(), &first);
    EXPECT_EQ(engine.GetScene().Roots().size(), 1u);
}

TEST(Singleton, SecondComponentDestroysItselfAndItsObject) {
    eng::Engine engine;
    eng::LogCapture log;
    auto& first = GameObjectPoolLike::Instance();
    eng::SceneObject* holder = engine.GetScene().CreateObject("Holder");
    eng::SceneObject* child = engine.GetScene().CreateObject("Child", holder);
    // Adding the component is enough: it finds the first instance and destroys its own object at
    // once, child included, without a frame step.
    holder->AddComponent<GameObjectPoolLike>();
    EXPECT_TRUE(holder->IsDestroyed());
    EXPECT_TRUE(child->IsDestroyed());
    EXPECT_EQ(&GameObjectPoolLike::Instance(), &first);
    EXPECT_NE(log.IndexOf("has instance destory GameObjectPoolLike"), eng::LogCapture::npos);
}

TEST(Singleton, DestroyedInstanceIsFoundAgainOrMadeAfresh) {
    eng::Engine engine;
    auto* first = &GameObjectPoolLike::Instance();
    engine.GetScene().Destroy(&first->GameObject());
    engine.Step(0.016f);
    // Checks state instead of comparing pointers, because a new object may get the address of the
    // freed one.
    auto& second = GameObjectPoolLike::Instance();
    EXPECT_FALSE(second.IsDestroyed());
    EXPECT_EQ(second.GameObject().Name(), "GameObjectPoolLike");
}
