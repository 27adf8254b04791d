// The character template ("Prefab/Player") loaded with the game's real component types:
// every part the character's view, the bag, the camera and the fodder look up is there,
// ten boxes ride on the back, the props start hidden, the probes have their volumes and
// the animator drives every bone.
#include "app/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/content/Resources.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::SceneObject;
using eng::Vec3;

SceneObject* FindBelow(SceneObject* root, const std::string& name) {
    for (const auto& child : root->Children()) {
        if (child->Name() == name) return child.get();
        if (SceneObject* found = FindBelow(child.get(), name)) return found;
    }
    return nullptr;
}

class PlayerTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        eng::Resources::SetRoot(FISHFARM_CONTENT_DIR);
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        auto tpl = eng::Resources::LoadTemplate("Prefab/Player");
        ASSERT_NE(tpl, nullptr) << "Prefab/Player is missing or broken";
        player = tpl->Instantiate(Vec3(0), eng::IDENTITY_ROTATION);
        ASSERT_NE(player, nullptr);
    }

    eng::Engine engine;
    SceneObject* player = nullptr;
};

TEST_F(PlayerTemplateTest, HoldsEveryNamedPart) {
    // Direct children the view looks up by name.
    for (const char* child : {"CameraStartPos", "ForwardCheck", "UIPos", "FodderPoint", "BoxRoot"})
        EXPECT_NE(player->Find(child), nullptr) << child;
    // Props found anywhere below, and the bucket's own children.
    for (const char* prop : {"shuitong", "shiliao", "wangdou", "shiliaotong"})
        EXPECT_NE(FindBelow(player, prop), nullptr) << prop;
    SceneObject* bucket = FindBelow(player, "shuitong");
    ASSERT_NE(bucket, nullptr);
    EXPECT_NE(bucket->Find("CreateFishPoint"), nullptr);
    SceneObject* water = bucket->Find("shuiliu");
    ASSERT_NE(water, nullptr);
    auto* stream = water->GetComponent<eng::ParticleSystem>();
    ASSERT_NE(stream, nullptr) << "the water needs a particle effect";
    // The view sets a multiplier of 100 for 100 drops a second.
    EXPECT_FLOAT_EQ(stream->Settings().rate, 1.0f);
    EXPECT_EQ(player->Tag(), "Player");
    EXPECT_EQ(player->Layer(), eng::Layers::NameToLayer("Player"));
}

TEST_F(PlayerTemplateTest, TenBoxesStackOnTheBackOneUnitApart) {
    SceneObject* boxRoot = player->Find("BoxRoot");
    ASSERT_NE(boxRoot, nullptr);
    ASSERT_EQ(boxRoot->ChildCount(), 10u);
    for (std::size_t i = 0; i < boxRoot->ChildCount(); ++i) {
        SceneObject* box = boxRoot->Child(i);
        EXPECT_NE(box->Find("FishPoint"), nullptr) << "box " << i;
        // The bag pops a box up to a local scale of 1 and hides the ones not in use.
        EXPECT_EQ(box->LocalScale(), Vec3(1)) << "box " << i;
        EXPECT_FALSE(box->ActiveSelf()) << "box " << i << " shows before it holds a fish";
        EXPECT_LT(box->Position().z, 0) << "box " << i << " is not on the back";
        if (i > 0) {
            // The box-count marker climbs 1 unit per box, so the stack does too.
            EXPECT_NEAR(box->Position().y - boxRoot->Child(i - 1)->Position().y, 1.0f, 1e-4f) << "box " << i;
        }
    }
    // The marker starts above the character's head.
    EXPECT_GT(player->Find("UIPos")->Position().y, 2.0f);
}

TEST_F(PlayerTemplateTest, PropsStartHidden) {
    for (const char* prop : {"shuitong", "shiliao", "wangdou", "shiliaotong"}) {
        SceneObject* object = FindBelow(player, prop);
        ASSERT_NE(object, nullptr) << prop;
        EXPECT_FALSE(object->ActiveSelf()) << prop << " shows while the character stands idle";
    }
}

