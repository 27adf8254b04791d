/*
 * Puts damaged, foreign, locked or unreachable things where the settings file should be and checks
 * what opening a store does with them. Broken content is moved aside under a time-stamped name and
 * a fresh store takes its place; another program's database or a locked file stays put and the
 * store works in memory. OpenExpectingRecovery carries the checks common to the first outcome and
 * returns the new name, which the tests use to compare the saved bytes. Tests of the second
 * outcome expect Open to fail while reads and writes go on working.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"
#include "tests/platform_store/StoreTestSupport.h"

// Broken or unusable store files: the bytes are kept under a new name, never lost, and the
// game carries on with a fresh store.
namespace {

using eng::LogCapture;
using eng::LogLevel;
using eng::SettingsStore;
using store_test::EntriesStartingWith;
using store_test::HasBytes;
using store_test::ReadBytes;
using store_test::WriteBytes;

// The same seed gives the same bytes on every run and platform, so a failing case can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 bytes(seed);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(bytes() & 0xff);
  return text;
}

class SettingsStoreRecoveryTest : public store_test::StoreFileTest {
protected:

  // Opens the store over whatever is at `file` and checks that it is fresh and works, that
  // exactly one error line names the file and where it went, and returns that new name.
  std::filesystem::path OpenExpectingRecovery(SettingsStore& store) {
    // Names present before the open are set apart, so files left by earlier rounds are not
    // mistaken for the one moved now.
    const auto before = EntriesStartingWith(dir, "settings.db.broken-");
    LogCapture capture;
    EXPECT_TRUE(store.Open(file));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.File(), file);
    EXPECT_FALSE(store.HasKey("Gold"));
    // CompanionFilesMoveWithItAndAreNotReusedByTheFreshStore reads this 3 back after reopening, so
    // the value must stay in step with it.
    store.SetInt("Gold", 3);
    EXPECT_EQ(store.GetInt("Gold", 0), 3);

    std::vector<std::string> added;
    for (const auto& name : EntriesStartingWith(dir, "settings.db.broken-")) {
      // Companions moved along with the main file carry its new name plus a suffix. They are
      // skipped, since one recovery must add exactly one main name.
      if (std::find(before.begin(), before.end(), name) == before.end() && !name.ends_with("-wal") &&
          !name.ends_with("-shm") && !name.ends_with("-journal")) {
        added.push_back(name);
      }
    }
    EXPECT_EQ(added.size(), 1u);
    // An empty path tells the caller that no single new name was found. The fatal ASSERT macros
    // cannot be used in a function that returns a value, so callers assert on the result instead.
    if (added.size() != 1) return {};
    // Eight digits of date, six of time, and a number at the end when that name was already taken.
    EXPECT_TRUE(std::regex_match(added[0], std::regex(R"(settings\.db\.broken-\d{8}-\d{6}(-\d+)?)"))) << added[0];
    const std::filesystem::path aside = dir / added[0];

    std::vector<std::string> errors;
    for (const auto& line : capture.Lines()) {
      if (line.level == LogLevel::Error) errors.push_back(line.text);
    }
    EXPECT_EQ(errors.size(), 1u);
    if (!errors.empty()) {
      EXPECT_NE(errors[0].find('"' + file.string() + '"'), std::string::npos) << errors[0];
      // The log line has to give both paths in quotes, so a player or maintainer can find the old
      // file.
      EXPECT_NE(errors[0].find('"' + aside.string() + '"'), std::string::npos) << errors[0];
    }
    return aside;
  }

  // A real store file with many keys, closed so that everything is in the main file.
  void MakeStore(const std::filesystem::path& path, int keys) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(path));
    for (int i = 0; i < keys; ++i) store.SetInt("key" + std::to_string(i), i);
    store.Close();
  }
};

TEST_F(SettingsStoreRecoveryTest, GarbageFilesAreMovedAsideWithTheirBytes) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The lengths matter: 100 bytes is the size of an SQLite header, and the explicit 16 keeps the
  // zero byte that ends the SQLite signature. That last case passes a check of the signature and
  // fails on what follows.
  const Case cases[] = {
      {"random bytes", RandomBytes(4096, 1)},
      {"a settings text file", "Gold=100\nLEVEL=1\nFishpond_1=1\n"},
      {"a few bytes", "hi"},
      {"a header-sized run of random bytes", RandomBytes(100, 2)},
      {"a fake header and garbage", std::string("SQLite format 3\0", 16) + RandomBytes(5000, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file, c.bytes);
    SettingsStore store;
    const auto aside = OpenExpectingRecovery(store);
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(HasBytes(aside, c.bytes));
    store.Close();
    // Both files go, so the next case starts with an empty place and its own bytes.
    std::filesystem::remove(aside);
    std::filesystem::remove(file);
  }
}

TEST_F(SettingsStoreRecoveryTest, ADamagedDatabaseIsMovedAside) {
  MakeStore(file, 400);
  std::string bytes = ReadBytes(file);
  // Ensures that the bytes overwritten next lie inside the file, with at least one more 4096-byte
  // page in front of its end.
  ASSERT_GT(bytes.size(), 3u * 4096u);
  // Overwrites bytes 8392 to 8691, inside the third 4096-byte page. The header stays intact, so
  // the damage shows only when the content is examined.
  for (std::size_t i = 2 * 4096 + 200; i < 2 * 4096 + 500; ++i) bytes[i] = 'Z';
  WriteBytes(file, bytes);

  SettingsStore store;
  const auto aside = OpenExpectingRecovery(store);
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(HasBytes(aside, bytes));
}

// Another program's database is sound, only not ours: it is left exactly as it is, like a
// newer build's store, and the game plays in memory.
TEST_F(SettingsStoreRecoveryTest, AnotherProgramsDatabaseIsLeftAlone) {
  // One has a settings table with other columns, the other has no settings table at all. Both are
  // valid SQLite files, so being readable is not enough to be taken as a settings store.
  const char* const databases[] = {
      "CREATE TABLE settings (name TEXT, data BLOB); INSERT INTO settings VALUES ('Gold', x'01')",
      "CREATE TABLE photos (id INTEGER PRIMARY KEY, data BLOB); INSERT INTO photos VALUES (1, x'02')",
  };
  for (const char* sql : databases) {
    SCOPED_TRACE(sql);
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Read after the connection is closed, when the file has its final content to compare against.
    const std::string bytes = ReadBytes(file);

    LogCapture capture;
    SettingsStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(capture.Contains("belongs to another program"));
    EXPECT_TRUE(capture.Contains(file.string()));
    store.SetInt("Gold", 4);
    EXPECT_EQ(store.GetInt("Gold", 0), 4);
    store.Close();
    EXPECT_TRUE(HasBytes(file, bytes));
    EXPECT_TRUE(EntriesStartingWith(dir, "settings.db.broken").empty());
  }
}

TEST_F(SettingsStoreRecoveryTest, AFolderInPlaceOfTheFileIsMovedAside) {
  std::filesystem::create_directory(file);
  // A file inside shows that the folder is moved with its content and not emptied or replaced.
  WriteBytes(file / "inside.txt", "keep me");
  SettingsStore store;
  const auto aside = OpenExpectingRecovery(store);
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(ReadBytes(aside / "inside.txt"), "keep me");
}

TEST_F(SettingsStoreRecoveryTest, CompanionFilesMoveWithItAndAreNotReusedByTheFreshStore) {
  const std::string garbage = RandomBytes(8192, 4);
  const std::string log = RandomBytes(20000, 5);
  const std::string shm = RandomBytes(32768, 6);
  WriteBytes(file, garbage);
  // SQLite pairs a log with its database by name, so a log left here would be offered to the fresh
  // store created under the same name.
  WriteBytes(dir / "settings.db-wal", log);
  WriteBytes(dir / "settings.db-shm", shm);

  SettingsStore store;
  const auto aside = OpenExpectingRecovery(store);
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(HasBytes(aside, garbage));
  // The suffix is added to the new name, which keeps the moved files paired in the same way.
  EXPECT_TRUE(HasBytes(aside.string() + "-wal", log));
  EXPECT_TRUE(HasBytes(aside.string() + "-shm", shm));
  // The fresh store may have a log of its own by now, so the check is that the content differs,
  // not that the file is gone.
  EXPECT_NE(ReadBytes(dir / "settings.db-wal"), log);
  store.Close();
  SettingsStore again;
  LogCapture capture;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetInt("Gold", 0), 3);
  // A silent second open shows that the recovered store needs no further repair.
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SettingsStoreRecoveryTest, EachBrokenFileGetsItsOwnNameAndNoneIsOverwritten) {
  // Names the next few seconds would give are taken already, so a clash cannot be missed.
  std::vector<std::pair<std::filesystem::path, std::string>> taken;
  const std::time_t now = std::time(nullptr);
  for (int second = 0; second < 3; ++second) {
    const std::time_t when = now + second;
    std::tm local{};
    // Local time, as the names given by the store are expected to clash with these.
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const auto path = dir / ("settings.db.broken-" + std::string(stamp));
    taken.emplace_back(path, "older broken store " + std::to_string(second));
    WriteBytes(path, taken.back().second);
  }

  std::vector<std::pair<std::filesystem::path, std::string>> moved;
  // Rounds this quick usually fall into the same second, so the moved files compete with each
  // other for a name as well as with the ones prepared above.
  for (int round = 0; round < 3; ++round) {
    const std::string bytes = "not a database, round " + std::to_string(round);
    WriteBytes(file, bytes);
    SettingsStore store;
    const auto aside = OpenExpectingRecovery(store);
    ASSERT_FALSE(aside.empty());
    moved.emplace_back(aside, bytes);
  }
  for (const auto& [path, bytes] : taken) EXPECT_EQ(ReadBytes(path), bytes) << path;
  for (const auto& [path, bytes] : moved) EXPECT_EQ(ReadBytes(path), bytes) << path;
  // Three prepared files and three moved ones make six, which also rules out stray companion files
  // under these names.
  EXPECT_EQ(EntriesStartingWith(dir, "settings.db.broken-").size(), taken.size() + moved.size());
}

TEST_F(SettingsStoreRecoveryTest, AnUnusableFolderLeavesTheStoreWorkingInMemory) {
  WriteBytes(dir / "plain-file", "x");
  // A regular file stands where a folder is needed, so the path can be neither created nor opened.
  const auto impossible = dir / "plain-file" / "settings.db";
  LogCapture capture;
  SettingsStore store;
  EXPECT_FALSE(store.Open(impossible));
  EXPECT_FALSE(store.IsOpen());
  // File() names a file only while one is open, so a failed open leaves it empty.
  EXPECT_TRUE(store.File().empty());
  const std::size_t error = capture.IndexOf(impossible.string());
  ASSERT_NE(error, LogCapture::npos);
  EXPECT_EQ(capture.Lines()[error].level, LogLevel::Error);
  store.SetInt("Gold", 8);
  EXPECT_EQ(store.GetInt("Gold", 0), 8);
  EXPECT_EQ(ReadBytes(dir / "plain-file"), "x");
}

TEST_F(SettingsStoreRecoveryTest, AFileLockedByAnotherProgramIsLeftAlone) {
  // A store in the older rollback-journal mode, held with an exclusive lock.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                         "WITHOUT ROWID; INSERT INTO settings VALUES ('Gold', 0, 77)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // In rollback-journal mode an exclusive lock keeps readers out too, so the store cannot even
  // look at the content to judge it.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  {
    LogCapture capture;
    SettingsStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(capture.Contains(file.string()));
    // Being locked says nothing about damage, so the file must not be renamed under its owner.
    EXPECT_TRUE(EntriesStartingWith(dir, "settings.db.broken").empty());
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(holder);

  SettingsStore store;
  ASSERT_TRUE(store.Open(file));
  // With the lock gone the same file opens normally and still has the other connection's value.
  EXPECT_EQ(store.GetInt("Gold", 0), 77);
}

TEST_F(SettingsStoreRecoveryTest, AnEmptyFileIsAFreshStoreNotABrokenOne) {
  // SQLite treats a file of zero bytes as an empty database, so nothing is there to be kept aside.
  WriteBytes(file, "");
  LogCapture capture;
  SettingsStore store;
  ASSERT_TRUE(store.Open(file));
  EXPECT_TRUE(EntriesStartingWith(dir, "settings.db.broken").empty());
  EXPECT_FALSE(capture.Contains("moved it aside"));
  store.SetInt("Gold", 1);
  EXPECT_EQ(store.GetInt("Gold", 0), 1);
}

}  // namespace
