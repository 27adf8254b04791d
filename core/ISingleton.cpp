#include "core/ISingleton.h"

#include <vector>

namespace {
// How to free each singleton alive, oldest first.
std::vector<void (*)()>& Live() {
    static std::vector<void (*)()> live;
    return live;
}
std::vector<std::function<void()>>& Tables() {
    static std::vector<std::function<void()>> tables;
    return tables;
}
}  // namespace

void ISingleton::Made(void (*free)()) { Live().push_back(free); }

bool ISingleton::ClearedOnReset(std::function<void()> clear) {
    Tables().push_back(std::move(clear));
    return true;
}

void ISingleton::ResetAll() {
    // Newest first, as at the end of the program: a singleton may still use an older one
    // while it goes.
    std::vector<void (*)()>& live = Live();
    while (!live.empty()) {
        void (*free)() = live.back();
        live.pop_back();
        free();
    }
    for (const auto& clear : Tables()) clear();
}
