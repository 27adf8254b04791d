/*
 * Registers the player's commands on the driver as lambdas. They check their words first and throw
 * CommandError, mostly with a usage line, before anything reaches the game. Pointer, key, pad and
 * tap commands inject events into eng::Input, so the game meets them as input instead of being
 * changed directly. The others look up scene objects to print or to aim the camera at, or call the
 * screenshot function handed in.
 */
#include "app/PlayerCommands.h"

#include "app/ScenarioDriver.h"
#include "core/bus/Send.h"
#include "platform/base/Numbers.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Text3D.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace {

using Args = ScenarioDriver::Args;
using CommandError = ScenarioDriver::CommandError;

// Reads two numbers starting at word `first` and insists that nothing follows them. For "down 10
// 20", `first` is 1 and the size must be 3, so a missing or extra word gives the usage error.
eng::Vec2 Point(const Args& a, std::size_t first, const char* usage) {
    if (a.size() != first + 2) throw CommandError(usage);
    const auto x = eng::ParseFloat(a[first]);
    const auto y = eng::ParseFloat(a[first + 1]);
    if (!x || !y) throw CommandError(usage);
    return {*x, *y};
}

// Object names may contain spaces, which split a path into several words; this puts them together
// again with one space between. No words give an empty path, which callers report as wrong usage.
std::string JoinPath(const Args& a) {
    std::string path;
    for (const std::string& word : a) path += (path.empty() ? "" : " ") + word;
    return path;
}

// The first active object named like the path's first step, anywhere in the scene (a window's
// instance name), then the rest of the path below it.
eng::SceneObject* FindByInstancePath(const std::string& path) {
    // "Shop/Panel/Buy" is split at index 4: "Shop" is looked for in the whole scene, "Panel/Buy"
    // below it. If the rest is not found there, `found` stays null and the next object called
    // "Shop" gets its turn.
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    eng::SceneObject* found = nullptr;
    eng::Scene::Active().ForEachObject(
        [&](eng::SceneObject& o) {
            if (found || o.Name() != first) return;
            found = slash == std::string::npos ? &o : o.Find(path.substr(slash + 1));
        },
        false);
    return found;
}

nlohmann::json Vec(eng::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

void AddPlayerCommands(ScenarioDriver& driver, std::function<bool(const std::string& file)> screenshot) {
    driver.AddCommand("pointer", [](const Args& a) {
        constexpr const char* usage = "usage: pointer down X Y | pointer move X Y | pointer up";
        if (a.empty()) throw CommandError(usage);
        if (a[0] == "down")
            eng::Input::InjectPointerDown(Point(a, 1, usage));
        else if (a[0] == "move")
            eng::Input::InjectPointerMove(Point(a, 1, usage));
        else if (a[0] == "up" && a.size() == 1)
            eng::Input::InjectPointerUp();
        else
            throw CommandError(usage);
    });
    driver.AddCommand("key", [](const Args& a) {
        // The key's name is passed on without a check here, unlike a pad button's, which is looked
        // up first.
        if (a.size() != 2 || (a[0] != "down" && a[0] != "up")) throw CommandError("usage: key down NAME | key up NAME");
        eng::Input::InjectKey(a[1], a[0] == "down");
    });
    // The gamepad, through the same path as a real one's events.
    driver.AddCommand("pad", [](const Args& a) {
        constexpr const char* usage = "usage: pad stick X Y (each -1 to 1, +Y up) | pad button NAME down|up";
        if (a.size() == 3 && a[0] == "stick") {
            const auto x = eng::ParseFloat(a[1]);
            const auto y = eng::ParseFloat(a[2]);
            // Values outside the stick's range are refused, not clamped: 1.5 is an error.
            if (!x || !y || *x < -1 || *x > 1 || *y < -1 || *y > 1) throw CommandError(usage);
            eng::Input::InjectPadStick({*x, *y});
            return;
        }
        if (a.size() == 3 && a[0] == "button" && (a[2] == "down" || a[2] == "up")) {
            // Checked apart from the word count, so that a misspelt name gets the list of valid
            // ones and not the general usage line.
            if (!eng::InputSystem::IsPadButton(a[1]))
                throw CommandError("pad button: no button named \"" + a[1] +
                                   "\" (A B X Y Back Guide Start LeftStick RightStick LeftShoulder RightShoulder "
                                   "DpadUp DpadDown DpadLeft DpadRight)");
            eng::Input::InjectPadButton(a[1], a[2] == "down");
            return;
        }
        throw CommandError(usage);
    });
    driver.AddCommand("tap", [&driver](const Args& a) {
        const std::string path = JoinPath(a);
        if (path.empty()) throw CommandError("usage: tap PATH");
        eng::SceneObject* element = FindByInstancePath(path);
        // An object without a UiRect has no place on screen to press, so it ends in the same error
        // as a path that leads nowhere.
        eng::UiRect* rect = element ? element->GetComponent<eng::UiRect>() : nullptr;
        if (!rect) throw CommandError("tap: no active UI element at " + path);
        const eng::Vec2 centre = rect->ScreenRect().Centre();
        eng::Input::InjectPointerDown(centre);
        eng::Input::InjectPointerUp();
        driver.WaitFrames(1);  // the press and release reach the UI in the next frame
    });
    driver.AddCommand("query", [&driver](const Args& a) {
        const std::string path = JoinPath(a);
        if (path.empty()) throw CommandError("usage: query PATH");
        // Looks up the whole path from the scene, where `tap` accepts a first step anywhere. The
        // answer carries an "active" flag, since the object found need not be showing.
        eng::SceneObject* object = eng::Scene::Active().Find(path);
        if (!object) throw CommandError("query: nothing at " + path);
        nlohmann::json result{{"path", path},
                              {"active", object->ActiveInHierarchy()},
                              {"position", Vec(object->Position())},
                              {"rotation", Vec(object->EulerAngles())},
                              {"scale", Vec(object->LocalScale())}};
        // Only one "text" is reported: an object with both components gives its UiText. With
        // neither, the key is left out.
        if (auto* text = object->GetComponent<eng::UiText>())
            result["text"] = text->Text();
        else if (auto* label = object->GetComponent<eng::Text3D>())
            result["text"] = label->Text();
        driver.Print({{"query", result}});
    });
    driver.AddCommand("camera", [](const Args& a) {
        constexpr const char* usage = "usage: camera PATH SECONDS";
        // The last word is the time and all words before it are the path: "Old Pier 2" means 2
        // seconds and "Old Pier". The size test keeps back() off an empty list and leaves at least
        // one word for the path.
        const auto seconds = a.size() >= 2 ? eng::ParseFloat(a.back()) : std::nullopt;
        if (!seconds || *seconds < 0) throw CommandError(usage);
        const std::string path = JoinPath(Args(a.begin(), a.end() - 1));
        eng::SceneObject* anchor = eng::Scene::Active().Find(path);
        if (!anchor) throw CommandError("camera: nothing at " + path);
        // The game's own request: the camera glides there and keeps that offset to the character.
        Send::SendMsg(SendType::CameraMoveToPos, {anchor, *seconds});
    }, ScenarioDriver::Reach::Direct);
    driver.AddCommand("screenshot", [screenshot](const Args& a) {
        if (a.size() != 1) throw CommandError("usage: screenshot FILE.png");
        // The function is tested before the call, because calling an empty std::function throws an
        // exception of its own instead of this message.
        if (!screenshot || !screenshot(a[0])) throw CommandError("screenshot: no frame to save (needs a window)");
    });
}
