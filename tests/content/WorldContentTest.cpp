// The shipped world ("Prefab/Env") and level ("Prefab/Level1"), loaded with the game's real
// component types: every part the game looks up by name is there, the anchors sit where the
// character, the boat and the shops need them, and the walkable ground links them up.
#include "app/Registration.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <vector>

namespace {

using eng::SceneObject;
using eng::Vec3;

// The farm: 7 x 7 cells of 6 units centred on the origin.
constexpr float FARM_HALF = 21.0f;
constexpr float CELL = 6.0f;
// The shop's sign grows while the character is this close in the ground plane.
constexpr float SIGN_DISTANCE = 8.0f;
// The farm digs its ponds down to about this depth; the world must leave that open.
constexpr float POND_DEPTH = 8.0f;

void Walk(SceneObject* object, const std::function<void(SceneObject&)>& visit) {
    visit(*object);
    for (const auto& child : object->Children()) Walk(child.get(), visit);
}

// World bounds of a renderer's mesh at its current placement.
eng::Bounds MeshBounds(const eng::MeshRenderer& renderer) {
    const eng::Mat4& toWorld = renderer.GameObject().LocalToWorld();
    std::optional<eng::Bounds> bounds;
    for (const Vec3& p : renderer.GetMesh()->Positions()) {
        const Vec3 w = Vec3(toWorld * eng::Vec4(p, 1));
        if (!bounds) bounds = eng::Bounds(w, Vec3(0));
        else bounds->Encapsulate(w);
    }
    return bounds.value_or(eng::Bounds());
}

// Height of a renderer's mesh straight below (x, z), or none when the mesh is not there.
std::optional<float> MeshHeightAt(const eng::MeshRenderer& renderer, float x, float z) {
    const eng::Mat4& toWorld = renderer.GameObject().LocalToWorld();
    const auto& positions = renderer.GetMesh()->Positions();
    const auto& indices = renderer.GetMesh()->Indices();
    std::optional<float> top;
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        Vec3 v[3];
        for (int i = 0; i < 3; ++i) v[i] = Vec3(toWorld * eng::Vec4(positions[indices[k + i]], 1));
        // Barycentric test in the ground plane.
        const float d = (v[1].z - v[2].z) * (v[0].x - v[2].x) + (v[2].x - v[1].x) * (v[0].z - v[2].z);
        if (std::abs(d) < 1e-9f) continue;
        const float a = ((v[1].z - v[2].z) * (x - v[2].x) + (v[2].x - v[1].x) * (z - v[2].z)) / d;
        const float b = ((v[2].z - v[0].z) * (x - v[2].x) + (v[0].x - v[2].x) * (z - v[2].z)) / d;
        const float c = 1 - a - b;
        if (a < -1e-4f || b < -1e-4f || c < -1e-4f) continue;
        const float y = a * v[0].y + b * v[1].y + c * v[2].y;
        top = top ? std::max(*top, y) : y;
    }
    return top;
}

float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Ground-plane distance from a point to a box (0 inside it).
float GroundDistance(Vec3 p, const eng::Bounds& box) {
    const float dx = std::max({box.Min().x - p.x, 0.0f, p.x - box.Max().x});
    const float dz = std::max({box.Min().z - p.z, 0.0f, p.z - box.Max().z});
    return std::hypot(dx, dz);
}

bool InsideFarm(Vec3 p, float margin = 0) {
    return std::abs(p.x) < FARM_HALF - margin && std::abs(p.z) < FARM_HALF - margin;
}

