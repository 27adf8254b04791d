#pragma once
// The scenario driver: plays a script of commands against the running game, one command a
// line ("#" starts a comment), and prints one JSON object a line for every query. A command
// that waits ("wait S", "frames N") hands control back to the frame loop until it is over.
#include "platform/base/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class ScenarioDriver {
public:
    using Args = std::vector<std::string>;
    // A handler reads its arguments and either prints (Print) or fails (throws CommandError).
    using Handler = std::function<void(const Args&)>;

    struct CommandError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    explicit ScenarioDriver(std::ostream& out);

    bool LoadFile(const std::filesystem::path& file, std::string& error);
    void LoadText(const std::string& text);
    void AddCommand(const std::string& name, Handler handler);

    // Runs commands until one waits; false once the script has ended (or failed).
    bool BeforeFrame();
    // 0, or 2 after a command that failed.
    int ExitCode() const { return exitCode; }
    void Print(const nlohmann::json& object);

    // Waiting, for commands that take time.
    void WaitSeconds(double seconds);
    void WaitFrames(long long frames);

private:
    void Run(const std::string& line);
    void Fail(const std::string& message);
    bool Waiting() const;

    std::ostream& out;
    std::vector<std::string> lines;
    std::size_t next = 0;
    std::size_t current = 0;
    std::map<std::string, Handler> commands;
    eng::LogCapture capture;
    double waitUntil = -1;
    long long framesLeft = 0;
    int exitCode = 0;
    bool failed = false;
};
