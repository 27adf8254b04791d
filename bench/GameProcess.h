#pragma once
// For the whole-game benchmarks: the game binary run as a child process, timed by the wall
// clock, with its output, its exit code and its peak memory; and a store with the whole farm
// bought, made by the game itself (the autoplayer buys it with gold set into a fresh store).
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace gameprocess {

struct Run {
    int exitCode = -1;
    double seconds = 0;           // wall time from start to exit
    double firstLineSeconds = 0;  // wall time from start to the first line on stdout
    long peakKilobytes = 0;       // peak resident memory
    std::string out;

    // The first stdout line holding `key`, or null.
    nlohmann::json Line(const std::string& key) const {
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.contains(key)) return j[key];
        }
        return nullptr;
    }
};

// Runs the game with `args` (stderr dropped) and waits for it.
inline Run Game(const std::vector<std::string>& args) {
    int pipeFds[2];
    Run run;
    if (pipe(pipeFds) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(pipeFds[0]);
        std::vector<char*> argv{const_cast<char*>(FISHFARM_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(FISHFARM_BINARY, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    char buffer[4096];
    bool firstLine = false;
    for (;;) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.out.append(buffer, static_cast<std::size_t>(n));
        if (!firstLine && run.out.find('\n') != std::string::npos) {
            run.firstLineSeconds = since();
            firstLine = true;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    run.seconds = since();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

// A fresh data folder in which the autoplayer has bought the whole farm; none when it did not.
inline std::optional<std::filesystem::path> WholeFarmStore(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path script = dir / "gold.txt";
    std::ofstream(script) << "store set int Gold 40000\n";
    const std::filesystem::path data = dir / "data";
    if (Game({"--headless", "--data-dir", data.string(), "--script", script.string()}).exitCode != 0) return std::nullopt;
    const Run bought = Game({"--headless", "--bot", "--dt", "0.1", "--seed", "1", "--data-dir", data.string()});
    if (bought.exitCode != 0 || bought.Line("botSummary").value("result", "") != "farm bought") return std::nullopt;
    return data;
}

}  // namespace gameprocess