class WorldContent : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
        const auto envTemplate = eng::Resources::LoadTemplate("Prefab/Env");
        const auto levelTemplate = eng::Resources::LoadTemplate("Prefab/Level1");
        ASSERT_NE(envTemplate, nullptr);
        ASSERT_NE(levelTemplate, nullptr);
        // As the game builds them: the world once, the level below it.
        env = envTemplate->Instantiate(Vec3(0), eng::IDENTITY_ROTATION);
        level = levelTemplate->Instantiate(env);
        engine.Step(1.0f / 60);
    }

    // The farm's own parts: its tiles, markers and ponds, and the land it lays under them.
    bool IsFarm(const SceneObject& o) const {
        for (const char* root : {"PlaneRoot", "GoldPlaneRoot", "FishpondRoot", "OtherRoot/FarmBed"})
            if (const SceneObject* r = level->Find(root); r && o.IsChildOf(r)) return true;
        return false;
    }
    // Leaves only the world's and the level's own colliders to the physics queries.
    void SetFarmActive(bool on) const {
        for (const char* root : {"PlaneRoot", "GoldPlaneRoot", "FishpondRoot"})
            if (SceneObject* r = level->Find(root)) r->SetActive(on);
    }

    SceneObject* Part(const std::string& path) const {
        SceneObject* found = level->Find(path);
        EXPECT_NE(found, nullptr) << "missing " << path;
        return found;
    }
    Vec3 Anchor(const std::string& path) const {
        SceneObject* found = Part(path);
        return found ? found->Position() : Vec3(NAN);
    }
    // The character's floor probe: a ray from 1 unit up, straight down, at most 10 units,
    // against the "Ground" layer.
    static bool Walkable(Vec3 p) {
        return eng::Physics::Raycast(Vec3(p.x, p.y + 1, p.z), Vec3(0, -1, 0), 10, eng::Layers::Mask({"Ground"}), nullptr);
    }
    // The one trigger below a shop whose name routes the character's sale there.
    eng::BoxCollider* ShopTrigger(const std::string& shop) const {
        eng::BoxCollider* found = nullptr;
        SceneObject* root = Part("OtherRoot/" + shop);
        if (!root) return nullptr;
        Walk(root, [&](SceneObject& o) {
            auto* box = o.GetComponent<eng::BoxCollider>();
            if (box && box->IsTrigger() && o.Name().find("Shop") != std::string::npos) {
                EXPECT_EQ(found, nullptr) << shop << " has more than one sale trigger";
                found = box;
            }
        });
        EXPECT_NE(found, nullptr) << shop << " has no sale trigger";
        return found;
    }
    std::vector<eng::MeshRenderer*> Renderers(SceneObject* root) const {
        std::vector<eng::MeshRenderer*> out;
        Walk(root, [&](SceneObject& o) {
            if (auto* r = o.GetComponent<eng::MeshRenderer>()) out.push_back(r);
        });
        return out;
    }

    eng::LogCapture log;
    eng::Engine engine;
    SceneObject* env = nullptr;
    SceneObject* level = nullptr;
};

TEST_F(WorldContent, LoadsWithoutWarningsOrErrors) {
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, eng::LogLevel::Info) << line.text;
    EXPECT_EQ(level->Parent(), env);
}

TEST_F(WorldContent, LevelRootHoldsExactlyThePartsTheGameLooksUp) {
    std::vector<std::string> names;
    for (const auto& child : level->Children()) names.push_back(child->Name());
    std::vector<std::string> expected{"PlaneRoot",  "GoldPlaneRoot", "FishpondRoot",   "OtherRoot",
                                      "Boat",       "PlayerBirthPos", "BoatOutPoint",  "BoatInPoint",
                                      "ShopHousePoint", "Shop1GoldPoint", "Shop2GoldPoint"};
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    for (const char* path : {"OtherRoot/Henhouse", "OtherRoot/shop1", "OtherRoot/shop2", "Boat/PutBoxRoot"})
        Part(path);
    // The farm's parts are placed in world units from the level's origin: their roots sit
    // there unturned and unscaled.
    for (const char* root : {"PlaneRoot", "GoldPlaneRoot", "FishpondRoot"}) {
        SceneObject* r = Part(root);
        ASSERT_NE(r, nullptr);
        EXPECT_LT(glm::length(r->Position()), 1e-5f) << root;
        EXPECT_GT(std::abs(glm::dot(r->Rotation(), eng::IDENTITY_ROTATION)), 0.99999f) << root;
        EXPECT_LT(glm::length(r->LossyScale() - Vec3(1)), 1e-5f) << root;
    }
}

