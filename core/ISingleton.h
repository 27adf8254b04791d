#pragma once
// Marks the plain singletons as one family, so the family can start over.
//
// The game's singletons live for the whole run. Tests want a fresh game for every case in one
// process: ResetAll frees every singleton made so far and empties every static table that
// registered with ClearedOnReset, so the next Instance() makes a new singleton whose Init fills
// its tables again. The game itself never calls it.
#include <functional>

class ISingleton {
public:
    virtual ~ISingleton() = default;

    // Frees the singletons newest first (one made while they go is freed too), then empties
    // the registered tables. Call it with no engine alive: the singletons' views refer to it.
    static void ResetAll();
    // Registers how ResetAll empties a static table (the fish prices, the joystick's input).
    // Returns true, so a constant at namespace scope registers once as the program starts.
    static bool ClearedOnReset(std::function<void()> clear);

protected:
    // Singleton<T> reports each instance it makes with the function that frees it.
    static void Made(void (*free)());
};
