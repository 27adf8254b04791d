#pragma once
// What the autoplayer sees, read from the views that draw it and nothing behind them: the
// farmer (where he stands, which way he faces, whether he walks, stands or works), the HUD
// (the gold and fish counters, the action button on offer), the boxes on his back, the
// ponds on show (their water, the parts of it and the fish in each part, grown or not, still
// coming up or flying), the price markers on show with the gold their labels ask, the shops
// and the kinds their signs buy, and whether the boat lies at the pier. A player sees the
// same on the screen; the bot decides from this alone.
#include "farm/PointState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Text3D.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "player/PlayerState.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class BotEyes {
public:
    // One part of a pond's water (a fishing point) and what its fish show.
    struct Point {
        eng::Bounds box;
        PointState state = PointState::Empty;  // room for fry, fish to feed, to catch, or busy
        int fish = 0;
        int capacity = 0;
    };
    struct Pond {
        std::string name;
        int kind = 0;  // 1 to 4: the fish it raises
        int level = 1;
        eng::Bounds box;
        std::optional<std::string> next;  // "Scatter", "Feed", "Catch", or none for now
        std::vector<Point> points;
    };
    struct Marker {
        int x = 0, y = 0;  // the farm cell it stands on
        eng::Bounds box;
        int price = 0;
        bool pond = false;  // it buys a pond (a floor tile otherwise)
    };
    struct Shop {
        int number = 0;  // 1 the shop house, 2 the pier
        eng::Bounds trigger;
        std::vector<int> kinds;  // the kinds it buys
        bool open = true;        // the pier only while its boat lies at the pier
    };
    struct Sight {
        bool farmerThere = false;
        bool hudThere = false;  // the play HUD is open
        eng::Vec3 farmer{0};
        eng::Vec3 facing{0, 0, 1};
        PlayerState state = PlayerState::Idle;
        int gold = 0;
        std::array<int, 4> carried{};  // the HUD's fish counters, kinds 1 to 4
        std::array<int, 4> prices{};   // the price of each kind on the shop signs (0: none shown)
        std::optional<std::string> offer;
        int boxes = 0;
        bool bagFull = false;
        int unlocks = 0;
        int merges = 0;  // big ponds made so far
        bool farmBought = false;
        std::vector<Pond> ponds;
        std::vector<Marker> markers;
        std::vector<Shop> shops;

        int Carried() const { return carried[0] + carried[1] + carried[2] + carried[3]; }
        // Fish carried of the kinds the shop buys.
        int CarriedFor(const Shop& shop) const;
        const Pond* FindPond(const std::string& name) const;
        const Marker* FindMarker(int x, int y) const;
        const Shop* FindShop(int number) const;
    };

    // Looks at the game now; fills `sight` in place, keeping its storage between looks.
    void Look(Sight& sight);

private:
    // The parts of a shop that are looked at, found once a level.
    struct ShopParts {
        int number = 0;
        eng::Ref<eng::BoxCollider> trigger;
        std::vector<int> kinds;
        std::array<eng::Ref<eng::Text3D>, 2> prices;  // the sign's labels, for its two kinds
    };
    void FindShops();
    void SeeShops(Sight& sight) const;

    eng::ObjectRef level;  // the level the parts belong to
    std::vector<ShopParts> shopParts;
    eng::ObjectRef boat;
    eng::ObjectRef berth;
};
