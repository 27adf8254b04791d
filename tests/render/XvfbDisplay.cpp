/*
 * Forks Xvfb, reads its display number from a pipe one byte at a time, then sets environment
 * variables that programs launched later inherit. The name is set only on success, so each failure
 * leaves it empty with the error filled in. A failed start may still leave a child, so the
 * destructor goes by the pid.
 */
#include "XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr int START_TIMEOUT_MS = 15000;
}

XvfbDisplay::XvfbDisplay() {
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    server = fork();
    if (server < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (server == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        // Quiet: the server's chatter would only clutter the test output.
        if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With this copy open, the read below would never see end of file when Xvfb dies or execlp
    // fails.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (;;) {
        if (poll(&p, 1, START_TIMEOUT_MS) <= 0) {
            error = "Xvfb did not report a display within 15 s";
            break;
        }
        char c = 0;
        const ssize_t got = read(fds[0], &c, 1);
        if (got <= 0) {
            error = "Xvfb exited before reporting a display (is the xvfb package installed?)";
            break;
        }
        if (c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (!error.empty() || number.empty()) {
        if (error.empty()) error = "Xvfb reported no display number";
        return;
    }
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

XvfbDisplay::~XvfbDisplay() {
    // After a failed pipe or fork the pid is -1, and kill with -1 would signal every process this
    // user may signal.
    if (server > 0) {
        kill(server, SIGTERM);
        int status = 0;
        waitpid(server, &status, 0);
    }
}