TEST_F(WorldContent, BoatCarriesTenSlotsRestingOnItsDeck) {
    SceneObject* slots = Part("Boat/PutBoxRoot");
    ASSERT_NE(slots, nullptr);
    ASSERT_EQ(slots->ChildCount(), 10u);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(slots->Child(i)->Name(), std::to_string(i));

    std::vector<eng::MeshRenderer*> deck;
    for (eng::MeshRenderer* r : Renderers(Part("Boat")))
        if (r->GameObject().Name() == "Deck") deck.push_back(r);
    ASSERT_EQ(deck.size(), 1u);
    // A box (1.2 x 0.7 x 1.0, pivot at its centre) sits on each slot: its footprint is all
    // on the deck, it rests on it, and no two boxes overlap.
    for (std::size_t i = 0; i < 10; ++i) {
        const Vec3 s = slots->Child(i)->Position();
        for (Vec3 corner : {Vec3(-0.6f, 0, -0.5f), Vec3(0.6f, 0, -0.5f), Vec3(0.6f, 0, 0.5f), Vec3(-0.6f, 0, 0.5f)}) {
            const auto deckY = MeshHeightAt(*deck[0], s.x + corner.x, s.z + corner.z);
            ASSERT_TRUE(deckY.has_value()) << "box on slot " << i << " hangs over the side";
            const float gap = (s.y - 0.35f) - *deckY;
            EXPECT_GE(gap, -0.05f) << "box on slot " << i << " sinks into the deck";
            EXPECT_LE(gap, 0.25f) << "box on slot " << i << " floats above the deck";
        }
        for (std::size_t j = 0; j < i; ++j) {
            const Vec3 o = slots->Child(j)->Position();
            EXPECT_TRUE(std::abs(s.x - o.x) >= 1.2f || std::abs(s.z - o.z) >= 1.0f)
                << "boxes on slots " << j << " and " << i << " overlap";
        }
    }
}

TEST_F(WorldContent, ShopsShowPricesAndNameTheKindsTheyBuy) {
    struct Case {
        const char* shop;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {{"shop1", {"fish1", "fish2"}}, {"shop2", {"fish3", "fish4"}}};
    const eng::Camera* camera = eng::Camera::Main();
    ASSERT_NE(camera, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shop);
        const std::string shop = std::string("OtherRoot/") + c.shop;
        SceneObject* sign = Part(shop + "/Canvas/enter");
        ASSERT_NE(sign, nullptr);
        for (const char* label : {"iconbj/money/Text (TMP)", "iconbj (1)/money/Text (TMP)"}) {
            SceneObject* o = sign->Find(label);
            ASSERT_NE(o, nullptr) << label;
            auto* text = o->GetComponent<eng::Text3D>();
            ASSERT_NE(text, nullptr) << label;
            int price = -1;
            const std::string& t = text->Text();
            EXPECT_EQ(std::from_chars(t.data(), t.data() + t.size(), price).ec, std::errc()) << label << ": " << t;
            EXPECT_GT(price, 0) << label;
            // A label reads from its -z side: it must face the camera above, not away from it.
            EXPECT_GT(glm::dot(o->Forward(), camera->GameObject().Forward()), 0.5f) << label;
        }
        // The sign starts as the shop shows it for the character at its start: the prices when
        // it is near, the hint when it is away (the shop only tweens towards the other state).
        SceneObject* hint = Part(shop + "/Canvas/far");
        ASSERT_NE(hint, nullptr);
        const bool near = GroundDistance(Anchor("PlayerBirthPos"), Part(shop)->Position()) <= SIGN_DISTANCE;
        EXPECT_EQ(sign->LocalScale(), near ? Vec3(1) : Vec3(0));
        EXPECT_EQ(hint->LocalScale(), near ? Vec3(0) : Vec3(1));
        SceneObject* kinds = Part(shop + "/SellFishRoot");
        ASSERT_NE(kinds, nullptr);
        std::vector<std::string> names;
        for (const auto& k : kinds->Children()) names.push_back(k->Name());
        EXPECT_EQ(names, c.kinds);
    }
}

