// The scenario driver's player commands against a small UI, stepped headless like the game.
#include "app/PlayerCommands.h"
#include "app/ScenarioDriver.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace eng;

namespace {

// Feeds script text to a ScenarioDriver and steps the engine between its turns. BeforeFrame runs
// commands until one needs a frame and returns false once the script is over, so a command acts
// before the frame that shows its effect. The tests then look at the exit code, the JSON lines
// written to a string stream, the button counters or the input state. Element builds the small UI
// that the taps need.
class PlayerCommands : public ::testing::Test {
protected:
    PlayerCommands() : driver(out) { AddPlayerCommands(driver, {}); }

    SceneObject* Element(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
        SceneObject* o = engine.GetScene().CreateObject(name, parent);
        o->SetLocalPosition(Vec3(pos, 0));
        o->AddComponent<UiRect>()->SetSize(size);
        o->AddComponent<UiImage>();
        return o;
    }
    // Runs the script to its end, one frame per hand-back, as the headless loop does.
    int Play(const std::string& script) {
        driver.LoadText(script);
        // The guard gives up after 1000 frames, so a script that never ends cannot hang the test.
        for (int guard = 0; guard < 1000 && driver.BeforeFrame(); ++guard) engine.Step(1.0f / 60);
        return driver.ExitCode();
    }
    std::vector<nlohmann::json> Printed() const {
        std::vector<nlohmann::json> objects;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) objects.push_back(nlohmann::json::parse(line));
        return objects;
    }

    Engine engine;
    // Must stand before the driver: members are built in this order, and the driver's constructor
    // takes the stream.
    std::ostringstream out;
    ScenarioDriver driver;
};

}  // namespace

TEST_F(PlayerCommands, TapPressesTheCentreOfTheElementFoundFromTheWindowName) {
    engine.Service<UiSystem>();
    SceneObject* canvas = engine.GetScene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* window = Element("Win_Test", canvas, {0, 0}, {1080, 1920});
    // The window and the root lie behind the buttons; taken out of raycasting, they cannot catch a
    // press meant for one.
    window->GetComponent<UiImage>()->SetRaycastTarget(false);
    SceneObject* root = Element("Root", window, {0, -300}, {800, 800});
    root->GetComponent<UiImage>()->SetRaycastTarget(false);
    int left = 0, right = 0;
    Element("Left", root, {-200, 0}, {200, 120})->AddComponent<Button>()->AddListener([&] { ++left; });
    // Offsets add up along the parents, so Right lies at (200, -300) from the window. A tap that
    // left out the root's -300 would miss a button only 120 high.
    Element("Right", root, {200, 0}, {200, 120})->AddComponent<Button>()->AddListener([&] { ++right; });

    EXPECT_EQ(Play("tap Win_Test/Root/Right\ntap Win_Test/Root/Right\ntap Win_Test/Root/Left\n"), 0);
    EXPECT_EQ(right, 2);
    EXPECT_EQ(left, 1);
}

TEST_F(PlayerCommands, PathsThatFindNothingEndTheRunWithCodeTwo) {
    for (const char* line : {"tap Win_Missing/Root/Button", "query Nothing/Here", "pointer down 10", "key left A",
                             "screenshot shot.png"}) {
        std::ostringstream sink;
        // A new driver and stream for each line, so one line's exit code and error cannot pass for
        // the next one's.
        ScenarioDriver fresh(sink);
        AddPlayerCommands(fresh, {});
        fresh.LoadText(std::string(line) + "\n");
        while (fresh.BeforeFrame()) engine.Step(1.0f / 60);
        EXPECT_EQ(fresh.ExitCode(), 2) << line;
        EXPECT_NE(sink.str().find("\"error\""), std::string::npos) << line;
    }
}

TEST_F(PlayerCommands, QueryReportsPlacementActivityAndText) {
    SceneObject* farm = engine.GetScene().CreateObject("Farm");
    SceneObject* sign = engine.GetScene().CreateObject("Sign", farm);
    sign->SetPosition({1, 2, 3});
    sign->SetEulerAngles({0, 90, 0});
    sign->SetLocalScale({2, 2, 2});
    sign->AddComponent<UiRect>();
    sign->AddComponent<UiText>()->SetText("50");
    farm->SetActive(false);
    ASSERT_EQ(Play("query Farm/Sign\n"), 0);
    const auto q = Printed().at(0)["query"];
    // Only the parent was switched off: the sign reports the activity it inherits, and the path
    // still finds it.
    EXPECT_EQ(q["active"], false);
    EXPECT_NEAR(q["position"][2].get<float>(), 3, 1e-4);
    EXPECT_NEAR(q["rotation"][1].get<float>(), 90, 1e-3);
    EXPECT_EQ(q["scale"][0], 2);
    EXPECT_EQ(q["text"], "50");
}

TEST_F(PlayerCommands, PointerAndKeysReachTheInputInTheNextFrame) {
    ASSERT_EQ(Play("pointer down 100 200\nkey down W\nframes 1\n"), 0);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(100, 200));
    EXPECT_TRUE(Input::GetKey("W"));
    // The pointer and key states live in Input, so a second driver goes on from what the first one
    // pressed.
    ScenarioDriver more(out);
    AddPlayerCommands(more, {});
    more.LoadText("pointer move 150 260\nframes 1\n");
    while (more.BeforeFrame()) engine.Step(1.0f / 60);
    EXPECT_EQ(Input::PointerPosition(), Vec2(150, 260));
    // A driver that has run to its end takes new text and goes on.
    more.LoadText("pointer up\nkey up W\nframes 1\n");
    while (more.BeforeFrame()) engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_FALSE(Input::GetKey("W"));
}
