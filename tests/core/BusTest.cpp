#include "core/bus/Send.h"
#include "core/save/CurrencyMgr.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// A subscriber that records what it hears and can be told to act while handling.
struct Listener {
    std::string name;
    // Shared by the listeners of one test, so it shows the order of calls across receivers; the
    // test owns it.
    std::vector<std::string>* journal;
    std::function<void()> during;

    void OnMsg(const Payload& payload) {
        // With payload {1} listener A writes "A:1", with an empty one just "A". The element is
        // read before anything is pushed, so a wrong type throws and leaves the journal unchanged.
        journal->push_back(name + (payload.empty() ? "" : ":" + std::to_string(At(payload, 0).AsInt())));
        // Acts after the entry is written, so a nested send or an exception comes behind the
        // listener's own line.
        if (during) during();
    }
    void OnOther(const Payload&) { journal->push_back(name + "-other"); }
};

constexpr SendType TYPE = SendType::FishNumChange;
constexpr SendType NESTED = SendType::ChangeNumUI;

// Builds a new callback on every call, so the tests depend on equality of receiver and method and
// not on a kept object.
BroadcastCallBack Cb(Listener& l) { return BroadcastCallBack(&l, &Listener::OnMsg); }

}  // namespace

TEST(Bus, SendWithoutSubscribersDoesNothing) {
    Send::SendMsg(SendType::LevelOver, {});
    // Looks with find because operator[] would itself insert the entry that must be absent.
    EXPECT_TRUE(Send::Instance().broadcastTable.find(SendType::LevelOver) == Send::Instance().broadcastTable.end());
}

TEST(Bus, FreshCallbacksAreEqualAndSubscribeOnce) {
    std::vector<std::string> journal;
    Listener a{"A", &journal, {}};
    Listener b{"B", &journal, {}};
    EXPECT_TRUE(Cb(a) == Cb(a));
    EXPECT_FALSE(Cb(a) == Cb(b));
    EXPECT_FALSE(Cb(a) == BroadcastCallBack(&a, &Listener::OnOther));

    Send::RegisterMsg(TYPE, Cb(a));
    // Equal to the callback already in the list, so it is not added again and the send below gives
    // one "A:1".
    Send::RegisterMsg(TYPE, Cb(a));
    Send::SendMsg(TYPE, {1});
    EXPECT_EQ(journal, (std::vector<std::string>{"A:1"}));

    Send::UnregisterMsg(TYPE, Cb(b));  // not subscribed: nothing changes
    Send::UnregisterMsg(TYPE, Cb(a));  // a newly built callback removes the subscribed one
    Send::SendMsg(TYPE, {2});
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_NE(Send::Instance().broadcastTable.find(TYPE), Send::Instance().broadcastTable.end());  // list stays
}

TEST(Bus, DispatchUsesASnapshot) {
    std::vector<std::string> journal;
    Listener a{"A", &journal, {}};
    Listener b{"B", &journal, {}};
    Listener c{"C", &journal, {}};
    a.during = [&] {
        // Both changes happen while the first send is running. That send still reaches B and does
        // not reach C; only the second send sees the new list of A and C.
        Send::UnregisterMsg(TYPE, Cb(b));
        Send::RegisterMsg(TYPE, Cb(c));
    };
    Send::RegisterMsg(TYPE, Cb(a));
    Send::RegisterMsg(TYPE, Cb(b));
    Send::SendMsg(TYPE, {1});
    a.during = nullptr;
    Send::SendMsg(TYPE, {2});
    EXPECT_EQ(journal, (std::vector<std::string>{"A:1", "B:1", "A:2", "C:2"}));
}

TEST(Bus, NestedSendRunsToTheEndFirst) {
    std::vector<std::string> journal;
    Listener a{"A", &journal, {}};
    Listener b{"B", &journal, {}};
    Listener n{"N", &journal, {}};
    // A sends from inside its handler, so N hears 9 before the outer send goes on to B.
    a.during = [&] { Send::SendMsg(NESTED, {9}); };
    Send::RegisterMsg(TYPE, Cb(a));
    Send::RegisterMsg(TYPE, Cb(b));
    Send::RegisterMsg(NESTED, Cb(n));
    Send::SendMsg(TYPE, {1});
    EXPECT_EQ(journal, (std::vector<std::string>{"A:1", "N:9", "B:1"}));
}

TEST(Bus, FailingHandlerStopsTheDispatchAndReachesTheSender) {
    std::vector<std::string> journal;
    Listener a{"A", &journal, {}};
    Listener b{"B", &journal, {}};
    Listener c{"C", &journal, {}};
    Send::RegisterMsg(TYPE, Cb(a));
    Send::RegisterMsg(TYPE, Cb(b));
    Send::RegisterMsg(TYPE, Cb(c));
    b.during = [] { throw std::runtime_error("broken handler"); };
    // B writes its entry and then throws, so the exception leaves SendMsg and C is not called.
    EXPECT_THROW(Send::SendMsg(TYPE, {1}), std::runtime_error);
    EXPECT_EQ(journal, (std::vector<std::string>{"A:1", "B:1"}));
    // Reading an element as the wrong type is such a failure too.
    b.during = nullptr;
    journal.clear();
    // A fails at the integer read before it writes anything, and the dispatch ends there.
    EXPECT_THROW(Send::SendMsg(TYPE, {std::string("not an int")}), PayloadError);
    EXPECT_TRUE(journal.empty());
}

