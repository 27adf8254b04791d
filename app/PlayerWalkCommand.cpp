/*
 * Steers the character to a world point the way a finger would, and reports the player's state as
 * JSON. The command checks its arguments, the character and the joystick, then starts a Walk and
 * hooks it into the engine's input phase. From there the Walk steps itself once a frame: press,
 * drag towards the target, lift, and one frame later print and unhook. Each step before that last
 * one asks the driver for one more frame, which holds the script back until the result is out.
 */
#include "app/PlayerWalkCommand.h"

#include "app/ScenarioDriver.h"
#include "farm/FishpondView.h"
#include "farm/PointInfo.h"
#include "platform/base/Numbers.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiRect.h"
#include "player/PlayerMgr.h"
#include "player/PressProxy.h"
#include "ui/BattleWindow.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr float REACH = 0.5f;
constexpr double MAX_SECONDS = 10.0;

nlohmann::json Vec(eng::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

eng::SceneObject* Character() {
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    return view ? view->ItemGO.Get() : nullptr;
}

float ParseCoordinate(const std::string& text) {
    const std::optional<double> value = eng::ParseDouble(text);
    // The finite check turns away inf and nan; with nan the distance would never compare as within
    // reach and the walk would run out its ten seconds.
    if (!value || !std::isfinite(*value))
        throw ScenarioDriver::CommandError("walk: \"" + text + "\" is not a number; usage: walk X Z");
    return static_cast<float>(*value);
}

struct Walk {
    ScenarioDriver* driver = nullptr;
    eng::Vec2 target{0};
    eng::Vec2 press{0};
    double start = 0;
    bool pressed = false;
    std::optional<bool> released;  // set once the finger is lifted: whether the point was reached
    eng::Engine::HookId hook = 0;

    void Release(bool reached) {
        // The walk may end before its first press or between two tries, when no finger is down to
        // lift.
        if (pressed) eng::Input::InjectPointerUp();
        pressed = false;
        released = reached;
        driver->WaitFrames(1);
    }
    // A frame after the release, once the character has stopped.
    void Report() {
        const eng::SceneObject* character = Character();
        driver->Print({{"walk",
                        {{"target", {target.x, target.y}},
                         {"reached", *released},
                         {"seconds", eng::Time::TimeSinceStart() - start},
                         {"position", character ? Vec(character->Position()) : nlohmann::json()}}}});
        // Stays the last statement: the hook's lambda holds the shared pointer to this Walk, so
        // removing it may destroy the object.
        eng::Engine::Get().RemoveHook(hook);
    }

    // Once a frame, at the start of the frame.
    void Step() {
        if (released) return Report();
        const eng::SceneObject* character = Character();
        if (!character) return Release(false);
        const eng::Vec3 at = character->Position();
        // World z takes the place of y here, so height plays no part in the distance.
        const eng::Vec2 toTarget(target.x - at.x, target.y - at.z);
        const float distance = glm::length(toTarget);
        // Tested before the time limit, so arriving on the last frame still counts as reached. It
        // also keeps the division by distance below away from zero.
        if (distance <= REACH) return Release(true);
        if (eng::Time::TimeSinceStart() - start >= MAX_SECONDS) return Release(false);
        // A press the joystick did not take (the HUD still opening) is lifted and made again.
        if (pressed && !PressProxy::Pressing) {
            eng::Input::InjectPointerUp();
            pressed = false;
        } else if (!pressed) {
            eng::Input::InjectPointerDown(press);
            pressed = true;
        } else {
            // The drag length is fixed and only its direction follows the target: with the
            // character at (0, 0) and the target at (3, 4), distance is 5 and the finger sits at
            // press + (90, 120).
            eng::Input::InjectPointerMove(press + toTarget / distance * JOYSTICK_DRAG_PIXELS);
        }
        driver->WaitFrames(1);  // the script waits while the walk goes on
    }
};

}  // namespace

std::optional<eng::Vec2> JoystickPressPoint() {
    BattleWindow* hud = BattleWindow::Instance();
    eng::SceneObject* area = hud ? hud->GameObject().Find("Root/JoystickArea") : nullptr;
    eng::UiRect* rect = area && area->ActiveInHierarchy() ? area->GetComponent<eng::UiRect>() : nullptr;
    if (!rect) return std::nullopt;
    const eng::PixelRect r = rect->ScreenRect();
    // A quarter of the height up from the lower edge: an area from y 100 to 500 gives 200.
    return eng::Vec2(r.Centre().x, r.min.y + r.Size().y * 0.25f);
}

nlohmann::json PlayerStateJson() {
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* go = view ? view->ItemGO.Get() : nullptr;
    if (!go) return nullptr;
    const auto pond = view->GetTargetFishpondView();
    const auto point = view->GetTargetPointInfo();
    const eng::SceneObject* pondGO = pond ? pond->ItemGO() : nullptr;
    const eng::SceneObject* pointGO = point ? point->ItemGO() : nullptr;
    return {{"state", EnumName(view->State)},
            {"position", Vec(go->Position())},
            {"slow", view->InSlowlyModel},
            {"fishpond", pondGO ? nlohmann::json(pondGO->Name()) : nlohmann::json()},
            {"point", pointGO ? nlohmann::json(pointGO->Name()) : nlohmann::json()}};
}

void AddPlayerWalkCommand(ScenarioDriver& driver) {
    driver.AddCommand("walk", [&driver](const ScenarioDriver::Args& a) {
        if (a.size() != 2) throw ScenarioDriver::CommandError("usage: walk X Z");
        const eng::Vec2 target(ParseCoordinate(a[0]), ParseCoordinate(a[1]));
        // The checks throw before the hook is added, so a refused command leaves nothing running.
        if (!Character()) throw ScenarioDriver::CommandError("walk: no character on the farm");
        const std::optional<eng::Vec2> press = JoystickPressPoint();
        if (!press) throw ScenarioDriver::CommandError("walk: the HUD's joystick is not open");
        auto walk = std::make_shared<Walk>();
        walk->driver = &driver;
        walk->target = target;
        walk->press = *press;
        walk->start = eng::Time::TimeSinceStart();
        walk->hook = eng::Engine::Get().AddHook(eng::FramePhase::Input, [walk] { walk->Step(); });
        driver.WaitFrames(1);
    });
}
