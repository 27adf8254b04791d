// The four fish templates as the game loads them: on the "Fish" layer with a kinematic body
// and a trigger box, a mouth at the front of the body, an animator that moves all four bones,
// and four looks that tell the kinds apart (colour, build, fins).
#include "app/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/content/Resources.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

class FishTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
    }
    eng::SceneObject* Make(const std::string& kind) {
        auto tpl = eng::Resources::LoadTemplate("Prefab/" + kind);
        return tpl ? tpl->Instantiate(nullptr) : nullptr;
    }
    eng::Engine engine;
};

TEST_F(FishTemplate, EachKindIsAFishTheGameCanSwimCatchAndFeed) {
    for (const char* kind : {"fish1", "fish2", "fish3", "fish4"}) {
        SCOPED_TRACE(kind);
        eng::SceneObject* fish = Make(kind);
        ASSERT_TRUE(fish);
        EXPECT_EQ(fish->Layer(), eng::Layers::NameToLayer("Fish"));
        EXPECT_EQ(fish->LocalScale(), eng::Vec3(2)) << "the fry size every kind grows from";
        const auto* body = fish->GetComponent<eng::Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->IsKinematic());
        const auto* box = fish->GetComponent<eng::BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->IsTrigger());
        // The mouth sits at the front end of the trigger box, on the fish's own axis.
        const eng::SceneObject* mouth = fish->Find("MousePoint");
        ASSERT_TRUE(mouth);
        EXPECT_FLOAT_EQ(mouth->LocalPosition().z, box->Size().z / 2);
        EXPECT_FLOAT_EQ(mouth->LocalPosition().x, 0);
        auto* animator = fish->GetComponent<eng::Animator>();
        ASSERT_TRUE(animator);
        for (const char* bone : {"Body", "Tail", "FinL", "FinR"}) EXPECT_TRUE(animator->Bone(bone)) << bone;
    }
}

TEST_F(FishTemplate, TheFourKindsLookDifferentAtAGlance) {
    std::set<std::string> bodyColours, builds, finSets;
    for (const char* kind : {"fish1", "fish2", "fish3", "fish4"}) {
        eng::SceneObject* fish = Make(kind);
        ASSERT_TRUE(fish);
        const auto* shape = fish->Find("Body/Shape");
        ASSERT_TRUE(shape);
        const auto* renderer = shape->GetComponent<eng::MeshRenderer>();
        ASSERT_TRUE(renderer);
        const eng::Vec4 c = renderer->Color();
        bodyColours.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        const eng::Vec3 s = shape->LocalScale();
        builds.insert(std::to_string(s.x) + "x" + std::to_string(s.y) + "x" + std::to_string(s.z));
        // The fins: every part of the tail and of the body beyond its shape and eyes.
        std::string fins;
        for (const char* group : {"Body", "Tail"})
            for (const auto& part : fish->Find(group)->Children())
                if (part->Name() != "Shape" && part->Name().rfind("Eye", 0) != 0)
                    fins += part->Name() + ";";
        finSets.insert(fins + std::to_string(fish->Find("FinL/Fin")->LocalScale().x));
    }
    EXPECT_EQ(bodyColours.size(), 4u);
    EXPECT_EQ(builds.size(), 4u);
    EXPECT_EQ(finSets.size(), 4u);
}

}  // namespace
