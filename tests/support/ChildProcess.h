#pragma once
// Tests that run the code in forked child processes and kill them: waiting for a child, a
// guard that leaves none running when an assertion ends the test early, and ints over a pipe.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// The child's wait status.
inline int WaitFor(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Kills a child the test did not wait for (a failed assertion), so none is left running.
class ChildGuard {
public:
    explicit ChildGuard(pid_t child) : pid(child) {}
    ~ChildGuard() {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;

private:
    pid_t pid;
};

// One int over a pipe; a child that cannot talk exits at once.
inline void SendInt(int fd, int value) {
    if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) _exit(90);
}
inline bool ReceiveInt(int fd, int& value) { return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value); }

}  // namespace test_support
