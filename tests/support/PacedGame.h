#pragma once
// The game binary run headless in a child process whose output comes through a pipe one page
// long (or `pipeBytes`). Scripts that follow each state with a line longer than two pages
// (a stored text printed with "store get") keep the game inside the frame of the last state
// the test has read, writing, so a kill lands at that frame whatever the speed of the machine.
// With a longer pipe the game runs a few frames ahead and a kill lands anywhere in them.
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

class PacedGame {
public:
    // Runs `binary --headless` with these further arguments; its standard error is dropped.
    PacedGame(const std::string& binary, const std::vector<std::string>& args, int pipeBytes = 4096) {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[1], F_SETPIPE_SZ, pipeBytes);
        pageBytes = fcntl(fds[0], F_GETPIPE_SZ);
        std::vector<std::string> all{"fishfarm", "--headless"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fds[0];
    }
    ~PacedGame() {
        if (pid > 0) Kill();
        if (out >= 0) close(out);
    }
    PacedGame(const PacedGame&) = delete;
    PacedGame& operator=(const PacedGame&) = delete;

    // The bytes a pipe of one page holds here.
    static int PipePage() {
        int fds[2];
        if (pipe(fds) != 0) return 65536;
        fcntl(fds[1], F_SETPIPE_SZ, 4096);
        const int bytes = fcntl(fds[0], F_GETPIPE_SZ);
        close(fds[0]);
        close(fds[1]);
        return bytes;
    }
    int PageBytes() const { return pageBytes; }
    // The next line, or none at the end of the output.
    std::optional<std::string> Line() {
        while (true) {
            if (const auto end = buffered.find('\n'); end != std::string::npos) {
                std::string line = buffered.substr(0, end);
                buffered.erase(0, end + 1);
                return line;
            }
            // At most a page at a time, so no more of the next line is taken than a page.
            char chunk[4096];
            const ssize_t n = read(out, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffered.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // The next state line's "state" object, skipping the lines between them.
    std::optional<nlohmann::json> State() {
        while (auto line = Line()) {
            if (line->rfind("{\"state\"", 0) == 0) return nlohmann::json::parse(*line)["state"];
        }
        return std::nullopt;
    }
    // Waits for a game that ends by itself: its exit code, or -1 when a signal ended it.
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        pid = -1;
    }
    bool Killed() const { return killed; }

private:
    pid_t pid = -1;
    int out = -1;
    int pageBytes = 0;
    bool killed = false;
    std::string buffered;
};

}  // namespace test_support
