// Colliders and bodies built from template text, and malformed fields reported by name.
#include "PhysicsTestSupport.h"

#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/physics/PhysicsComponents.h"

#include <gtest/gtest.h>

namespace {

// The child has no body of its own and gives no collider fields, so it shows both the defaults and
// the search for a body up the parent chain.
TEST(PhysicsTemplate, BuildsCollidersAndBodiesFromFields) {
    eng::Engine engine;
    // Registered before parsing, because the template text refers to the component types by name.
    eng::RegisterPhysicsComponents();
    const auto tpl = eng::Template::Parse("Prefab/Fish", "Fish.json", R"({
        "name": "fish", "position": [0, 0, 0],
        "components": [
            {"type": "Rigidbody", "isKinematic": true},
            {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true}
        ],
        "children": [{"name": "tail", "position": [0, 0, -2], "components": [{"type": "BoxCollider"}]}]
    })");
    eng::SceneObject* fish = tpl->Instantiate();
    auto* box = fish->GetComponent<eng::BoxCollider>();
    // Fatal on purpose, since the lines below dereference the pointer.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Center(), eng::Vec3(0, 0.5f, 0));
    EXPECT_EQ(box->Size(), eng::Vec3(1, 2, 3));
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_TRUE(fish->GetComponent<eng::Rigidbody>()->IsKinematic());
    // Defaults: a solid unit box at the object's origin, owned by the body above it.
    auto* tail = fish->Find("tail")->GetComponent<eng::BoxCollider>();
    // This default is the opposite of BoxSpec's, where a box is a trigger unless told otherwise.
    EXPECT_FALSE(tail->IsTrigger());
    EXPECT_EQ(tail->Size(), eng::Vec3(1));
    EXPECT_EQ(tail->AttachedRigidbody(), fish->GetComponent<eng::Rigidbody>());
    // Counts the fish's and the tail's colliders right after instantiation, with no step run.
    EXPECT_EQ(engine.Service<eng::PhysicsWorld>().ColliderCount(), 2u);
    // The object stands at the origin unturned and unscaled, so the world centre equals the local
    // offset.
    EXPECT_EQ(box->Bounds().center, eng::Vec3(0, 0.5f, 0));
}

// The errors must come from parsing itself; no template is ever instantiated here.
TEST(PhysicsTemplate, MalformedFieldsNameTheFieldAndObject) {
    eng::Engine engine;
    eng::RegisterPhysicsComponents();
    struct Case {
        const char* json;
        // Text the error message must contain: the quoted field name, or for the size with -2 in
        // it the word "negative".
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"name": "a", "components": [{"type": "BoxCollider", "size": [1, 2]}]})", "\"size\""},
        {R"({"name": "a", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]})", "negative"},
        {R"({"name": "a", "components": [{"type": "BoxCollider", "center": "middle"}]})", "\"center\""},
        {R"({"name": "a", "components": [{"type": "BoxCollider", "isTrigger": 1}]})", "\"isTrigger\""},
        {R"({"name": "a", "components": [{"type": "Rigidbody", "isKinematic": "yes"}]})", "\"isKinematic\""},
    };
    for (const Case& c : cases) {
        try {
            eng::Template::Parse("Prefab/Bad", "Bad.json", c.json);
            // Reached only when parsing accepts bad text. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const eng::ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
            EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
        }
    }
}

}  // namespace
