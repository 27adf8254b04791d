/*
 * Provides the fixture and the recording components that the UI tests build on. A test makes a
 * canvas, hangs boxes below it, injects input and steps the engine; the components then append
 * what they received to the fixture's journal, which the test compares. The journal is shared, so
 * its order holds across objects.
 */
#pragma once
// A small UI scene kit for the toolkit tests: a canvas, boxes with images, taps.
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace eng;

// Passed to each engine step as its time in seconds, one frame at 60 per second.
constexpr float FRAME = 1.0f / 60;

// Writes every pointer event it receives into a shared journal as "name.event".
struct Recorder : Component,
                  PointerDownHandler,
                  PointerUpHandler,
                  PointerClickHandler,
                  PointerEnterHandler,
                  PointerExitHandler,
                  BeginDragHandler,
                  DragHandler,
                  EndDragHandler {
    explicit Recorder(std::vector<std::string>* j) : journal(j) {}
    std::vector<std::string>* journal;
    // Full copies of this object's own events, in order of arrival. The indices match the
    // journal's only while no one else writes to it and neither has been cleared.
    std::vector<PointerEvent> events;
    void Note(const char* what, const PointerEvent& e) {
        journal->push_back(GameObject().Name() + "." + what);
        events.push_back(e);
    }
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerClick(const PointerEvent& e) override { Note("click", e); }
    void OnPointerEnter(const PointerEvent& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEvent& e) override { Note("exit", e); }
    void OnBeginDrag(const PointerEvent& e) override { Note("begin", e); }
    void OnDrag(const PointerEvent& e) override { Note("drag", e); }
    void OnEndDrag(const PointerEvent& e) override { Note("end", e); }
};

// Only down and up, like a joystick area.
struct PressOnly : Component, PointerDownHandler, PointerUpHandler {
    // Holds the fixture's journal without owning it, so the journal has to outlive the events sent
    // here.
    explicit PressOnly(std::vector<std::string>* j) : journal(j) {}
    std::vector<std::string>* journal;
    void OnPointerDown(const PointerEvent&) override { journal->push_back(GameObject().Name() + ".down"); }
    void OnPointerUp(const PointerEvent&) override { journal->push_back(GameObject().Name() + ".up"); }
};

class UiTest : public ::testing::Test {
protected:
    // The screen size is global and some tests change it, so each new fixture sets it back.
    UiTest() { Screen::SetSize(1080, 1920); }  // scale 1: canvas units are pixels

    SceneObject* MakeCanvas(const std::string& name, int sortOrder = 0) {
        SceneObject* o = engine.GetScene().CreateObject(name);
        o->AddComponent<Canvas>()->SetSortOrder(sortOrder);
        return o;
    }
    // An element centred at `pos` (canvas units from the parent's centre) with an image.
    SceneObject* Box(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size, bool image = true) {
        SceneObject* o = engine.GetScene().CreateObject(name, parent);
        // The position is local to the parent, so it also scales with the parent and the canvas.
        o->SetLocalPosition(Vec3(pos, 0));
        o->AddComponent<UiRect>()->SetSize(size);
        // The image is what catches hits; a box made without one serves as a plain container that
        // raycasts pass through.
        if (image) o->AddComponent<UiImage>();
        return o;
    }
    UiSystem& Ui() { return engine.Service<UiSystem>(); }
    // Given in screen pixels with the canvas scale applied, so it can be injected as a pointer
    // position at any screen size.
    Vec2 CentreOf(SceneObject* o) { return o->GetComponent<UiRect>()->ScreenRect().Centre(); }
    void Tap(Vec2 at) {
        // Down and up are queued before a single step, so the whole tap happens in one frame. The
        // pointer stays at that point afterwards, and a second tap there sends no new enter.
        Input::InjectPointerDown(at);
        Input::InjectPointerUp();
        engine.Step(FRAME);
    }
    void Tap(SceneObject* o) { Tap(CentreOf(o)); }

    // The test framework builds a new fixture for each test, so neither objects nor journal lines
    // carry over.
    Engine engine;
    std::vector<std::string> journal;
};

}  // namespace uitest
