#pragma once
// Takes the data folder for this game and opens its save: one game per folder. A second game
// on a folder that another one holds plays from a copy of the save in memory and never writes
// the file. Also makes the store try its waiting writes once a frame.
#include "platform/base/DataDir.h"

#include <filesystem>
#include <optional>

namespace eng {
class Engine;
}

class SaveStartup {
public:
    // Locks `dataDir` and opens "settings.db" in it (or a copy, when another game holds it).
    explicit SaveStartup(const std::filesystem::path& dataDir);
    // The store's waiting writes are tried again at the end of every frame of `engine`.
    static void RetryEachFrame(eng::Engine& engine);

private:
    std::optional<eng::DataDirLock> lock;
};
