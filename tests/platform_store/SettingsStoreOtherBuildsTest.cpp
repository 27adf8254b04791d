#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform_store/StoreTestSupport.h"

// Stores written by other builds of the game. An older build wrote the same format with fewer
// keys; a newer one may add keys, kinds and tables, or change the format number when it
// changes the layout. Nothing another build saved is lost or changed by this one.
namespace {

using eng::LogCapture;
using eng::LogLevel;
using eng::SettingsStore;
using store_test::EntriesStartingWith;
using store_test::HasBytes;
using store_test::ReadBytes;

class SettingsStoreOtherBuildsTest : public store_test::StoreFileTest {
protected:

  // Writes a store file as another build would, with plain SQL.
  void MakeStore(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string layout =
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
        "INSERT INTO settings VALUES ('Gold', 0, 321), ('UnlockPlaneNum', 0, 4), ('Name', 2, 'farm');";
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, (layout + sql).c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_close(db);
  }
};

TEST_F(SettingsStoreOtherBuildsTest, AStoreOfThisFormatKeepsWhatThisBuildDoesNotKnow) {
  struct Case {
    const char* what;
    const char* sql;
    const char* rows;  // every row afterwards, this build having written Gold = 400
  };
  const Case cases[] = {
      {"an older build's store, with fewer keys", "", "Gold 0 400|Name 2 'farm'|UnlockPlaneNum 0 4|"},
      {"a newer build's keys", "INSERT INTO settings VALUES ('Pets', 0, 3), ('Weather', 2, 'rain');",
       "Gold 0 400|Name 2 'farm'|Pets 0 3|UnlockPlaneNum 0 4|Weather 2 'rain'|"},
      {"a kind this build does not know", "INSERT INTO settings VALUES ('Badge', 7, x'0102');",
       "Badge 7 X'0102'|Gold 0 400|Name 2 'farm'|UnlockPlaneNum 0 4|"},
      {"a value of another type than its kind", "INSERT INTO settings VALUES ('Speed', 1, 'fast');",
       "Gold 0 400|Name 2 'farm'|Speed 1 'fast'|UnlockPlaneNum 0 4|"},
      {"a table of its own", "CREATE TABLE history (at INTEGER, what TEXT); INSERT INTO history VALUES (1, 'sold');",
       "Gold 0 400|Name 2 'farm'|UnlockPlaneNum 0 4|at 1 'sold'|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    MakeStore(c.sql);
    {
      LogCapture capture;
      SettingsStore store;
      ASSERT_TRUE(store.Open(file));
      EXPECT_EQ(store.GetInt("Gold", 0), 321);
      EXPECT_EQ(store.GetInt("UnlockPlaneNum", 0), 4);
      EXPECT_EQ(store.GetString("Name", ""), "farm");
      // Keys this build never wrote give its defaults, whatever another build put there.
      EXPECT_EQ(store.GetInt("BoxIndex", 0), 0);
      EXPECT_EQ(store.GetInt("Badge", 5), 5);
      EXPECT_EQ(store.GetFloat("Speed", 1.5f), 1.5f);
      store.SetInt("Gold", 400);
      for (const auto& line : capture.Lines()) ADD_FAILURE() << line.text;
    }
    EXPECT_TRUE(EntriesStartingWith(dir, "settings.db.broken").empty());

    // What this build did not write is still there as the other build wrote it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    std::string rows;
    const auto collect = [](void* out, int columns, char** values, char**) {
      auto& text = *static_cast<std::string*>(out);
      for (int i = 0; i < columns; ++i) text += std::string(i > 0 ? " " : "") + (values[i] ? values[i] : "NULL");
      text += "|";
      return 0;
    };
    const std::string sql = std::string("SELECT key, kind, quote(value) FROM settings ORDER BY key") +
                            (std::string(c.sql).find("history") != std::string::npos
                                 ? "; SELECT 'at', at, quote(what) FROM history"
                                 : "");
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), collect, &rows, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(SettingsStoreOtherBuildsTest, AStoreOfANewerFormatIsLeftExactlyAsItIs) {
  struct Case {
    const char* what;
    const char* sql;
  };
  const Case cases[] = {
      {"a newer format, same layout", "PRAGMA user_version = 1;"},
      {"a newer format with another layout",
       "CREATE TABLE settings2 (key TEXT, value BLOB, changed INTEGER); DROP TABLE settings; PRAGMA user_version = 2;"},
      {"a newer format still in the write-ahead log", "PRAGMA journal_mode = WAL; PRAGMA user_version = 3;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    MakeStore(c.sql);
    const std::string bytes = ReadBytes(file);
    {
      LogCapture capture;
      SettingsStore store;
      EXPECT_FALSE(store.Open(file));
      EXPECT_FALSE(store.IsOpen());
      // The game plays on in memory; one error line names the file and why it is left alone.
      store.SetInt("Gold", 5);
      EXPECT_EQ(store.GetInt("Gold", 0), 5);
      ASSERT_EQ(capture.Lines().size(), 1u);
      EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
      const std::string& line = capture.Lines()[0].text;
      EXPECT_NE(line.find('"' + file.string() + '"'), std::string::npos) << line;
      EXPECT_NE(line.find("newer build"), std::string::npos) << line;
      EXPECT_NE(line.find("kept in memory only"), std::string::npos) << line;
    }
    EXPECT_TRUE(HasBytes(file, bytes));
    EXPECT_TRUE(EntriesStartingWith(dir, "settings.db.broken").empty());
  }
}

}  // namespace