TEST_F(WorldContent, EachShopHasATriggerTheCharacterCanWalkInto) {
    const int shopLayer = eng::Layers::NameToLayer("Shop");
    ASSERT_GE(shopLayer, 0);
    for (const char* shop : {"shop1", "shop2"}) {
        SCOPED_TRACE(shop);
        eng::BoxCollider* trigger = ShopTrigger(shop);
        ASSERT_NE(trigger, nullptr);
        const std::string& name = trigger->GameObject().Name();
        // The character sells at the house on "Shop" + "1", at the pier on "Shop" + "2" without "1".
        if (std::string(shop) == "shop1") {
            EXPECT_NE(name.find('1'), std::string::npos) << name;
        } else {
            EXPECT_TRUE(name.find('2') != std::string::npos && name.find('1') == std::string::npos) << name;
        }
        EXPECT_EQ(trigger->GameObject().Layer(), shopLayer);
        const eng::Bounds box = trigger->Bounds();
        EXPECT_FALSE(eng::Physics::OverlapBox(box.center, box.extents, eng::IDENTITY_ROTATION,
                                              eng::Layers::Mask({"Ground"}))
                         .empty())
            << "no walkable ground reaches " << name;
        EXPECT_LE(box.Min().y, 0.5f);
        EXPECT_GE(box.Max().y, 1.5f);
        // Standing in the trigger, the character is close enough for the price sign.
        EXPECT_LT(GroundDistance(box.center, Part(std::string("OtherRoot/") + shop)->Position()), SIGN_DISTANCE);
    }
    // No other collider of the level would start a sale.
    int saleColliders = 0;
    Walk(level, [&](SceneObject& o) {
        if (o.GetComponent<eng::BoxCollider>() && o.Name().find("Shop") != std::string::npos) ++saleColliders;
    });
    EXPECT_EQ(saleColliders, 2);
}

TEST_F(WorldContent, OneMainCameraAndOneSunLightTheFarm) {
    int cameras = 0;
    int lights = 0;
    Walk(env, [&](SceneObject& o) {
        auto* camera = o.GetComponent<eng::Camera>();
        if (camera && o.ActiveInHierarchy() && camera->Enabled() && o.CompareTag(eng::Camera::MAIN_CAMERA_TAG)) ++cameras;
        if (auto* light = o.GetComponent<eng::Light>(); light && light->Intensity() > 0) ++lights;
    });
    Walk(level, [&](SceneObject& o) {
        if (o.GetComponent<eng::Camera>()) ADD_FAILURE() << "the level brings a camera of its own: " << o.Name();
        if (o.GetComponent<eng::Light>()) ++lights;
    });
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(lights, 1);
    const eng::Camera* camera = eng::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // It looks down at the farm from behind: the farm's middle and the shop house are in view.
    EXPECT_LT(camera->GameObject().Forward().y, -0.5f);
    EXPECT_GT(camera->GameObject().Forward().z, 0.3f);
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(0, 0, -FARM_HALF), Anchor("ShopHousePoint")}) {
        const Vec3 v = camera->WorldToViewportPoint(p);
        EXPECT_GT(v.z, 0);
        EXPECT_TRUE(v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << p.x << " " << p.z;
    }
}

