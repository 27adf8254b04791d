// The counting number, the pulsing text and the pressable 3-D object.
#include "EffectsFixture.h"

#include "platform/content/Template.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiText.h"
#include "ui/AnimText.h"
#include "ui/FlickerProxy.h"
#include "ui/ObjectButtonProxy.h"

#include <cmath>

namespace effectstest {
namespace {

// Checks three visual effects by stepping frames and comparing what is shown with values worked
// out from the elapsed time, at 60 frames a second. SetUp opens the HUD and hangs a panel under
// the normal window canvas; the counters and the pulsing label are created beneath it. The
// pressable object is instead built from a JSON template and pressed through injected pointer
// input at its projected screen position.
class NumberEffects : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null panel.
        ASSERT_TRUE(OpenHud());
        panel = engine.GetScene().CreateObject("Panel", UIRootTwoD::Instance()->CanvasOf(WindowType::Normal));
    }
    AnimText* NewCounter(int shown) {
        auto* text = engine.GetScene().CreateObject("Counter", panel)->AddComponent<AnimText>();
        text->SetHeadStr("x");
        text->SetTarget(shown);  // the first value always shows at once
        return text;
    }
    eng::SceneObject* panel = nullptr;
};

// A counter's text: its head "x", then the number. Appended rather than added to a literal,
// which GCC 12 at -O3 reports as an overlapping copy that cannot happen (-Wrestrict).
std::string Shown(int value) {
    std::string text = "x";
    text += std::to_string(value);
    return text;
}

TEST_F(NumberEffects, ACounterJumpsSmallChangesAndCountsBigOnesOverHalfASecond) {
    struct Case {
        int from, to;
        bool counts;
    };
    // The limit lies between 3 and 4: 10 to 13 and 10 to 7 jump, while 10 to 14 counts. The last
    // two cases count far, once up and once down.
    for (const Case& c : {Case{10, 12, false}, Case{10, 13, false}, Case{10, 7, false}, Case{10, 14, true},
                          Case{10, 100, true}, Case{100, 10, true}}) {
        // A new counter for each case, since the first value given to one shows without counting.
        AnimText* text = NewCounter(c.from);
        ASSERT_EQ(text->Text(), Shown(c.from));
        text->SetTarget(c.to);
        if (!c.counts) {
            EXPECT_EQ(text->Text(), Shown(c.to)) << c.from << " to " << c.to;
            continue;
        }
        EXPECT_EQ(text->Text(), Shown(c.from)) << "shows where it starts";
        Frames(15);  // a quarter of a second: half way, truncated towards the start
        // From 10 to 100 this is 10 + 45 = 55, and from 100 to 10 it is 100 - 45 = 55.
        const int half = c.from + static_cast<int>((c.to - c.from) * 0.5f);
        // One frame is a thirtieth of the count, about 3.3 %, so 4 % plus 1 allows a frame either
        // way and the truncation.
        EXPECT_NEAR(text->curValue, half, std::abs(c.to - c.from) * 0.04 + 1) << c.from << " to " << c.to;
        // Now 29 frames, 0.483 s. From 10 to 14 the value is then about 13.87, which still shows
        // as 13 because it is truncated.
        Frames(14);
        EXPECT_NE(text->Text(), Shown(c.to)) << "not there a frame early";
        // Frame 31, about 0.517 s, is just past the half second, leaving room for rounding in the
        // summed time.
        Frames(2);
        EXPECT_EQ(text->Text(), Shown(c.to));
        EXPECT_FALSE(text->Counting());
    }
}

TEST_F(NumberEffects, AfterBeingHiddenTheNextValueShowsAtOnce) {
    AnimText* text = NewCounter(10);
    text->GameObject().SetActive(false);
    // Hiding and showing makes the counter treat the next value as its first, so 500 appears
    // without a frame being run.
    text->GameObject().SetActive(true);
    text->SetTarget(500);
    EXPECT_EQ(text->Text(), "x500");
    text->SetTarget(900);  // shown again: counts
    EXPECT_EQ(text->Text(), "x500");
    Run(0.6f);
    EXPECT_EQ(text->Text(), "x900");
}

