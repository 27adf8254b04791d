/*
 * Chooses the default data folder from the environment and holds an flock on a data folder through
 * an open descriptor, so the lock lasts as long as that descriptor stays open.
 */
#include "platform/base/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

namespace eng {

DataDirLock::DataDirLock(const std::filesystem::path& folder) {
  // The lock belongs to the open file, so without O_CLOEXEC a program started by exec would
  // inherit it and could keep the folder locked after this object is gone.
  fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    state = State::Held;
    return;
  }
  state = errno == EWOULDBLOCK ? State::InUse : State::Unavailable;
  reason = errno == EWOULDBLOCK ? "another game holds it" : std::strerror(errno);
  // Close comes last because it may change errno, which both lines above read.
  close(fd);
  fd = -1;
}

DataDirLock::~DataDirLock() {
  if (fd >= 0) close(fd);
}

}  // namespace eng
