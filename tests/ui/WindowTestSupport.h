/*
 * Sets up a fresh content folder, registers the window types and instantiates the UI root before a
 * test body runs, then offers short calls for stepping frames, tapping and reading the journal.
 * The order in the constructor matters: component types are registered and files written before
 * the resource root is set, and the UI root is loaded last because it needs both. The recording
 * windows write to one journal shared by the whole process, which the fixture empties at the start
 * of each test. Templates are tied to classes by name, so a window's class, its registration and
 * its file must agree.
 */
#pragma once
// A small window world for the window tests: a real engine stepped headless, the real UI root,
// mask and close templates copied from the game's content, and fixture windows written into a
// temporary content folder. Every fixture window records its hooks as "Name.Hook".
#include "core/GameComponents.h"
#include "platform/base/Log.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRect.h"
#include "ui/window/BaseWindowWrapper.h"
#include "ui/window/MaskItemView.h"
#include "ui/window/UIRootTwoD.h"
#include "ui/window/WindowInfo.h"
#include "ui/window/WindowMgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace wintest {

namespace fs = std::filesystem;

// Seconds per step, so Frames(60) is one second of engine time.
constexpr float FRAME = 1.0f / 60;

// A static inside an inline function: one list for all source files that include this header,
// built on first use.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Passes the concrete class on to the wrapper as T, and notes each hook under the window's name.
// OnClose and CloseWindow go on to BaseWindow after noting; the other overrides only note.
template <class T>
class RecordingWindow : public BaseWindowWrapper<T> {
public:
    // The base depends on T, so WindowName must be reached through `this->` to be looked up at
    // all.
    void Note(const char* hook) { Journal().push_back(this->WindowName() + "." + hook); }
    void InitCtrl() override { Note("InitCtrl"); }
    void OnPreOpen() override { Note("OnPreOpen"); }
    void OnOpen() override { Note("OnOpen"); }
    void OnPreClose() override { Note("OnPreClose"); }
    // The base call must stay: this override stands in for BaseWindow's own closing work.
    void OnClose() override {
        Note("OnClose");
        BaseWindow::OnClose();
    }
    void InitMsg() override { Note("InitMsg"); }
    void ClearMsg() override { Note("ClearMsg"); }
    // Noted before the base runs, so the entry stands ahead of the ClearMsg and OnPreClose that
    // the close sets off.
    void CloseWindow() override {
        Note("CloseWindow");
        BaseWindow::CloseWindow();
    }
};