TEST_F(PlayerTemplateTest, ProbesHaveTheirVolumes) {
    auto* body = player->GetComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    auto* bodyBox = player->GetComponent<eng::BoxCollider>();
    ASSERT_NE(bodyBox, nullptr);
    EXPECT_TRUE(bodyBox->IsTrigger());
    // Floor tiles' volumes end at height 0: the body's box reaches below it to touch them.
    EXPECT_LT(bodyBox->Center().y - bodyBox->Size().y / 2, 0.0f);

    SceneObject* reach = player->Find("ForwardCheck");
    ASSERT_NE(reach, nullptr);
    auto* reachBox = reach->GetComponent<eng::BoxCollider>();
    ASSERT_NE(reachBox, nullptr);
    EXPECT_TRUE(reachBox->IsTrigger());
    // Ahead of the character: its direction is the slide direction at an edge.
    EXPECT_GT(reach->LocalPosition().z, 0.5f);
    EXPECT_NEAR(reach->LocalPosition().x, 0, 1e-6f);
    // Neither probe is on a layer the floor ray or the farm's volumes use.
    for (SceneObject* o : {player, reach})
        for (const char* layer : {"Ground", "Fishpond", "FishPoint", "GoldPlane"})
            EXPECT_NE(o->Layer(), eng::Layers::NameToLayer(layer)) << o->Name();
}

// Remembers the layers of the colliders its object's probes stay in.
class ContactRecorder : public eng::Component {
public:
    void OnTriggerStay(eng::Collider& other) override { layers.push_back(other.GameObject().Layer()); }
    eng::TriggerWants WantsTriggers() const override { return {.stay = eng::Layers::ALL}; }
    bool Touched(const char* layer) const {
        for (int l : layers)
            if (l == eng::Layers::NameToLayer(layer)) return true;
        return false;
    }
    std::vector<int> layers;
};

TEST_F(PlayerTemplateTest, BodyStandsOnTheGroundAtTheBirthPoint) {
    auto level = eng::Resources::LoadTemplate("Prefab/Level1");
    ASSERT_NE(level, nullptr);
    SceneObject* root = level->Instantiate();
    SceneObject* birth = FindBelow(root, "PlayerBirthPos");
    ASSERT_NE(birth, nullptr);
    player->SetPositionAndRotation(birth->Position(), birth->Rotation());
    // The reach probe's contacts reach the body's object too; leave only the body's box.
    player->Find("ForwardCheck")->SetActive(false);
    auto* recorder = player->AddComponent<ContactRecorder>();
    for (int i = 0; i < 6; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(recorder->Touched("Ground")) << "the body's box does not reach the floor";
}

TEST_F(PlayerTemplateTest, CameraLooksDownAtTheCharacterFromBehind) {
    SceneObject* start = player->Find("CameraStartPos");
    ASSERT_NE(start, nullptr);
    const Vec3 at = start->Position();
    EXPECT_LT(at.z, -5.0f) << "not behind";
    EXPECT_GT(at.y, 8.0f) << "not above";
    const Vec3 forward = start->Forward();
    ASSERT_LT(forward.y, -0.3f) << "not looking down";
    // Where the view's centre meets the ground: a little ahead of the character, so more of
    // the way ahead is in view than behind him.
    const Vec3 ground = at + forward * (-at.y / forward.y);
    EXPECT_NEAR(ground.x, 0.0f, 0.01f);
    EXPECT_GT(ground.z, 1.0f);
    EXPECT_LT(ground.z, 5.0f);
}

TEST_F(PlayerTemplateTest, AnimatorDrivesEveryBoneAndFeedsOnItsBeat) {
    auto* animator = player->GetComponentInChildren<eng::Animator>(true);
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(&animator->GameObject(), player) << "the first animator should sit on the character";
    ASSERT_NE(animator->Clips(), nullptr);
    for (const std::string& bone : animator->Clips()->Bones())
        EXPECT_NE(animator->Bone(bone), nullptr) << bone << " is not driven";
    // Every flag the state machine raises is one the clip set knows.
    for (const char* flag : {"Idle", "Move", "Scatter", "Feed", "Catch", "Mirror", "CatchLoop"})
        EXPECT_TRUE(animator->Clips()->HasBool(flag)) << flag;

    int thrown = 0;
    animator->AddEventListener("ScatterFodder", animator->RefAs<eng::Component>(), [&] { ++thrown; });
    animator->SetBool("Feed", true);
    for (int i = 0; i < 180; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(thrown, 3);
}

}  // namespace
