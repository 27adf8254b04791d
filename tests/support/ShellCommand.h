#pragma once
// Tests that run a shell command (the game binary, a packaging tool) and read what it prints.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace test_support {

struct CommandRun {
    int exitCode = -1;  // -1 when it did not exit by itself
    std::string out;    // its standard output (redirect stderr in the command to keep it)
};

inline CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The lines of `out` that are JSON objects, parsed.
inline std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> objects;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') objects.push_back(nlohmann::json::parse(line));
    return objects;
}

}  // namespace test_support
