#pragma once
// Every row of a store file, key to "kind value", read from outside the game.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace app_test {

inline std::map<std::string, std::string> StoreRows(const std::filesystem::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT key, kind || ' ' || quote(value) FROM settings",
            [](void* out, int, char** values, char**) {
                (*static_cast<std::map<std::string, std::string>*>(out))[values[0]] = values[1];
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace app_test
