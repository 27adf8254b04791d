/*
 * Plays a script against the game, one command a line. BeforeFrame is the pump: it takes lines
 * from the loaded text and then from the stream, and runs them until one sets a wait, the script
 * ends or a command fails. Each line goes through Execute, which finds the handler by its first
 * word and turns exceptions into an error text. The first failing script line is printed with its
 * number, sets exit code 2 and stops the script for good. Direct commands are also passed to the
 * observer once they have succeeded.
 */
#include "app/ScenarioDriver.h"

#include "platform/base/Numbers.h"
#include "platform/scene/Time.h"
#include "platform/store/SettingsStore.h"

#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

namespace {

// Splits at any run of whitespace; there is no quoting, so a handler sees a phrase as several
// arguments.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

const char* LevelName(eng::LogLevel level) {
    switch (level) {
        case eng::LogLevel::Info: return "info";
        case eng::LogLevel::Warning: return "warning";
        case eng::LogLevel::Error: return "error";
    }
    return "info";
}

// A stored key with its kind and value, as the store holds it.
nlohmann::json StoreEntry(const std::string& key) {
    const eng::SettingsStore& store = eng::SettingsStore::Main();
    nlohmann::json entry{{"key", key}};
    const auto kind = store.KindOf(key);
    // A key the store does not hold gives just "key" and "exists": false, without kind or value.
    entry["exists"] = kind.has_value();
    if (!kind) return entry;
    switch (*kind) {
        case eng::SettingsStore::Kind::Int:
            entry["kind"] = "int";
            entry["value"] = store.GetInt(key, 0);
            break;
        case eng::SettingsStore::Kind::Float:
            entry["kind"] = "float";
            entry["value"] = store.GetFloat(key, 0.0f);
            break;
        case eng::SettingsStore::Kind::Text:
            entry["kind"] = "text";
            entry["value"] = store.GetString(key, "");
            break;
    }
    return entry;
}

}  // namespace

// The handlers capture `this`, so the driver must stay where it was built, and `output` must
// outlive it.
ScenarioDriver::ScenarioDriver(std::ostream& output) : out(output) {
    AddCommand("wait", [this](const Args& a) {
        // A wrong number of arguments becomes an empty value, so it shares the usage error with a
        // bad number.
        const auto s = a.size() == 1 ? eng::ParseDouble(a[0]) : std::nullopt;
        if (!s || *s < 0) throw CommandError("usage: wait SECONDS");
        WaitSeconds(*s);
    });
    AddCommand("frames", [this](const Args& a) {
        const auto n = a.size() == 1 ? eng::ParseInt(a[0]) : std::nullopt;
        if (!n || *n < 0) throw CommandError("usage: frames N");
        WaitFrames(*n);
    });
    // Reach belongs to the whole command, so `store get` counts as direct just like `store set`.
    AddCommand("store", [this](const Args& a) {
        eng::SettingsStore& store = eng::SettingsStore::Main();
        if (a.size() == 2 && a[0] == "get") {
            Print({{"store", StoreEntry(a[1])}});
            return;
        }
        if (a.size() >= 4 && a[0] == "set") {
            const std::string& kind = a[1];
            const std::string& key = a[2];
            std::string value = a[3];
            // The words are joined again with single spaces, so a text typed as "a   b" is stored
            // as "a b".
            for (std::size_t i = 4; i < a.size(); ++i) value += " " + a[i];
            if (kind == "int") {
                auto n = eng::ParseInt(value);
                if (!n) throw CommandError("store set int: \"" + value + "\" is not an integer");
                store.SetInt(key, *n);
            } else if (kind == "float") {
                auto f = eng::ParseFloat(value);
                if (!f) throw CommandError("store set float: \"" + value + "\" is not a number");
                store.SetFloat(key, *f);
            } else if (kind == "text") {
                store.SetString(key, value);
            } else {
                throw CommandError("store set: kind must be int, float or text");
            }
            // Answers with what the store now holds, read back, not with the text that was given.
            Print({{"store", StoreEntry(key)}});
            return;
        }
        throw CommandError("usage: store get KEY | store set int|float|text KEY VALUE");
    }, Reach::Direct);
    AddCommand("log", [this](const Args& a) {
        if (!a.empty()) throw CommandError("usage: log");
        nlohmann::json taken = nlohmann::json::array();
        for (const eng::LogLine& l : capture.TakeLines()) taken.push_back({{"level", LevelName(l.level)}, {"text", l.text}});
        Print({{"log", taken}});
    });
}

