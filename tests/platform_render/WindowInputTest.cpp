/*
 * Checks how window events become pointer and key state, and how the frame loop is timed. The
 * input tests build SDL events by hand, hand them to an InputTranslator, step the engine and then
 * read Input. Moves are folded together until another event or a Flush passes them on, so a batch
 * that ends in a move is flushed before the step. The pacer tests use plain numbers and a
 * simulated clock, so no real time has to pass.
 */
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/window/FramePacer.h"
#include "platform/window/InputTranslator.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

namespace {

// A which of 0 stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID instead marks the copy SDL
// makes of a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// Finger positions are fractions of the window from its top left, not window units as for the
// mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

void ExpectAt(Vec2 expected) {
    EXPECT_NEAR(Input::PointerPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(Input::PointerPosition().y, expected.y, 1e-3f);
}

}  // namespace

TEST(InputTranslator, MouseCountsFromTheBottomLeftInPixels) {
    Engine engine;
    InputTranslator t;
    // Window size first, then size in pixels; equal pairs mean one pixel per window unit.
    t.SetSizes(540, 960, 540, 960);
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0));
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::PointerDown());
    // Rows are flipped by index: 960 - 1 - 0 = 959.
    ExpectAt({10, 959});  // the top row of the window
    t.Handle(MouseMove(100, 900));
    t.Handle(MouseButton(SDL_MOUSEBUTTONUP, 120, 959));
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    ExpectAt({120, 0});  // released where the button came up: the bottom row

    // A display with twice the pixels per window unit.
    t.SetSizes(540, 960, 1080, 1920);
    // The scale is 2, so x is 270 * 2 = 540, and row 480 becomes 960 from the top before the flip.
    EXPECT_EQ(t.FromWindow(270, 480), Vec2(540, 1919 - 960));
    // A touch is a fraction of the full height, so it flips without the minus one: (1 - 0.25) *
    // 1920 = 1440.
    EXPECT_EQ(t.FromTouch(0.5f, 0.25f), Vec2(540, 1440));
}

TEST(InputTranslator, ClickInOneFrameAndOtherButtonsIgnored) {
    Engine engine;
    InputTranslator t;
    t.SetSizes(540, 960, 540, 960);
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 60, SDL_BUTTON_RIGHT));
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::PointerDown()) << "only the left button is the pointer";
    // Both events arrive before one step. The button ends up released, yet both edges must show,
    // or a quick click would be lost.
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 60));
    t.Handle(MouseButton(SDL_MOUSEBUTTONUP, 50, 60));
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::PointerPressedThisFrame());
    EXPECT_TRUE(Input::PointerReleasedThisFrame());
    EXPECT_FALSE(Input::PointerDown());
}

TEST(InputTranslator, FirstFingerIsThePointerAndTouchMiceAreIgnored) {
    Engine engine;
    InputTranslator t;
    t.SetSizes(540, 960, 540, 960);
    // This lands at 0.25 * 540 = 135 across and (1 - 0.75) * 960 = 240 up.
    t.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    // SDL also reports the touch as a mouse; that copy must not move the pointer.
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 500, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    t.Handle(MouseMove(500, 10, SDL_TOUCH_MOUSEID));
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::PointerDown());
    ExpectAt({135, 240});

    // Finger 7 still owns the pointer, so the whole gesture of finger 8, its lift included, must
    // neither move nor release it.
    t.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f));    // a second finger
    t.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.1f));
    t.Handle(Finger(SDL_FINGERUP, 8, 0.8f, 0.1f));
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::PointerDown());
    ExpectAt({135, 240});

    t.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    t.Flush();  // the window flushes after the last event of each frame
    engine.Step(1.0f / 60);
    ExpectAt({270, 480});
    // The lift carries its own position, so the pointer ends at (1 - 0.25) * 960 = 720 without a
    // separate move.
    t.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::PointerDown());
    ExpectAt({270, 720});
}

TEST(InputTranslator, MovesAreFoldedButKeepTheirPlaceAmongPresses) {
    Engine engine;
    InputTranslator t;
    t.SetSizes(540, 960, 540, 960);
    std::vector<PointerChange> seen;
    Engine::Get().Service<InputSystem>().AddPointerListener([&](const PointerChange& c) { seen.push_back(c); });
    // These twenty moves come before the press and fold into one at the last x, 19. The two after
    // it fold into one at 50. Folding across the press would lose the order in which things
    // happened.
    for (int x = 0; x < 20; ++x) t.Handle(MouseMove(x, 100));
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 30, 100));
    t.Handle(MouseMove(40, 100));
    t.Handle(MouseMove(50, 100));
    t.Flush();
    engine.Step(1.0f / 60);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].action, PointerAction::Move);
    EXPECT_EQ(seen[0].position.x, 19);
    EXPECT_EQ(seen[1].action, PointerAction::Down);
    EXPECT_EQ(seen[1].position.x, 30);
    EXPECT_EQ(seen[2].action, PointerAction::Move);
    EXPECT_EQ(seen[2].position.x, 50);
}

