#include "app/SaveStartup.h"

#include "platform/scene/Engine.h"
#include "platform/store/SettingsStore.h"

#include <csignal>

namespace {
// Late in the frame's last phase, after everything that writes.
constexpr int RETRY_HOOK_ORDER = 1000;
}  // namespace

SaveStartup::SaveStartup(const std::filesystem::path& dataDir) {
    // A file that may grow no more (a size limit) fails its write like a full disk, instead
    // of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::filesystem::path file = dataDir / "settings.db";
    lock.emplace(dataDir);
    if (lock->GetState() == eng::DataDirLock::State::InUse) {
        eng::SettingsStore::Main().OpenCopy(
            file, "Settings store: the data folder \"" + dataDir.string() + "\" is in use by another game");
        return;
    }
    // A folder that cannot be locked (missing, not a folder) is the store's to report.
    eng::SettingsStore::Main().Open(file, eng::SettingsStore::Sync::Normal, eng::SettingsStore::Sharing::Exclusive);
}

void SaveStartup::RetryEachFrame(eng::Engine& engine) {
    engine.AddHook(eng::FramePhase::Destroy, [] { eng::SettingsStore::Main().RetryWaitingWrites(); }, RETRY_HOOK_ORDER);
}
