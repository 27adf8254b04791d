/*
 * Covers two kinds of lazily made singleton. Plain ones are built on first use and freed by Reset
 * or ResetAll, newest first; component ones live on an object in the engine's scene and so need an
 * engine. The helper types write their construction and destruction to shared variables, which the
 * tests clear before use.
 */
#include "core/Singleton.h"
#include "core/SingletonMonoBehavior.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
int constructed = 0;
struct Counter : Singleton<Counter> {
    Counter() { ++constructed; }
};
class GameObjectPoolLike : public SingletonMonoBehavior<GameObjectPoolLike> {};
}  // namespace

TEST(Singleton, PlainInstanceIsMadeOnceOnFirstUse) {
    constructed = 0;  // every test case starts without singletons, whatever ran before it
    Counter& a = Counter::Instance();
    Counter& b = Counter::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(constructed, 1);
}

namespace {
std::vector<std::string> freed;
int table = 0;
struct Older : Singleton<Older> {
    int value = 0;
    ~Older() { freed.push_back("older"); }
};
struct Latecomer : Singleton<Latecomer> {
    ~Latecomer() { freed.push_back("latecomer"); }
};
// Uses other singletons from its destructor, which only works because it is freed before the older
// one.
struct Newer : Singleton<Newer> {
    int value = 0;
    ~Newer() {
        // The older one is still there while this one goes: it still holds its value.
        freed.push_back("newer sees " + std::to_string(Older::Instance().value));
        Latecomer::Instance();  // made while the family goes: freed with it
    }
};
// The initialiser runs before the tests and registers the clearing function; the bool exists only
// to make that call happen.
[[maybe_unused]] const bool tableClearedOnReset = ISingleton::ClearedOnReset([] { table = 0; });
}  // namespace

TEST(Singleton, ResetAllFreesEveryInstanceNewestFirstAndEmptiesTheRegisteredTables) {
    freed.clear();
    // First use fixes the age: Older is made before Newer, so it must be freed after it.
    Older::Instance().value = 4;
    Newer::Instance().value = 7;
    table = 3;
    ISingleton::ResetAll();
    // Newer goes first and reads 4. Its destructor makes Latecomer, now the newest, so that goes
    // next and Older last.
    EXPECT_EQ(freed, (std::vector<std::string>{"newer sees 4", "latecomer", "older"}));
    EXPECT_EQ(table, 0);
    // The next use makes a fresh one.
    EXPECT_EQ(Older::Instance().value, 0);
    EXPECT_EQ(Newer::Instance().value, 0);
    freed.clear();
    Older::Reset();
    EXPECT_EQ(freed, std::vector<std::string>{"older"});
}

TEST(Singleton, ComponentInstanceLivesOnANewRootObjectNamedAfterItsClass) {
    eng::Engine engine;
    auto& first = GameObjectPoolLike::Instance();
    EXPECT_EQ(first.GameObject().Name(), "GameObjectPoolLike");
    EXPECT_EQ(first.GameObject().Parent(), nullptr);
    EXPECT_EQ(&GameObjectPoolLike::Instance(), &first);
    // A single root shows that the repeated Instance() call made no second object.
    EXPECT_EQ(engine.GetScene().Roots().size(), 1u);
}

TEST(Singleton, SecondComponentDestroysItselfAndItsObject) {
    eng::Engine engine;
    eng::LogCapture log;
    auto& first = GameObjectPoolLike::Instance();
    eng::SceneObject* holder = engine.GetScene().CreateObject("Holder");
    eng::SceneObject* child = engine.GetScene().CreateObject("Child", holder);
    // The duplicate removes itself during AddComponent: no frame is stepped before the checks, and
    // the child goes with its holder.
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
    // The step lets the destruction finish, so first must not be used after it.
    engine.Step(0.016f);
    auto& second = GameObjectPoolLike::Instance();
    EXPECT_FALSE(second.IsDestroyed());
    EXPECT_EQ(second.GameObject().Name(), "GameObjectPoolLike");
}
