/*
 * Checks how the default data folder is derived from XDG_DATA_HOME and HOME by running a table of
 * value pairs through eng::DefaultDataDir. Each row sets or clears both variables through guards
 * that undo the change at the end of the loop body, so no row sees the values of another.
 */
#include "platform/base/DataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
  ScopedEnv(const char* variable, const char* value) : name(variable) {
    // The old value is copied because a later setenv may invalidate the pointer from getenv. An
    // empty optional means the variable was unset, which the destructor keeps apart from set but
    // empty.
    if (const char* old = std::getenv(name)) saved = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  const char* name;
  std::optional<std::string> saved;
};

TEST(DataDirTest, FollowsXdgThenHomeThenTheWorkingFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/fish", "/data/xdg/fishfarm"},
      {nullptr, "/home/fish", "/home/fish/.local/share/fishfarm"},
      {"", "/home/fish", "/home/fish/.local/share/fishfarm"},
      {"relative/xdg", "/home/fish", "/home/fish/.local/share/fishfarm"},  // relative values are invalid
      {nullptr, nullptr, "./fishfarm-data"},
      {nullptr, "", "./fishfarm-data"},
      {"/xdg only", nullptr, "/xdg only/fishfarm"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(eng::DefaultDataDir(), std::filesystem::path(c.expected))
        << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
