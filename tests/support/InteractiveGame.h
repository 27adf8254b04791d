#pragma once
// The headless game binary with its standard input and output on pipes (`--script -`): a test
// sends scenario commands one at a time and reads each answer before it decides the next.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace test_support {

class InteractiveGame {
public:
    explicit InteractiveGame(const std::filesystem::path& dataDir)
        : InteractiveGame(std::vector<std::string>{"--headless", "--seed", "1", "--data-dir", dataDir.string()}) {}
    // The game with these options (and `--script -`), e.g. windowed or recording.
    explicit InteractiveGame(const std::vector<std::string>& options) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        std::vector<std::string> args{FISHFARM_BINARY};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"--script", "-"});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = fork();
        if (pid == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(in[1]);
            close(out[0]);
            execv(FISHFARM_BINARY, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame = in[1];
        fromGame = out[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~InteractiveGame() {
        if (toGame >= 0) close(toGame);
        if (pid > 0) Wait();
        if (fromGame >= 0) close(fromGame);
    }
    InteractiveGame(const InteractiveGame&) = delete;
    InteractiveGame& operator=(const InteractiveGame&) = delete;

    void Send(const std::string& command) {
        const std::string line = command + "\n";
        ASSERT_EQ(write(toGame, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        sent += command + "\n";
    }
    // The next line the game prints; none when it printed nothing for a minute (a safety net
    // against a game that holds its answers back, not a measure of speed).
    std::optional<nlohmann::json> Read() {
        while (true) {
            if (const auto nl = buffer.find('\n'); nl != std::string::npos) {
                const std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return nlohmann::json::parse(line);
            }
            pollfd p{fromGame, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = read(fromGame, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    std::optional<nlohmann::json> Ask(const std::string& command) {
        Send(command);
        return Read();
    }
    // Taps the HUD's button for the action `state` offers ("Scatter", "Feed", "Catch").
    void TapOffered(const std::string& action) {
        static const std::map<std::string, std::string> buttons{{"Scatter", "yumiao"}, {"Feed", "toushi"}, {"Catch", "shouhuo"}};
        const auto button = buttons.find(action);
        ASSERT_NE(button, buttons.end()) << "the HUD offers no such action: " << action;
        Send("tap Win_BattleWindow/Root/" + button->second);
    }
    // Ends the input; the game finishes the script and exits.
    void EndInput() {
        close(toGame);
        toGame = -1;
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Sent() const { return sent; }

private:
    pid_t pid = -1;
    int toGame = -1;
    int fromGame = -1;
    std::string buffer;
    std::string sent;
};

}  // namespace test_support
