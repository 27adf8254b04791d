// The autoplayer's map of the floor, read from ground colliders in a small world of its own:
// where the floor is, how far from an edge, and the ways it finds across it.
#include "app/BotMap.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int GROUND = 9;

struct Floor {
    const char* name;
    eng::Vec2 min, max;  // world x, z
};

// Floor pieces (top at height 0) and, in the middle of the road, one piece that is not floor.
class MapWorld {
public:
    explicit MapWorld(const std::vector<Floor>& floors) {
        eng::Layers::SetTable({{"Default", 0}, {"Ground", GROUND}, {"Water", 4}});
        for (const Floor& f : floors) Add(f, GROUND);
        engine.Step(0.02f);
        map.Build();
    }
    void Add(const Floor& f, int layer) {
        eng::SceneObject* piece = engine.GetScene().CreateObject(f.name);
        piece->SetLayer(layer);
        auto* box = piece->AddComponent<eng::BoxCollider>();
        box->SetSize({f.max.x - f.min.x, 1, f.max.y - f.min.y});
        piece->SetPosition({(f.min.x + f.max.x) / 2, -0.5f, (f.min.y + f.max.y) / 2});
    }

    eng::Engine engine;
    BotMap map;
};

// Every point of the way, and of the straight lines between them, on the floor; the least
// clearance met on it.
float WalkedClearance(const BotMap& map, eng::Vec2 from, const std::vector<eng::Vec2>& path) {
    float least = 1e9f;
    eng::Vec2 at = from;
    for (const eng::Vec2& next : path) {
        const float length = glm::distance(at, next);
        for (float t = 0; t <= length; t += 0.1f) {
            const eng::Vec2 p = at + (next - at) * (length > 0 ? t / length : 0.0f);
            EXPECT_TRUE(map.Walkable(p)) << "off the floor at " << p.x << ", " << p.y;
            least = std::min(least, map.Clearance(p));
        }
        at = next;
    }
    return least;
}

bool Inside(const std::optional<std::vector<eng::Vec2>>& path, const BotMap::Area& area) {
    if (!path) return false;
    for (const eng::Vec2& p : *path)
        if (!area.Contains(p)) return false;
    return true;
}

const Floor WEST{"West", {0, 0}, {10, 10}};
const Floor EAST{"East", {20, 0}, {30, 10}};
const Floor BRIDGE{"Bridge", {10, 4.5f}, {20, 5.5f}};  // one unit wide, like a pond's bank
const Floor WEST_ARM{"WestArm", {0, 10}, {10, 24}};
const Floor EAST_ARM{"EastArm", {20, 10}, {30, 24}};
const Floor NORTH{"North", {10, 18}, {20, 24}};  // with the arms: a wide road round

TEST(BotMap, TheFloorIsWhereTheGroundCollidersAreAndClearanceGrowsAwayFromItsEdges) {
    MapWorld world({WEST, BRIDGE});
    world.Add({"Lake", {40, 0}, {50, 10}}, 4);  // not on the ground layer: no floor
    world.engine.Step(0.02f);
    world.map.Build();
    const BotMap& map = world.map;
    struct Case {
        eng::Vec2 at;
        bool floor;
        float clearanceMin, clearanceMax;
    } cases[] = {
        {{5, 5}, true, 4.5f, 5.0f},       // the middle of a 10 x 10 floor
        {{0.2f, 5}, true, 0.0f, 0.3f},    // by its west edge
        {{15, 5}, true, 0.0f, 0.5f},      // on the bridge: half a unit either side
        {{15, 6}, false, 0, 0},           // beside the bridge
        {{-0.2f, 5}, false, 0, 0},        // past the edge
        {{45, 5}, false, 0, 0},           // a collider on another layer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        EXPECT_EQ(map.Walkable(c.at), c.floor);
        EXPECT_GE(map.Clearance(c.at), c.clearanceMin);
        EXPECT_LE(map.Clearance(c.at), c.clearanceMax);
    }
}

TEST(BotMap, AWayCrossesANarrowBridgeOnlyWhenThereIsNoWideRoadRound) {
    const eng::Vec2 from(5, 5), to(25, 5);
    {
        SCOPED_TRACE("the bridge alone");
        MapWorld world({WEST, EAST, BRIDGE});
        const auto path = world.map.Path(from, to);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->back(), to);
        EXPECT_LT(BotMap::Length(from, *path), 21.0f);
        EXPECT_LT(WalkedClearance(world.map, from, *path), 0.5f);  // over the bridge
    }
    {
        SCOPED_TRACE("with a road round");
        MapWorld world({WEST, EAST, BRIDGE, WEST_ARM, EAST_ARM, NORTH});
        const auto path = world.map.Path(from, to);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->back(), to);
        EXPECT_GE(WalkedClearance(world.map, from, *path), 1.0f);  // never near an edge
    }
}

TEST(BotMap, NoWayBetweenFloorsThatDoNotMeetNorOutOfAGivenArea) {
    MapWorld world({WEST, EAST, BRIDGE});
    // Off the floor at either end.
    EXPECT_FALSE(world.map.Path({5, 5}, {15, 8}));
    EXPECT_FALSE(world.map.Path({40, 40}, {5, 5}));
    // The bridge lies outside an area that holds only the west floor.
    const BotMap::Area west{{0, 0}, {10, 10}};
    EXPECT_FALSE(world.map.Path({5, 5}, {25, 5}, west));
    // Within the area the way keeps inside it, even along an edge the way would rather leave.
    const BotMap::Area strip{{0, 0}, {10, 1}};
    EXPECT_FALSE(Inside(world.map.Path({1, 0.75f}, {9, 0.75f}), strip));
    const auto along = world.map.Path({1, 0.75f}, {9, 0.75f}, strip);
    ASSERT_TRUE(along);
    for (const eng::Vec2& p : *along) EXPECT_TRUE(strip.Contains(p)) << p.x << ", " << p.y;

    MapWorld apart({WEST, EAST});
    EXPECT_FALSE(apart.map.Path({5, 5}, {25, 5}));
}

TEST(BotMap, TheRoomiestSpotsOfAnAreaComeFirst) {
    MapWorld world({WEST, BRIDGE});
    // An area over the floor's east edge and the bridge: the spots deep in the floor first.
    const auto spots = world.map.RoomiestIn({{8, 3}, {12, 7}}, 3);
    ASSERT_EQ(spots.size(), 3u);
    for (const eng::Vec2& p : spots) {
        EXPECT_LE(p.x, 10.0f);
        EXPECT_GE(world.map.Clearance(p), 1.5f);
    }
    EXPECT_GE(world.map.Clearance(spots[0]), world.map.Clearance(spots[2]));
    EXPECT_TRUE(world.map.RoomiestIn({{12, 7}, {18, 9}}, 3).empty());  // no floor there
}

}  // namespace
