/*
 * Passes the game's reads and writes on to the one main settings store, adding a few rules of its
 * own. Flags are kept as ints, unlock records are checked for range on reading, and the store's
 * trouble state becomes a line for the player. A Batch object brackets the writes made during its
 * lifetime.
 */
#include "core/save/LocalSave.h"

#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"

#include <string>

namespace {
eng::SettingsStore& Store() { return eng::SettingsStore::Main(); }
}  // namespace

int LocalSave::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void LocalSave::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float LocalSave::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void LocalSave::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
std::string LocalSave::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void LocalSave::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
// The default travels as 1 or 0 too, so a missing key gives it back, while a stored 2 reads as
// false even with a default of true.
bool LocalSave::GetBool(std::string_view key, bool defaultValue) { return Store().GetInt(key, defaultValue ? 1 : 0) == 1; }
void LocalSave::SetBool(std::string_view key, bool value) { Store().SetInt(key, value ? 1 : 0); }
bool LocalSave::HasKey(std::string_view key) { return Store().HasKey(key); }

int LocalSave::GetRecord(std::string_view key) {
    const int value = Store().GetInt(key, 0);
    // Nothing is written back, so a stored 3 reads as 0 with an error line on every call until it
    // is overwritten.
    if (value >= -1 && value <= 1) return value;
    eng::Log::Error("LocalSave: the stored \"" + std::string(key) + "\" holds " + std::to_string(value) +
                    ", which is no unlock record (1, 0 or -1); reading 0, so the level decides");
    return 0;
}
void LocalSave::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void LocalSave::DeleteAll() { Store().DeleteAll(); }

std::string LocalSave::NotSavingNotice() {
    using Trouble = eng::SettingsStore::Trouble;
    switch (Store().SaveTrouble()) {
        case Trouble::InUse: return "Progress is not being saved: another game has this farm open";  // or a program
        case Trouble::ReadOnly: return "Progress is not being saved: the save cannot be written";
        case Trouble::Unavailable: return "Progress is not being saved: no save could be made";
        case Trouble::WritesFailing: return "Progress is not being saved: the disk is full or busy";
        case Trouble::None:
        case Trouble::InMemory: break;  // InMemory: a run that never asked for a file
    }
    return "";
}

LocalSave::Batch::Batch() { Store().BeginBatch(); }
// Runs on early returns and exceptions too, committing what was written so far. The Batch needs a
// name: an unnamed temporary would commit at the end of its own statement.
LocalSave::Batch::~Batch() { Store().CommitBatch(); }