// One class per fixture template (a window's name is its type's name).
class PlainWin : public RecordingWindow<PlainWin> {};
class OtherWin : public RecordingWindow<OtherWin> {};
class GroupA : public RecordingWindow<GroupA> {};
class GroupB : public RecordingWindow<GroupB> {};
class MaskWinA : public RecordingWindow<MaskWinA> {};
class MaskWinB : public RecordingWindow<MaskWinB> {};
class MaskWinC : public RecordingWindow<MaskWinC> {};
// From here to CustomWin, each window uses one animation type for both opening and closing, set in
// its template below.
class SlideWin : public RecordingWindow<SlideWin> {};
class ScaleWin : public RecordingWindow<ScaleWin> {};
class AlphaWin : public RecordingWindow<AlphaWin> {};
class FadeWin : public RecordingWindow<FadeWin> {};
class CustomWin : public RecordingWindow<CustomWin> {};
class TapCloseWin : public RecordingWindow<TapCloseWin> {};
class ModalWin : public RecordingWindow<ModalWin> {};
class TipWin : public RecordingWindow<TipWin> {};
class NoScriptWin : public RecordingWindow<NoScriptWin> {};  // its template lacks the component
class MissingWin : public RecordingWindow<MissingWin> {};    // it has no template

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        eng::Screen::SetSize(1080, 1920);  // canvas scale 1: canvas units are pixels
        eng::RegisterUiComponents();
        RegisterGameComponents();
        // The name is the component type that Window() writes into the template, so the two must
        // match to the letter.
        Register<PlainWin>("PlainWin");
        Register<OtherWin>("OtherWin");
        Register<GroupA>("GroupA");
        Register<GroupB>("GroupB");
        Register<MaskWinA>("MaskWinA");
        Register<MaskWinB>("MaskWinB");
        Register<MaskWinC>("MaskWinC");
        Register<SlideWin>("SlideWin");
        Register<ScaleWin>("ScaleWin");
        Register<AlphaWin>("AlphaWin");
        Register<FadeWin>("FadeWin");
        Register<CustomWin>("CustomWin");
        Register<TapCloseWin>("TapCloseWin");
        Register<ModalWin>("ModalWin");
        Register<TipWin>("TipWin");
        Register<NoScriptWin>("NoScriptWin");
        // Registered like the rest, so that its failure comes from the missing template and not
        // from an unknown type.
        Register<MissingWin>("MissingWin");
        // The journal outlives the fixture; without this, entries of an earlier test in the same
        // process would shift every index and count.
        Journal().clear();

        // Process id and test name keep parallel runs apart, as in
        // "ui-test-4711-MasksAreMadeOnDemandAndReused".
        root = fs::temp_directory_path() /
               ("ui-test-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left; copy_file below throws if
        // its target already exists.
        fs::remove_all(root);
        fs::create_directories(root / "ui/Prefab");
        fs::create_directories(root / "Scene");
        const fs::path content = fs::path(FISHFARM_SOURCE_DIR) / "content";
        for (const char* file : {"ui/Prefab/WindowMask.json", "ui/Prefab/WindowClose.json", "Scene/UIRoot.json",
                                 "ui/Win_LoadingWindow.json"})
            fs::copy_file(content / file, root / file);

        Window("PlainWin", R"("group": 0)");
        Window("OtherWin", R"("group": 0)");
        // 0.2 s is 12 steps of FRAME, long enough for a test to catch the window closed but still
        // shown.
        Window("GroupA", R"("group": 2, "closeAnimType": "Scale", "animTime": 0.2)");
        Window("GroupB", R"("group": 2)");
        Window("MaskWinA", R"("mask": true)");
        Window("MaskWinB", R"("mask": true)");
        Window("MaskWinC", R"("mask": true)");
        Window("SlideWin", R"("openAnimType": "Position", "closeAnimType": "Position", "defaultPos": [0, -800, 0],
                              "openPos": [0, 100, 0])");
        Window("ScaleWin", R"("openAnimType": "Scale", "closeAnimType": "Scale")");
        Window("AlphaWin", R"("openAnimType": "Alpha", "closeAnimType": "Alpha")");
        Window("FadeWin", R"("openAnimType": "ScaleAndAlpha", "closeAnimType": "ScaleAndAlpha", "mask": true)");
        Window("CustomWin", R"("openAnimType": "Custom", "closeAnimType": "Custom")");
        Window("TapCloseWin", R"("closeOnEmpty": true, "windowType": "Modal")",
               R"([{"name": "Panel", "components": [{"type": "UiRect", "size": [400, 400]}, {"type": "UiImage"}]}])");
        // Position and openPos differ on purpose, so a test can see which of them placed the
        // window.
        Window("ModalWin", R"("windowType": "Modal", "openPos": [0, 40, 0])", "[]", "[5, 6, 0]");
        Window("TipWin", R"("windowType": "Tips")");
        // Written by hand because Window() adds the component named after the window, which this
        // template has to lack.
        Write("ui/Win_NoScriptWin.json", R"({"name": "NoScriptWin", "components": [{"type": "WindowInfo"}]})");
        // Must come before the first LoadTemplate, whose paths are relative to this folder.
        eng::Resources::SetRoot(root);

        const auto uiRoot = eng::Resources::LoadTemplate("Scene/UIRoot");
        // A constructor cannot use gtest's ASSERT macros, so this records the failure and carries
        // on with uiRootObject null.
        if (!uiRoot) ADD_FAILURE() << "Scene/UIRoot does not load";
        else uiRootObject = uiRoot->Instantiate();
    }
    // Runs before the members are destroyed, so the engine is still there when the files go.
    ~WindowTest() override { fs::remove_all(root); }

    template <class T>
    static void Register(const char* name) {
        eng::ComponentRegistry::Register<T>(name);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next call reads it. The folder must already exist.
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }
    // A full-screen window template "ui/Win_<name>" with its WindowInfo fields.
    void Window(const std::string& name, const std::string& info, const std::string& children = "[]",
                const std::string& position = "[0, 0, 0]") {
        Write("ui/Win_" + name + ".json",
              R"({"name": ")" + name + R"(", "position": )" + position + R"(, "components": [
                  {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                  {"type": "WindowInfo", )" + info + R"(}, {"type": ")" + name + R"("}],
                 "children": )" + children + "}");
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    // Press and release are both queued before the one step, which therefore handles the whole
    // tap.
    void Tap(eng::Vec2 at) {
        eng::Input::InjectPointerDown(at);
        eng::Input::InjectPointerUp();
        engine.Step(FRAME);
    }
    // The journal entries of one window, in order.
    static std::vector<std::string> HooksOf(const std::string& window) {
        std::vector<std::string> out;
        // rfind with position 0 is a starts-with test. The dot belongs to the prefix, so a window
        // whose name merely begins the same does not match; "GroupA.OnClose" gives "OnClose" for
        // GroupA.
        for (const std::string& line : Journal())
            if (line.rfind(window + ".", 0) == 0) out.push_back(line.substr(window.size() + 1));
        return out;
    }
    // Position of the first matching entry, or the journal's size if there is none; comparing with
    // Journal().size() thus asks whether the hook has run.
    static std::size_t IndexIn(const std::string& line) {
        const auto& j = Journal();
        for (std::size_t i = 0; i < j.size(); ++i)
            if (j[i] == line) return i;
        return j.size();
    }
    // Relies on the CanvasGroup that a window gets on creation, as the templates here have none.
    static float AlphaOf(BaseWindow* w) { return w->GameObject().GetComponent<eng::CanvasGroup>()->Alpha(); }
    static eng::SceneObject* CanvasObject(WindowType type) { return UIRootTwoD::Instance()->CanvasOf(type); }

    // Members are initialised in this order and before the constructor's body, so the engine
    // exists by the time the UI root is instantiated.
    eng::Engine engine;
    fs::path root;
    eng::SceneObject* uiRootObject = nullptr;
    WindowMgr& windows = WindowMgr::Instance();
};

}  // namespace wintest