bool ScenarioDriver::LoadFile(const std::filesystem::path& file, std::string& error) {
    // A folder opens like a file but reads as nothing, which would pass for an empty script.
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(file, ec)) in.open(file);
    std::ostringstream text;
    if (in.is_open()) text << in.rdbuf();
    // An empty file passes: copying nothing sets the fail flag on `text`, not on `in`, so it loads
    // as a script without lines.
    if (!in.is_open() || in.bad()) {
        error = "cannot read script " + file.string();
        return false;
    }
    LoadText(text.str());
    return true;
}

// Adds to the lines already loaded and leaves `next` alone, so several texts run one after
// another.
void ScenarioDriver::LoadText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
}

// Only the address is kept, so the stream must live as long as the script runs.
void ScenarioDriver::ReadFrom(std::istream& in) { input = &in; }

bool ScenarioDriver::NextLine(std::string& line) {
    if (next < lines.size()) {
        line = lines[next++];
    } else if (!input || !std::getline(*input, line)) {
        return false;
    }
    ++lineNumber;
    return true;
}

// Adding a name again replaces its earlier handler and reach.
void ScenarioDriver::AddCommand(const std::string& name, Handler handler, Reach reach) {
    commands[name] = Command{std::move(handler), reach};
}

void ScenarioDriver::SetDirectObserver(std::function<void(const std::string& line)> observer) {
    directObserver = std::move(observer);
}

// Bypasses Run, so the observer is not called and a failure neither stops the script nor changes
// the exit code.
bool ScenarioDriver::RunNow(const std::string& line, std::string& error) { return Execute(line, error, nullptr); }

// Bytes of a script or the store that are not UTF-8 are printed as U+FFFD: the line still goes out.
void ScenarioDriver::Print(const nlohmann::json& object) {
    // Flushed after each object, so a program that waits for the answer before sending its next
    // command gets it.
    out << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

void ScenarioDriver::WaitSeconds(double seconds) { waitUntil = eng::Time::TimeSinceStart() + seconds; }
void ScenarioDriver::WaitFrames(long long frames) { framesLeft = frames; }

bool ScenarioDriver::Waiting() const {
    // A negative `waitUntil` means no deadline. The small allowance absorbs rounding in the clock:
    // 0.9999999999 counts as having reached 1.0 instead of costing another frame.
    return framesLeft > 0 || (waitUntil >= 0 && eng::Time::TimeSinceStart() + 1e-9 < waitUntil);
}

void ScenarioDriver::Fail(const std::string& message) {
    Print({{"error", message}, {"line", lineNumber}});
    exitCode = 2;
    failed = true;
}

bool ScenarioDriver::Execute(const std::string& raw, std::string& error, Reach* reach) {
    std::string line = raw;
    // The "#" counts anywhere in the line, even inside a value: `store set text k a#b` stores "a".
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    Args words = Words(line);
    if (words.empty()) return true;
    const std::string name = words.front();
    words.erase(words.begin());
    auto it = commands.find(name);
    if (it == commands.end()) {
        error = "unknown command: " + name;
        return false;
    }
    try {
        // Anything derived from std::exception fails the command, not just CommandError.
        it->second.handler(words);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Set only after a command has run. For a blank line the caller's Input stays, so the observer
    // is not called.
    if (reach) *reach = it->second.reach;
    return true;
}

void ScenarioDriver::Run(const std::string& raw) {
    std::string error;
    Reach reach = Reach::Input;
    if (!Execute(raw, error, &reach)) {
        Fail(error);
        return;
    }
    // The comment is cut off before the line is handed on; without a "#", find gives npos and
    // substr keeps the whole line.
    if (reach == Reach::Direct && directObserver) directObserver(raw.substr(0, raw.find('#')));
}

bool ScenarioDriver::BeforeFrame() {
    if (failed) return false;
    // Each call that returns true lets one frame pass.
    if (framesLeft > 0) {
        --framesLeft;
        return true;
    }
    if (Waiting()) return true;
    // The deadline has passed; clearing it keeps it out of the checks below.
    waitUntil = -1;
    std::string line;
    while (NextLine(line)) {
        Run(line);
        if (failed) return false;
        // The frame about to run is already the first of the wait: `frames 3` leaves 2 here, and
        // the next two calls use those up, making three frames. `frames 0` falls through to the
        // next line in the same frame.
        if (framesLeft > 0) {
            --framesLeft;
            return true;
        }
        if (Waiting()) return true;
    }
    // No lines are left, so the script is over and the exit code stays 0.
    return false;
}