TEST(InputTranslator, KeysGetTheGameNamesAndFocusLossReleasesEverything) {
    // Letters are named in upper case, and the keypad's Enter shares its name with Return, so game
    // code need not tell them apart.
    const struct {
        SDL_Keycode key;
        const char* name;
    } names[] = {{SDLK_LEFT, "Left"}, {SDLK_RIGHT, "Right"}, {SDLK_UP, "Up"},       {SDLK_DOWN, "Down"},
                 {SDLK_w, "W"},       {SDLK_a, "A"},         {SDLK_z, "Z"},         {SDLK_0, "0"},
                 {SDLK_9, "9"},       {SDLK_SPACE, "Space"}, {SDLK_ESCAPE, "Escape"}, {SDLK_RETURN, "Return"},
                 {SDLK_KP_ENTER, "Return"}, {SDLK_F11, "F11"}, {SDLK_F1, "F1"},   {SDLK_CAPSLOCK, ""}};
    for (const auto& [key, name] : names) EXPECT_EQ(InputTranslator::KeyName(key), name);

    Engine engine;
    InputTranslator t;
    t.SetSizes(540, 960, 540, 960);
    t.Handle(Key(SDL_KEYDOWN, SDLK_w));
    t.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKeyDown("W"));
    t.Handle(Key(SDL_KEYDOWN, SDLK_w, 1));  // auto-repeat is not a new press
    engine.Step(1.0f / 60);
    EXPECT_TRUE(Input::GetKey("W"));
    EXPECT_FALSE(Input::GetKeyDown("W"));
    // Key W and the left button are both still held here. One call must release them, and the
    // key's release shows as an ordinary GetKeyUp in the next frame.
    t.ReleaseAll();
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::GetKey("W"));
    EXPECT_TRUE(Input::GetKeyUp("W"));
    EXPECT_FALSE(Input::PointerDown());
    // The button's own "up" after focus comes back is harmless.
    t.Handle(MouseButton(SDL_MOUSEBUTTONUP, 5, 5));
    engine.Step(1.0f / 60);
    EXPECT_FALSE(Input::PointerReleasedThisFrame());
}

TEST(FramePacer, TargetPeriodFromTheSettings) {
    // A positive fps decides alone. Otherwise the period is the vsync count over the display rate,
    // with a count of 0 taken as 1: vsync 2 at 60 Hz gives 2 / 60 s.
    const struct {
        int fps, vsync, display;
        double period;
    } cases[] = {
        {0, 0, 60, 1.0 / 60}, {0, 0, 144, 1.0 / 144}, {0, 0, 0, 1.0 / 60},  // unknown display: 60
        {30, 0, 144, 1.0 / 30}, {120, 1, 60, 1.0 / 120},                    // the fps setting wins
        {0, 2, 60, 2.0 / 60},   {0, 1, 75, 1.0 / 75},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FramePacer::TargetPeriod(c.fps, c.vsync, c.display), c.period)
            << c.fps << " " << c.vsync << " " << c.display;
}

TEST(FramePacer, SleepsUntilEachFrameIsDueAndDoesNotRushAfterAStall) {
    using Clock = FramePacer::Clock;
    using std::chrono::milliseconds;
    // The simulated clock moves only when the test adds to it or the pacer sleeps, and a sleep
    // ends exactly at its deadline. The pacer's callbacks hold now and sleptMs by reference, so
    // both are declared before it.
    Clock::time_point now{};
    std::vector<double> sleptMs;
    FramePacer pacer([&] { return now; },
                     [&](Clock::time_point until) {
                         sleptMs.push_back(std::chrono::duration<double, std::milli>(until - now).count());
                         now = until;
                     });
    const double period = 0.020;
    // Pace takes and returns seconds: the time from the end of the previous call to the end of
    // this one.
    auto ms = [](double s) { return s * 1000; };

    EXPECT_NEAR(ms(pacer.Pace(period)), 20, 1e-3);  // the first frame waits a whole period
    now += milliseconds(5);                          // a quick frame: sleeps the rest
    EXPECT_NEAR(ms(pacer.Pace(period)), 20, 1e-3);
    EXPECT_NEAR(sleptMs.back(), 15, 1e-3);

    // Work ends at 66 ms for a frame due at 60. The next one stays due at 80, so after 2 ms of
    // work it sleeps 12 and lasts 80 - 66 = 14 ms.
    now += milliseconds(26);  // a slow frame: no sleep, and the next frame makes up 6 ms
    EXPECT_NEAR(ms(pacer.Pace(period)), 26, 1e-3);
    const std::size_t sleeps = sleptMs.size();
    now += milliseconds(2);
    EXPECT_NEAR(ms(pacer.Pace(period)), 14, 1e-3);
    EXPECT_EQ(sleptMs.size(), sleeps + 1);

    // The clock is now at 580 ms while the frame was due at 100. Kept to the old schedule, the
    // frames below would run without sleeping; restarted from 580, each does 1 ms of work and
    // sleeps 19.
    now += milliseconds(500);  // a stall: the loop starts afresh instead of racing
    EXPECT_NEAR(ms(pacer.Pace(period)), 500, 1e-3);
    for (int i = 0; i < 5; ++i) {
        now += milliseconds(1);
        EXPECT_NEAR(ms(pacer.Pace(period)), 20, 1e-3) << "frame " << i << " after the stall";
    }
}
