/*
 * Reduces SDL's event stream to one pointer and a set of held keys. Handle decides which events
 * count, converts their positions and passes presses and releases to Down, Up and Key, which send
 * any waiting move first so that the order of events is kept. Mouse and finger share pointerDown,
 * so whichever presses first holds the pointer until it lets go. SetSizes must be called before
 * positions are converted, since all sizes start at 1.
 */
#include "platform/window/InputTranslator.h"

#include "platform/input/Input.h"

#include <algorithm>

namespace eng {

// Sizes are kept at 1 or more, so FromWindow never divides by zero when a window reports no size.
void InputTranslator::SetSizes(int ww, int wh, int pw, int ph) {
    windowWidth = std::max(1, ww);
    windowHeight = std::max(1, wh);
    pixelWidth = std::max(1, pw);
    pixelHeight = std::max(1, ph);
}

Vec2 InputTranslator::FromWindow(int x, int y) const {
    // SDL counts from the top-left in window units; the game from the bottom-left in pixels.
    const float sx = static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
    const float sy = static_cast<float>(pixelHeight) / static_cast<float>(windowHeight);
    // The 1 taken off makes the top row the last pixel row: at 600 pixels and scale 1, y 0 becomes
    // 599 and y 599 becomes 0.
    return {static_cast<float>(x) * sx, static_cast<float>(pixelHeight) - 1.0f - static_cast<float>(y) * sy};
}

Vec2 InputTranslator::FromTouch(float x, float y) const {
    // Fingers come in 0..1 across the window, from its top-left.
    return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
}

std::string InputTranslator::KeyName(SDL_Keycode key) {
    // SDL numbers the letters without gaps, so the offset from the first one picks the capital
    // letter.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // Appended rather than "F" + text: GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
        std::string name = "F";
        name += std::to_string(1 + (key - SDLK_F1));
        return name;
    }
    switch (key) {
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_SPACE: return "Space";
        case SDLK_ESCAPE: return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_TAB: return "Tab";
        case SDLK_BACKSPACE: return "Backspace";
        default: return "";
    }
}

void InputTranslator::Flush() {
    if (pendingMove) Input::InjectPointerMove(*pendingMove);
    pendingMove.reset();
}

void InputTranslator::Down(Vec2 at) {
    Flush();
    pointerDown = true;
    Input::InjectPointerDown(at);
}

// A move still waiting is replaced by the release position, not sent ahead of it.
void InputTranslator::Up(Vec2 at) {
    // The pointer comes up where it is, so move it there first.
    pendingMove = at;
    Flush();
    pointerDown = false;
    Input::InjectPointerUp();
}

void InputTranslator::Key(const std::string& name, bool down) {
    Flush();
    if (down) keysHeld.insert(name);
    else keysHeld.erase(name);
    Input::InjectKey(name, down);
}

void InputTranslator::ReleaseAll() {
    Flush();
    // There is no release position here, so the pointer is let go where the last move left it.
    if (pointerDown) {
        pointerDown = false;
        Input::InjectPointerUp();
    }
    // With both owners cleared, a release that arrives late for the old press is ignored by
    // Handle.
    finger.reset();
    mouseOwnsPointer = false;
    // Loops over a copy, because Key erases each name from keysHeld and would invalidate the
    // iterator.
    for (const std::string& name : std::set<std::string>(keysHeld)) Key(name, false);
}

void InputTranslator::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger) return;  // touches come as finger events
            pendingMove = FromWindow(e.motion.x, e.motion.y);
            return;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || pointerDown) return;
            mouseOwnsPointer = true;
            Down(FromWindow(e.button.x, e.button.y));
            return;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was ignored, for example while a finger held the pointer, must
            // not lift it.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseOwnsPointer) return;
            mouseOwnsPointer = false;
            Up(FromWindow(e.button.x, e.button.y));
            return;
        case SDL_FINGERDOWN:
            if (finger || pointerDown) return;  // only the first finger steers
            finger = e.tfinger.fingerId;
            Down(FromTouch(e.tfinger.x, e.tfinger.y));
            return;
        case SDL_FINGERMOTION:
            // Moves of other fingers are dropped, since their id does not match.
            if (finger && *finger == e.tfinger.fingerId) pendingMove = FromTouch(e.tfinger.x, e.tfinger.y);
            return;
        case SDL_FINGERUP:
            if (!finger || *finger != e.tfinger.fingerId) return;
            finger.reset();
            Up(FromTouch(e.tfinger.x, e.tfinger.y));
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key gives a single down event.
            if (e.key.repeat) return;
            const std::string name = KeyName(e.key.keysym.sym);
            if (!name.empty()) Key(name, e.type == SDL_KEYDOWN);
            return;
        }
        default:
            return;
    }
}

}  // namespace eng
