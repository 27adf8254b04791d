#pragma once
// What a store file would hold if the game were killed just before each of its writes. The
// game's store is opened on a file; before every write the file is read through a connection
// of its own, which sees only what has been committed, exactly what a kill at that moment
// leaves behind. A step that must be atomic then shows the file either as it was before the
// step or as it is after it, at every one of its writes.
//
// The test program links SQLite (find_package(SQLite3), SQLite::SQLite3) to read the file.
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// Every key the file holds, with its value as text.
using StoreRows = std::map<std::string, std::string>;

inline StoreRows CommittedRows(const std::filesystem::path& file) {
    StoreRows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot read " << file << ": " << (db ? sqlite3_errmsg(db) : "no connection");
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            rows[key ? key : ""] = value ? value : "";
        }
    } else {
        ADD_FAILURE() << "cannot read the settings of " << file << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// The rows of these keys only (a key the file lacks reads as "-").
inline StoreRows Only(const StoreRows& rows, const std::vector<std::string>& keys) {
    StoreRows some;
    for (const std::string& key : keys) {
        const auto it = rows.find(key);
        some[key] = it == rows.end() ? "-" : it->second;
    }
    return some;
}

// While it lives, the game's store works on a file of its own, "settings.db" in a fresh
// temporary folder named after `name` and the process; afterwards the store works in memory
// again and the folder is gone.
class MainStoreFile {
public:
    explicit MainStoreFile(const std::string& name)
        : dir(std::filesystem::temp_directory_path() / ("fishfarm-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        opened = eng::SettingsStore::Main().Open(File());
    }
    ~MainStoreFile() {
        eng::SettingsStore::Main().Close();
        std::filesystem::remove_all(dir);
    }
    MainStoreFile(const MainStoreFile&) = delete;
    MainStoreFile& operator=(const MainStoreFile&) = delete;

    std::filesystem::path File() const { return dir / "settings.db"; }
    bool Opened() const { return opened; }

private:
    std::filesystem::path dir;
    bool opened = false;
};

// While it lives, notes before every write of the main store the key about to be written and
// what the file holds at that moment.
class StoreWrites {
public:
    struct Write {
        std::string key;
        StoreRows committed;  // the file as a kill just before this write leaves it
    };

    explicit StoreWrites(std::filesystem::path storeFile) : file(std::move(storeFile)) {
        eng::SettingsStore::Main().SetBeforeWriteHook(
            [this](std::string_view key) { writes.push_back({std::string(key), CommittedRows(file)}); });
    }
    ~StoreWrites() { eng::SettingsStore::Main().SetBeforeWriteHook({}); }
    StoreWrites(const StoreWrites&) = delete;
    StoreWrites& operator=(const StoreWrites&) = delete;

    std::vector<Write> writes;

private:
    std::filesystem::path file;
};

}  // namespace test_support