TEST_F(NumberEffects, APulsingTextStartsClearIsOpaqueAfterAboutASecondAndKeepsItsColour) {
    eng::SceneObject* label = engine.GetScene().CreateObject("Hint", panel);
    auto* text = label->AddComponent<eng::UiText>();
    text->SetColor(eng::Vec4(0.2f, 0.6f, 1.0f, 1.0f));
    // Switched off while the proxy is added, so that the pulse begins with the activation below.
    label->SetActive(false);
    label->AddComponent<FlickerProxy>();
    label->SetActive(true);
    // No frame has run yet: the text must be clear from the moment it is shown, without a flash at
    // full opacity.
    EXPECT_FLOAT_EQ(text->Alpha(), 0.0f);
    // |sin(1.5 t)| is 1 at t = pi / 3 = 1.047 s; 63 frames are 1.05 s.
    Frames(63);
    EXPECT_GT(text->Alpha(), 0.99f);
    EXPECT_EQ(eng::Vec3(text->Color()), eng::Vec3(0.2f, 0.6f, 1.0f));
    // |sin(1.5 x 2.1)| is about 0.008, well under the limit below.
    Frames(63);  // 2.1 s: a full pulse, nearly clear again
    EXPECT_LT(text->Alpha(), 0.03f);
    // Shown again: it starts over from clear.
    label->SetActive(false);
    label->SetActive(true);
    // Exactly zero, which tells a restart from the small remainder of the old pulse.
    EXPECT_FLOAT_EQ(text->Alpha(), 0.0f);
}

TEST_F(NumberEffects, APressOnTheObjectSinksAndTintsItAndTheReleaseBringsItBack) {
    const auto tpl = eng::Template::Parse("test/Lever", "test/Lever.json", R"({"name": "Lever", "position": [0, 0, 0],
        "components": [{"type": "MeshRenderer", "mesh": "box", "color": [1, 1, 1]},
                       {"type": "BoxCollider", "size": [2, 2, 2]},
                       {"type": "ObjectButtonProxy", "pressColor": [1, 0, 0], "pressOffset": [0, -0.5, 0]}]})");
    ASSERT_TRUE(tpl);
    eng::SceneObject* lever = tpl->Instantiate();
    auto* button = lever->GetComponent<ObjectButtonProxy>();
    auto* renderer = lever->GetComponent<eng::MeshRenderer>();
    Frames(1);
    // The template places the lever at the origin, so the origin's screen position falls on it.
    const eng::Vec2 onIt = OnScreen(eng::Vec3(0));
    const eng::Vec2 beside = onIt + eng::Vec2(300, 0);

    eng::Input::InjectPointerDown(beside);
    Frames(2);
    EXPECT_FALSE(button->IsPressed()) << "a press beside it is not on it";
    // Let go first, so that the next press counts as a new one.
    eng::Input::InjectPointerUp();
    Frames(1);

    eng::Input::InjectPointerDown(onIt);
    Frames(1);
    EXPECT_TRUE(button->IsPressed());
    // The tint is there within the first frame, while the sinking is given 0.12 s to finish. The
    // template's three colour numbers come out with an alpha of 1.
    EXPECT_EQ(renderer->Color(), eng::Vec4(1, 0, 0, 1));
    Run(0.12f);
    EXPECT_NEAR(lever->Position().y, -0.5f, 1e-4);
    eng::Input::InjectPointerUp();
    Frames(1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(renderer->Color(), eng::Vec4(1, 1, 1, 1));
    Run(0.12f);
    EXPECT_NEAR(lever->Position().y, 0.0f, 1e-4);
}

}  // namespace
}  // namespace effectstest
