#pragma once
// The game's analytics facade. For now TrackCustomEvent only writes the event to the log;
// the level-start report, the event hooks and the providers come with the analytics work.
#include <string_view>

class SDKBundle {
public:
    static constexpr const char* Version = "1.0.4";

    // A named event without properties, type or provider list ("UnlockCount5").
    static void TrackCustomEvent(std::string_view eventName);
};
