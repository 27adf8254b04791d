#pragma once
// The shipped game started in-process (the bag tests' start-up), with what a sale needs: the
// two shops and their triggers, the boat, the purse, the box copies in flight, and the
// character walked into a shop the way a player does.
#include "tests/bag/BagFixture.h"

#include "core/save/CurrencyMgr.h"
#include "core/state/LevelMgr.h"
#include "fish/BoatCtrl.h"
#include "fish/Shop1ItemView.h"
#include "fish/Shop2ItemView.h"
#include "platform/base/Log.h"
#include "platform/scene/Scene.h"

#include <string>
#include <vector>

namespace selltest {

using bagtest::FRAME;
using bagtest::Land;
using test_support::Journal;

class SellGame : public bagtest::BagGame {
protected:
    CurrencyMgr& Purse() { return CurrencyMgr::Instance(); }
    Shop1ItemView& House() { return Shop1ItemView::Instance(); }
    Shop2ItemView& Pier() { return Shop2ItemView::Instance(); }
    BoatCtrl& Boat() { return BoatCtrl::Instance(); }
    LevelInfo& Level() { return *LevelMgr::Instance().CurLevelInfo(); }
    eng::SceneObject* Character() { return PlayerMgr::Instance().ItemView()->ItemGO.Get(); }
    eng::SceneObject* Trigger(const ShopItemView& shop, const char* name) { return shop.ItemGO->Find(name); }

    // Puts the character down at a ground point (height kept) and lets physics see it.
    void Place(eng::Vec3 at) {
        Character()->SetPosition(eng::Vec3(at.x, Character()->Position().y, at.z));
        Frames(3);
    }
    // In and out of a shop's sale trigger, as a player walking in and away.
    void WalkIntoHouse() { Place(Trigger(House(), "Shop1Trigger")->Position()); }
    void WalkOntoPier() { Place(Trigger(Pier(), "Shop2Trigger")->Position()); }
    void WalkAway() { Place(Level().PlayerBirthPos()->Position()); }

    // Steps frames until `done` holds, at most `limit`; how many it took (limit + 1: never).
    template <class Done>
    int FramesUntil(Done done, int limit) {
        for (int n = 0; n <= limit; ++n) {
            if (done()) return n;
            Frames(1);
        }
        return limit + 1;
    }

public:
    // Box copies flying or resting in the scene: active "box(Clone)" objects anywhere.
    static std::vector<eng::SceneObject*> ActiveCopies() {
        std::vector<eng::SceneObject*> copies;
        for (const auto& root : eng::Scene::Active().Roots()) Collect(root.get(), copies);
        return copies;
    }
protected:
    // Gold as the store holds it, with what sales still owe.
    static int StoredGold() { return LocalSave::GetInt(CurrencyMgr::GOLD, 0); }
    static int StoredOwed() { return LocalSave::GetInt(CurrencyMgr::OWED_GOLD, 0); }

private:
    static void Collect(eng::SceneObject* object, std::vector<eng::SceneObject*>& copies) {
        if (!object->ActiveSelf()) return;
        if (object->Name() == BagItemView::BOX + std::string("(Clone)")) copies.push_back(object);
        for (const auto& child : object->Children()) Collect(child.get(), copies);
    }
};

}  // namespace selltest
