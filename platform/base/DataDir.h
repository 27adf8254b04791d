#pragma once

#include <filesystem>
#include <string>

namespace eng {

// Where the game keeps its files when no --data-dir is given:
// $XDG_DATA_HOME/fishfarm, else $HOME/.local/share/fishfarm, else ./fishfarm-data.
// Empty or relative values of the variables are ignored, as the XDG rules say.
std::filesystem::path DefaultDataDir();

}  // namespace eng

namespace eng {

// One game per data folder: the folder is locked (an advisory lock on the folder itself, so
// it works in a read-only folder too and needs no file of its own) for as long as this
// object lives. The system drops the lock when the process ends, however it ends.
class DataDirLock {
public:
  enum class State : int { Held = 0, InUse = 1, Unavailable = 2 };

  explicit DataDirLock(const std::filesystem::path& folder);
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  State GetState() const { return state; }
  // Why the lock is not held (for Unavailable: the system's message).
  const std::string& Reason() const { return reason; }

private:
  int fd = -1;
  State state = State::Unavailable;
  std::string reason;
};

}  // namespace eng
