#include "platform/base/DataDir.h"

#include <cstdlib>

namespace eng {

namespace {

// An environment variable that holds an absolute path, else an empty path.
std::filesystem::path AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "fishfarm";
  if (auto home = AbsoluteFromEnv("HOME"); !home.empty()) return home / ".local" / "share" / "fishfarm";
  return std::filesystem::path(".") / "fishfarm-data";
}

}  // namespace eng
