/*
 * Checks how a Text3D label lays out its glyph quads, places its text plane in the world and
 * refuses bad fields. The layout test measures the quads with a bounding box after changing a
 * setting, and since it keeps one label throughout, each block builds on the settings left by the
 * one before. The orientation test compares the plane's matrix with the object's rotation first
 * and the camera's afterwards. The field test feeds JSON snippets to LoadFields and expects
 * refusals that name the label's place.
 */
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/input/Screen.h"
#include "platform/media/Font.h"
#include "platform/render/Camera.h"
#include "platform/render/Text3D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace eng;

namespace {

struct Box2 {
    // The box starts inside out, so the first quad merged in replaces both corners. With no quads
    // it stays that way.
    Vec2 min{1e9f}, max{-1e9f};
};

Box2 BoundsOf(const std::vector<GlyphQuad>& quads) {
    Box2 b;
    for (const GlyphQuad& q : quads) {
        b.min = glm::min(b.min, q.min);
        b.max = glm::max(b.max, q.max);
    }
    return b;
}

}  // namespace

TEST(Text3D, AlignmentPlacesTheTextAroundItsOrigin) {
    Engine engine;
    SceneObject* o = Scene::Active().CreateObject("Label");
    auto* label = o->AddComponent<Text3D>();
    label->SetText("Price 120");
    label->SetSize(2);
    const Box2 centred = BoundsOf(label->LocalGlyphs());
    // The string has nine characters, but the space makes no quad, which leaves eight.
    ASSERT_EQ(label->LocalGlyphs().size(), 8u) << "one quad per visible character";
    // Min plus max is twice the centre, so 0.15 lets the centre lie at most 0.075 off the origin.
    EXPECT_NEAR(centred.min.x + centred.max.x, 0.0f, 0.15f) << "centred across";
    EXPECT_NEAR(centred.min.y + centred.max.y, 0.0f, 0.4f) << "and around the middle";
    EXPECT_GT(centred.max.x - centred.min.x, 4.0f) << "nine characters at size 2 are wide";
    EXPECT_LT(centred.max.y - centred.min.y, 2.5f);

    label->SetAlignment(TextAlign::Left);
    label->SetVerticalAlignment(TextVerticalAlign::Bottom);
    const Box2 left = BoundsOf(label->LocalGlyphs());
    EXPECT_GE(left.min.x, -0.05f);
    EXPECT_GT(left.max.x, 4.0f);
    EXPECT_GE(left.min.y, -1e-4f) << "nothing hangs below the bottom";

    label->SetAlignment(TextAlign::Right);
    label->SetVerticalAlignment(TextVerticalAlign::Top);
    const Box2 right = BoundsOf(label->LocalGlyphs());
    EXPECT_LE(right.max.x, 0.05f);
    EXPECT_LE(right.max.y, 1e-4f) << "nothing rises above the top";

    // Size scales the whole label.
    label->SetSize(4);
    const Box2 bigger = BoundsOf(label->LocalGlyphs());
    // The right-aligned box was measured at size 2, so going to 4 must double its width.
    EXPECT_NEAR(bigger.max.x - bigger.min.x, 2 * (right.max.x - right.min.x), 1e-3f);

    // A second line goes below the first.
    label->SetVerticalAlignment(TextVerticalAlign::Top);
    label->SetText("A\nB");
    const auto two = label->LocalGlyphs();
    ASSERT_EQ(two.size(), 2u);
    // Quads follow the text order, so two[1] is the B on the lower line.
    EXPECT_LT(two[1].max.y, two[0].min.y + 0.5f);
    label->SetText("");
    EXPECT_TRUE(label->LocalGlyphs().empty());
}

TEST(Text3D, FacesTheCameraOrKeepsItsOwnRotation) {
    Engine engine;
    SceneObject* camObject = Scene::Active().CreateObject("Camera");
    camObject->SetEulerAngles({50, 20, 0});
    auto* camera = camObject->AddComponent<Camera>();
    SceneObject* o = Scene::Active().CreateObject("Label");
    o->SetPosition({3, 1, 4});
    o->SetEulerAngles({0, 90, 0});
    o->SetLocalScale({2, 2, 2});
    auto* label = o->AddComponent<Text3D>();

    const Mat4 fixed = label->PlaneToWorld(camera);
    // A quarter turn about y takes +x to -z, and the scale of 2 stretches it to (0, 0, -2). The w
    // of 0 keeps the position out.
    EXPECT_NEAR(glm::length(Vec3(fixed * Vec4(1, 0, 0, 0)) - Vec3(0, 0, -2)), 0.0f, 1e-5f)
        << "the label reads along its object's +x";

    label->SetFaceCamera(true);
    const Mat4 facing = label->PlaneToWorld(camera);
    const Vec3 along = Vec3(facing * Vec4(1, 0, 0, 0));
    const Vec3 up = Vec3(facing * Vec4(0, 1, 0, 0));
    // Dividing by the object's scale of 2 leaves a unit direction to compare with the camera's.
    EXPECT_NEAR(glm::length(along / 2.0f - camObject->Right()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(up / 2.0f - camObject->Up()), 0.0f, 1e-5f);
    // Column 3 holds the translation, which facing the camera must not change.
    EXPECT_NEAR(glm::length(Vec3(facing[3]) - Vec3(3, 1, 4)), 0.0f, 1e-5f);
}

TEST(Text3D, TemplateFieldsAreChecked) {
    auto load = [](const char* text) {
        const nlohmann::json j = nlohmann::json::parse(text);
        Text3D t;
        t.LoadFields(Fields(j, "Prefab/Marker.json: Marker/Price (Text3D)"));
        return t.Alignment();
    };
    EXPECT_EQ(load(R"({"text": "12", "alignment": "right", "verticalAlignment": "top", "size": 0.5})"),
              TextAlign::Right);
    // Each snippet has a single wrong field, so one refusal cannot hide another.
    for (const char* bad : {R"({"alignment": "middle"})", R"({"verticalAlignment": "centre"})", R"({"size": 0})",
                            R"({"faceCamera": "yes"})", R"({"text": 5})"}) {
        try {
            load(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("Marker/Price (Text3D)"), std::string::npos) << e.what();
        }
    }
}
