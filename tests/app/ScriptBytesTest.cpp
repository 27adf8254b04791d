// Scripts are outside input: whatever bytes a line holds, every line the driver prints is
// JSON, and a bad command ends the run with an error line, never with a crash.
#include "app/ScenarioDriver.h"
#include "platform/scene/Engine.h"
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* what;
    std::string script;
    int exitCode;
    std::string expected;  // a fragment of the last line printed, as JSON text
};

std::vector<nlohmann::json> PrintedLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        if (nlohmann::json::accept(line)) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(ScriptBytes, BytesThatAreNotUtf8StillGiveJsonLines) {
    eng::Engine engine;  // the store is the engine's
    const std::string bad = "\x9d\xff\xfe";
    const Case cases[] = {
        {"an unknown command", bad + "fly\n", 2, "unknown command: \xef\xbf\xbd"},
        {"an argument of a known command", "store get " + bad + "\nfly\n", 2, "unknown command: fly"},
        {"a text stored and printed back", "store set text Name a" + bad + "b\n", 0, "a\xef\xbf\xbd"},
        {"a usage error", "wait " + bad + "\n", 2, "usage: wait SECONDS"},
    };
    eng::SettingsStore::Main().DeleteAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        ScenarioDriver driver(out);
        driver.LoadText(c.script);
        for (int frame = 0; frame < 10 && driver.BeforeFrame(); ++frame) {
        }
        EXPECT_EQ(driver.ExitCode(), c.exitCode);
        const auto lines = PrintedLines(out.str());
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().dump().find(c.expected), std::string::npos) << lines.back().dump();
    }
    // The store keeps the bytes as they came; only the printed copy is mended.
    EXPECT_EQ(eng::SettingsStore::Main().GetString("Name", ""), "a" + bad + "b");
}

}  // namespace
