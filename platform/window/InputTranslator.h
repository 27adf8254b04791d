#pragma once
// Turns SDL's mouse, touch and key events into eng::Input events: the mouse or the first
// finger is the one pointer, in pixels from the bottom-left of the drawing area; keys get
// the engine's names. Runs of mouse moves are folded into the last one, since the game
// reads the pointer once per frame.
#include "platform/scene/Math.h"

#include <SDL.h>

#include <optional>
#include <set>
#include <string>

namespace eng {

class InputTranslator {
public:
    // Window size in SDL's coordinates and the drawable size in pixels (they differ on
    // high-density displays).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void Handle(const SDL_Event& event);
    // Sends a folded move that is still waiting; call after the last event of a frame.
    void Flush();
    // Releases the pointer and every held key (the window lost focus, so their "up"
    // events would never come).
    void ReleaseAll();

    // "Left", "A", "7", "F11", ...; empty for keys the game has no name for.
    static std::string KeyName(SDL_Keycode key);
    Vec2 FromWindow(int x, int y) const;
    Vec2 FromTouch(float x, float y) const;

private:
    void Down(Vec2 at);
    void Up(Vec2 at);
    void Key(const std::string& name, bool down);

    int windowWidth = 1, windowHeight = 1, pixelWidth = 1, pixelHeight = 1;
    std::optional<Vec2> pendingMove;
    bool pointerDown = false;
    bool mouseOwnsPointer = false;
    std::optional<SDL_FingerID> finger;
    std::set<std::string> keysHeld;
};

}  // namespace eng
