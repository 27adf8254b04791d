#pragma once
// The scenario driver: plays a script of commands against the running game, one command a
// line ("#" starts a comment), and prints one JSON object a line for every query. A command
// that waits ("wait S", "frames N") hands control back to the frame loop until it is over.
#include "platform/base/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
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

    // How a command acts on the game: through the input (or not at all: queries, waits), which
    // a recording keeps anyway; or directly (the store, the camera), so a recording keeps the
    // command line itself to run it again.
    enum class Reach : std::int32_t { Input = 0, Direct = 1 };

    explicit ScenarioDriver(std::ostream& out);

    bool LoadFile(const std::filesystem::path& file, std::string& error);
    void LoadText(const std::string& text);
    // Reads the commands from `in` one at a time, only when the script needs the next one, so
    // a program can read the answers to one command before it sends the next. While it waits
    // for a command no frame passes; the script ends at the end of the input.
    void ReadFrom(std::istream& in);
    void AddCommand(const std::string& name, Handler handler, Reach reach = Reach::Input);
    // Called with every command line that acted on the game directly, once it has run.
    void SetDirectObserver(std::function<void(const std::string& line)> observer);
    // Runs one command line now (a replay's direct commands); false with the message when it fails.
    bool RunNow(const std::string& line, std::string& error);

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
    // Runs the line's command; false with the message when it fails. `reach`, when given, says
    // how the command that ran acts on the game.
    bool Execute(const std::string& line, std::string& error, Reach* reach);
    void Fail(const std::string& message);
    bool Waiting() const;
    // The next command line, from the loaded text first, then from the input.
    bool NextLine(std::string& line);

    std::ostream& out;
    std::vector<std::string> lines;
    std::istream* input = nullptr;
    std::size_t next = 0;
    std::size_t lineNumber = 0;  // of the command running now, from 1
    struct Command {
        Handler handler;
        Reach reach = Reach::Input;
    };
    std::map<std::string, Command> commands;
    std::function<void(const std::string& line)> directObserver;
    eng::LogCapture capture;
    double waitUntil = -1;
    long long framesLeft = 0;
    int exitCode = 0;
    bool failed = false;
};