TEST_F(WorldContent, AnchorsSitWhereTheCharacterTheBoatAndTheShopsNeedThem) {
    // The character starts on the island beside the farm, facing the farm, free to walk on.
    SceneObject* birth = Part("PlayerBirthPos");
    ASSERT_NE(birth, nullptr);
    const Vec3 start = birth->Position();
    EXPECT_FALSE(InsideFarm(start));
    EXPECT_TRUE(Walkable(start));
    EXPECT_TRUE(Walkable(start + birth->Forward()));
    EXPECT_GT(glm::dot(birth->Forward(), Vec3(0, 0, 1)), 0.99f);
    EXPECT_NEAR(start.y, 0, 0.05f);

    // The boat starts at its berth, on the water beside the pier's sale trigger.
    const Vec3 berth = Anchor("BoatInPoint");
    const Vec3 away = Anchor("BoatOutPoint");
    EXPECT_LT(glm::length(Anchor("Boat") - berth), 1e-4f);
    eng::BoxCollider* pier = ShopTrigger("shop2");
    ASSERT_NE(pier, nullptr);
    EXPECT_LT(GroundDistance(berth, pier->Bounds()), 6.0f);
    EXPECT_FALSE(Walkable(berth));
    EXPECT_LT(berth.y, 0.0f);
    // It sails far out and back in a straight line that never crosses land or the pier.
    EXPECT_GT(GroundDistance(berth, away), 60.0f);
    EXPECT_NEAR(away.y, berth.y, 1e-4f);
    for (int i = 0; i <= 100; ++i) {
        const Vec3 p = glm::mix(berth, away, i / 100.0f);
        for (float side : {-2.0f, 0.0f, 2.0f}) EXPECT_FALSE(Walkable(p + Vec3(0, 0, side))) << "sailing over land at " << p.x;
    }

    // Boxes fly into the house from beside its trigger, and each shop's coins burst next to it.
    eng::BoxCollider* house = ShopTrigger("shop1");
    ASSERT_NE(house, nullptr);
    EXPECT_LT(GroundDistance(Anchor("ShopHousePoint"), house->Bounds()), 3.0f);
    EXPECT_LT(GroundDistance(Anchor("Shop1GoldPoint"), house->Bounds()), 4.0f);
    EXPECT_LT(GroundDistance(Anchor("Shop2GoldPoint"), pier->Bounds()), 4.0f);
    EXPECT_LT(GroundDistance(Anchor("ShopHousePoint"), Anchor("OtherRoot/Henhouse")), 6.0f);
}

TEST_F(WorldContent, ShopHouseStandsOnItsPivotSoItsWobbleKeepsItOnTheGround) {
    SceneObject* house = Part("OtherRoot/Henhouse");
    ASSERT_NE(house, nullptr);
    const float base = house->Position().y;
    EXPECT_NEAR(base, 0, 0.1f);
    const auto renderers = Renderers(house);
    ASSERT_FALSE(renderers.empty());
    float lowest = INFINITY;
    for (eng::MeshRenderer* r : renderers) lowest = std::min(lowest, MeshBounds(*r).Min().y);
    EXPECT_NEAR(lowest, base, 0.02f);
    // Its scale is what the wobble animates from.
    EXPECT_LT(glm::length(house->LocalScale() - Vec3(1)), 1e-5f);
}

TEST_F(WorldContent, FarmSquareIsLeftClearForTheFarm) {
    // The farm lays its own land in its square and digs its ponds into it: nothing else of the
    // world or the level may show there, from below the ponds' floors up to the sky. The level
    // lies below the world, so the world's tree holds both.
    for (eng::MeshRenderer* r : Renderers(env)) {
        if (IsFarm(r->GameObject())) continue;
        const eng::Bounds b = MeshBounds(*r);
        const bool overlaps = b.Max().x > -FARM_HALF + 0.01f && b.Min().x < FARM_HALF - 0.01f &&
                              b.Max().z > -FARM_HALF + 0.01f && b.Min().z < FARM_HALF - 0.01f;
        if (!overlaps || b.Max().y <= -POND_DEPTH) continue;
        // A box round its square (the island's slabs) overlaps it without covering it: look
        // for the mesh itself above points of the square.
        bool covers = false;
        for (float x = -FARM_HALF + 0.05f; x < FARM_HALF && !covers; x += 1.5f)
            for (float z = -FARM_HALF + 0.05f; z < FARM_HALF && !covers; z += 1.5f)
                if (const auto y = MeshHeightAt(*r, x, z); y && *y > -POND_DEPTH) covers = true;
        EXPECT_FALSE(covers) << r->GameObject().Path() << " covers part of the farm";
    }
    // Locked cells must not be walkable or touchable: no collider but the farm's reaches in.
    SetFarmActive(false);
    const auto inside = eng::Physics::OverlapBox(Vec3(0, 0, 0), Vec3(FARM_HALF - 0.01f, 5, FARM_HALF - 0.01f));
    for (eng::Collider* c : inside) ADD_FAILURE() << "collider inside the farm: " << c->GameObject().Path();
}

