#pragma once
// A virtual X display of the test's own: starts Xvfb on the first free display number (the
// server picks it and reports it back), points DISPLAY at it and asks Mesa for its software
// renderer, so drawing tests need no real screen or GPU. Stops the server when it ends.
#include <string>
#include <sys/types.h>

// Windowed test runs step a fixed game time every frame, so what a shot shows follows game
// time and not how fast a busy machine draws.
inline constexpr const char* GAME_TIME = " --dt 0.0166666667";

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool Ready() const { return !name.empty(); }
    const std::string& Name() const { return name; }  // ":N"
    const std::string& Error() const { return error; }

private:
    pid_t server = -1;
    std::string name;
    std::string error;
};