TEST(Bus, PayloadReadsByPositionAndType) {
    enum class Kind : std::int32_t { A = 1, B = 2 };
    enum class Other : std::int32_t { X = 1 };
    const Payload p{3, 2.5f, true, "fish1", eng::Vec3(1, 2, 3), Kind::B};
    EXPECT_EQ(At(p, 0).AsInt(), 3);
    EXPECT_FLOAT_EQ(At(p, 1).AsFloat(), 2.5f);
    EXPECT_TRUE(At(p, 2).AsBool());
    EXPECT_EQ(At(p, 3).AsString(), "fish1");
    EXPECT_EQ(At(p, 4).AsVector3(), eng::Vec3(1, 2, 3));
    EXPECT_EQ(At(p, 5).AsEnum<Kind>(), Kind::B);
    // Both enums share the same underlying integer type, so it is the enum type itself that must
    // match.
    EXPECT_THROW(At(p, 5).AsEnum<Other>(), PayloadError);
    // An int is not converted to float on reading.
    EXPECT_THROW(At(p, 0).AsFloat(), PayloadError);
    // The payload has six elements, so index 6 is one past the end.
    EXPECT_THROW(At(p, 6), PayloadError);
}

TEST(Bus, GoldChangeCarriesChangeAndNewGold) {
    eng::Engine engine;  // the store is the engine's
    struct Purse {
        std::vector<std::pair<int, int>> seen;
        void OnGoldChange(const Payload& p) { seen.emplace_back(At(p, 0).AsInt(), At(p, 1).AsInt()); }
    } purse;
    Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(&purse, &Purse::OnGoldChange));
    CurrencyMgr& currency = CurrencyMgr::Instance();
    currency.SetGold(10);
    currency.SetGold(7);
    EXPECT_EQ(purse.seen.back(), std::make_pair(-3, 7));
    // Paying three coins from 10, one at a time, stores the gold after every coin.
    currency.SetGold(10);
    purse.seen.clear();
    for (int coin = 0; coin < 3; ++coin) {
        currency.SetGold(currency.Gold() - 1);
        EXPECT_EQ(eng::SettingsStore::Main().GetInt("Gold", -1), 9 - coin);
    }
    EXPECT_EQ(purse.seen, (std::vector<std::pair<int, int>>{{-1, 9}, {-1, 8}, {-1, 7}}));
    currency.SetGold(7);  // unchanged value: stored and announced with change 0
    EXPECT_EQ(purse.seen.back(), std::make_pair(0, 7));
}

namespace {
// A component that hears TYPE; a new one may be built in the storage a destroyed one used.
struct Hearer : eng::Component {
    int heard = 0;
    void OnMsg(const Payload&) { ++heard; }
};
}  // namespace

TEST(Bus, ADestroyedComponentReceiverNeverBlocksANewOneAtItsAddress) {
    eng::Engine engine;
    eng::SceneObject* holder = engine.GetScene().CreateObject("holder");
    // Both receivers live in one buffer, so the second has the first one's address, as the
    // allocator may give it.
    alignas(Hearer) static unsigned char storage[sizeof(Hearer)];
    const auto inPlace = [] {
        // The deleter only runs the destructor, since the static buffer was not allocated with new
        // and must not be freed.
        return std::shared_ptr<Hearer>(new (storage) Hearer, [](Hearer* h) { h->~Hearer(); });
    };
    auto* first = static_cast<Hearer*>(holder->AddComponent(inPlace()));
    Send::RegisterMsg(TYPE, BroadcastCallBack(first, &Hearer::OnMsg));
    Send::SendMsg(TYPE, {1});
    EXPECT_EQ(first->heard, 1);
    engine.GetScene().Destroy(first);  // gone without unsubscribing
    // The destructor has to run before the buffer is used again, otherwise the second receiver
    // would be built over a live object.
    engine.Step(1.0f / 60);            // and freed

    auto* second = static_cast<Hearer*>(holder->AddComponent(inPlace()));
    // Guards the premise of the test: without the same address the checks below would prove
    // nothing.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    Send::RegisterMsg(TYPE, BroadcastCallBack(second, &Hearer::OnMsg));
    Send::SendMsg(TYPE, {2});
    // Exactly one call: the first receiver's entry neither blocks the new registration as a
    // duplicate nor adds a second call.
    EXPECT_EQ(second->heard, 1);
    // Its own fresh callback still finds it; the dead entry is gone, not left behind.
    Send::UnregisterMsg(TYPE, BroadcastCallBack(second, &Hearer::OnMsg));
    Send::SendMsg(TYPE, {3});
    EXPECT_EQ(second->heard, 1);
    EXPECT_TRUE(Send::Instance().broadcastTable[TYPE].empty());
}