TEST_F(WorldContent, WalkableGroundLinksTheStartToBothShopsAndEveryFarmEdge) {
    // Flood the character's floor probe over a grid from the start position, over the level's
    // own ground (the farm's tiles come and go as they are bought).
    SetFarmActive(false);
    constexpr float STEP = 0.5f;
    const float x0 = -40, z0 = -48;
    constexpr int NX = 200, NZ = 180;
    std::vector<char> walkable(NX * NZ), reached(NX * NZ, 0);
    auto at = [&](int i, int k) { return Vec3(x0 + i * STEP, 0, z0 + k * STEP); };
    for (int i = 0; i < NX; ++i)
        for (int k = 0; k < NZ; ++k) walkable[i * NZ + k] = Walkable(at(i, k));
    const Vec3 start = Anchor("PlayerBirthPos");
    const int si = static_cast<int>(std::lround((start.x - x0) / STEP));
    const int sk = static_cast<int>(std::lround((start.z - z0) / STEP));
    ASSERT_TRUE(si >= 0 && si < NX && sk >= 0 && sk < NZ);
    ASSERT_TRUE(walkable[si * NZ + sk]);
    std::queue<std::pair<int, int>> open;
    open.push({si, sk});
    reached[si * NZ + sk] = 1;
    while (!open.empty()) {
        const auto [i, k] = open.front();
        open.pop();
        for (auto [di, dk] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int ni = i + di, nk = k + dk;
            if (ni < 0 || ni >= NX || nk < 0 || nk >= NZ) continue;
            char& r = reached[ni * NZ + nk];
            if (r || !walkable[ni * NZ + nk]) continue;
            r = 1;
            open.push({ni, nk});
        }
    }
    auto reachedNear = [&](Vec3 p, float radius) {
        for (int i = 0; i < NX; ++i)
            for (int k = 0; k < NZ; ++k)
                if (reached[i * NZ + k] && GroundDistance(at(i, k), p) <= radius) return true;
        return false;
    };
    auto reachedInside = [&](const eng::Bounds& box) {
        for (int i = 0; i < NX; ++i)
            for (int k = 0; k < NZ; ++k)
                if (reached[i * NZ + k] && GroundDistance(at(i, k), box) == 0) return true;
        return false;
    };
    for (const char* shop : {"shop1", "shop2"}) {
        if (eng::BoxCollider* t = ShopTrigger(shop)) {
            EXPECT_TRUE(reachedInside(t->Bounds())) << shop;
        }
    }
    // Whichever edge cell of the farm opens first, the character can step onto it from outside.
    for (int n = 0; n < 7; ++n) {
        const float c = (n - 3) * CELL;
        for (Vec3 edge : {Vec3(c, 0, -FARM_HALF - 1), Vec3(c, 0, FARM_HALF + 1), Vec3(-FARM_HALF - 1, 0, c),
                          Vec3(FARM_HALF + 1, 0, c)})
            EXPECT_TRUE(reachedNear(edge, 0.6f)) << "edge cell beside " << edge.x << ", " << edge.z;
    }
    // And the walkable ground never reaches into the farm itself.
    for (int i = 0; i < NX; ++i) {
        for (int k = 0; k < NZ; ++k) {
            if (walkable[i * NZ + k]) {
                EXPECT_FALSE(InsideFarm(at(i, k), 0.01f)) << at(i, k).x << ", " << at(i, k).z;
            }
        }
    }
}

}  // namespace
