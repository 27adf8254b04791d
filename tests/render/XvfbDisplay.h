#pragma once
// A virtual X display of the test's own: starts Xvfb on the first free display number (the
// server picks it and reports it back), points DISPLAY at it and asks Mesa for its software
// renderer, so drawing tests need no real screen or GPU. Stops the server when it ends.
#include <string>
#include <sys/types.h>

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
