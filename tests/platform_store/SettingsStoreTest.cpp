/*
 * Exercises the settings store on a real file: typed values and defaults, reopening, deletion,
 * batches, and writes that the file refuses for a while. The fixture opens one store in a
 * temporary folder, and Reopen separates what was saved from what was merely held in memory. Plain
 * SQLite connections play the other program, either holding the write lock or reading what has
 * been committed. The blocked-write tests follow one path: the write fails and is logged, the
 * store goes on answering with the new value, and RetryWaitingWrites brings it to the file once
 * the lock is gone.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "tests/platform_store/StoreTestSupport.h"

namespace {

using eng::LogCapture;
using eng::LogLevel;
using eng::SettingsStore;

class SettingsStoreTest : public store_test::TempDirTest {
protected:
  void SetUp() override {
    // The base class comes first, because the file path is built from the folder it provides.
    TempDirTest::SetUp();
    file = dir / "settings.db";
    ASSERT_TRUE(store.Open(file));
  }
  void TearDown() override {
    // The store lets go of its file before the base class cleans up the folder.
    store.Close();
    TempDirTest::TearDown();
  }
  // Closes and opens the same file again, as a restart of the game would.
  void Reopen() {
    store.Close();
    ASSERT_TRUE(store.Open(file));
  }

  std::filesystem::path file;
  SettingsStore store;
};

TEST_F(SettingsStoreTest, AbsentKeysGiveTheReadersDefault) {
  EXPECT_EQ(store.GetInt("Gold", 0), 0);
  // The default is the caller's and not a fixed zero, so two readers of one absent key may get
  // different answers.
  EXPECT_EQ(store.GetInt("LEVEL", 1), 1);
  EXPECT_EQ(store.GetFloat("OrvoBundle_HighScore", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("LastSignedTime", "never"), "never");
  EXPECT_FALSE(store.HasKey("Gold"));
  EXPECT_TRUE(store.IsOpen());
  EXPECT_EQ(store.File(), file);
}

TEST_F(SettingsStoreTest, ValuesSurviveAReopenExactly) {
  const std::vector<int> ints = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  // Negative zero, the smallest denormal and infinity are values that a conversion through text or
  // a narrow range check would spoil.
  const std::vector<float> floats = {0.1f, -0.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::infinity(), -123.456f};
  // The explicit length 3 keeps the zero byte inside the text; without it the string would end
  // after "a".
  const std::vector<std::string> texts = {"", "2024-05-01", "金币 ' \" ; --", std::string("a\0b", 3),
                                          std::string(100000, 'x')};
  for (std::size_t i = 0; i < ints.size(); ++i) store.SetInt("int" + std::to_string(i), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) store.SetFloat("float" + std::to_string(i), floats[i]);
  for (std::size_t i = 0; i < texts.size(); ++i) store.SetString("text" + std::to_string(i), texts[i]);
  // Kept out of the list because NaN is unequal to itself and would fail the comparison in the
  // loop.
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  Reopen();

  // The fallback 7 is not among the written values, so a lost key cannot pass for a stored one.
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.GetInt("int" + std::to_string(i), 7), ints[i]);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    const float back = store.GetFloat("float" + std::to_string(i), 7.0f);
    EXPECT_EQ(back, floats[i]);
    // -0.0f equals 0.0f in a comparison, so the sign has to be checked separately.
    EXPECT_EQ(std::signbit(back), std::signbit(floats[i]));
  }
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(store.GetString("text" + std::to_string(i), "?"), texts[i]);
  EXPECT_TRUE(std::isnan(store.GetFloat("nan", 7.0f)));
}

TEST_F(SettingsStoreTest, WritingAnotherKindReplacesTheKey) {
  store.SetInt("k", 5);
  store.SetFloat("k", 1.25f);
  EXPECT_EQ(store.GetFloat("k", 0.0f), 1.25f);
  // The key now holds a float, so the integer 5 is gone rather than kept beside it.
  EXPECT_EQ(store.GetInt("k", -1), -1);
  store.SetString("k", "five");
  EXPECT_EQ(store.GetString("k", ""), "five");
  EXPECT_EQ(store.GetFloat("k", -1.0f), -1.0f);
  store.SetInt("k", 6);
  // After the reopen the kind comes from the file, which shows that the last write replaced both
  // value and kind there.
  Reopen();
  EXPECT_EQ(store.GetInt("k", 0), 6);
  EXPECT_EQ(store.GetString("k", "none"), "none");
}

TEST_F(SettingsStoreTest, KindOfTellsWhatAKeyHolds) {
  EXPECT_FALSE(store.KindOf("k").has_value());
  // Zero and empty text are used throughout, so a stored value that looks like nothing must still
  // count as present.
  store.SetInt("k", 0);
  EXPECT_EQ(store.KindOf("k"), SettingsStore::Kind::Int);
  store.SetFloat("k", 0.0f);
  EXPECT_EQ(store.KindOf("k"), SettingsStore::Kind::Float);
  store.SetString("k", "");
  Reopen();
  EXPECT_EQ(store.KindOf("k"), SettingsStore::Kind::Text);
  store.DeleteKey("k");
  EXPECT_FALSE(store.KindOf("k").has_value());
}

TEST_F(SettingsStoreTest, AReaderOfTheWrongKindGetsItsDefault) {
  store.SetInt("int", 3);
  store.SetFloat("float", 3.75f);
  store.SetString("text", "3");
  // No conversion takes place: 3.75 read as an integer gives -1 and not 3, and the text "3" gives
  // -1 as well.
  EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
  EXPECT_EQ(store.GetString("int", "d"), "d");
  EXPECT_EQ(store.GetInt("float", -1), -1);
  EXPECT_EQ(store.GetString("float", "d"), "d");
  EXPECT_EQ(store.GetInt("text", -1), -1);
  EXPECT_EQ(store.GetFloat("text", -1.0f), -1.0f);
  // A read of the wrong kind leaves the key in place.
  for (const char* key : {"int", "float", "text"}) EXPECT_TRUE(store.HasKey(key)) << key;
}

TEST_F(SettingsStoreTest, DeleteKeyAndDeleteAllRemoveWhatTheySay) {
  store.SetInt("Fish1", 3);
  store.SetInt("Fish2", 4);
  store.SetString("OrvoBundle_Level", "1");
  store.DeleteKey("Fish1");
  // Deleting an absent key does nothing and disturbs no other key.
  store.DeleteKey("never written");
  EXPECT_FALSE(store.HasKey("Fish1"));
  EXPECT_EQ(store.GetInt("Fish1", -1), -1);
  EXPECT_TRUE(store.HasKey("Fish2"));
  // Shows that the deletion reached the file and was not just a change in memory.
  Reopen();
  EXPECT_FALSE(store.HasKey("Fish1"));
  EXPECT_EQ(store.GetInt("Fish2", 0), 4);

  store.DeleteAll();
  for (const char* key : {"Fish1", "Fish2", "OrvoBundle_Level"}) EXPECT_FALSE(store.HasKey(key)) << key;
  store.SetInt("Gold", 9);  // still writable after DeleteAll
  Reopen();
  EXPECT_FALSE(store.HasKey("Fish2"));
  EXPECT_EQ(store.GetInt("Gold", 0), 9);
}

TEST_F(SettingsStoreTest, AwkwardKeysAreJustKeys) {
  // These contain SQL fragments, wildcards, names of SQL parameters, an empty key and a zero byte.
  // "a", "A" and the three-byte key starting with "a" must stay three keys, so neither letter case
  // nor the zero byte may merge them.
  const std::vector<std::string> keys = {
      "'; DROP TABLE settings; --", "x'); DELETE FROM settings; --", "\"quoted\"", "it's", "semi;colon",
      "金币", "GoldPlane价格_1", "", " ", "trailing ", "new\nline", "%_*?", "?1", ":key", "@key", "$key",
      std::string("a\0b", 3), "a", "A", std::string(5000, 'k')};
  // A bystander with an odd value: if the text of a key were run as SQL, this row would change or
  // vanish.
  store.SetInt("canary", -99);
  // Values start at 1, so none equals the fallback 0 used when reading back.
  for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 1);
  Reopen();
  EXPECT_EQ(store.GetInt("canary", 0), -99);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_TRUE(store.HasKey(keys[i])) << i;
    EXPECT_EQ(store.GetInt(keys[i], 0), static_cast<int>(i) + 1) << i;
  }
  store.DeleteKey("'; DROP TABLE settings; --");
  EXPECT_FALSE(store.HasKey("'; DROP TABLE settings; --"));
  // The second key in the list has index 1 and so the value 2. It must survive the deletion of the
  // first.
  EXPECT_EQ(store.GetInt("x'); DELETE FROM settings; --", 0), 2);
  EXPECT_EQ(store.GetInt("canary", 0), -99);
}

TEST_F(SettingsStoreTest, TheFileUsesAWriteAheadLog) {
  store.SetInt("Gold", 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "settings.db-wal"));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // Write-ahead logging is recorded in the database file, so a separate connection reports it too.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// Reads the store file from outside, as another program would.
int ReadFromOutside(const std::filesystem::path& file, const char* key, int fallback) {
  // A missing key and a file that cannot be opened both give the fallback, so callers pass a value
  // they never store. Each call uses a new connection and therefore sees the latest commit.
  sqlite3* db = nullptr;
  int value = fallback;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int(statement, 0);
    }
    // Also reached when preparing failed; the statement is then null, which SQLite accepts here.
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}

TEST_F(SettingsStoreTest, AWriteBlockedByAnotherWriterWaitsAndLandsWhenTheLockIsGone) {
  store.SetInt("Gold", 10);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Takes the write lock without writing anything. With a write-ahead log readers are not blocked,
  // so ReadFromOutside goes on working while the store's writes fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    LogCapture capture;
    store.SetInt("Gold", 11);
    const std::size_t index = capture.IndexOf("\"Gold\"");
    ASSERT_NE(index, LogCapture::npos);
    EXPECT_EQ(capture.Lines()[index].level, LogLevel::Error);
    EXPECT_NE(capture.Lines()[index].text.find("database is locked"), std::string::npos)
        << capture.Lines()[index].text;
    EXPECT_NE(capture.Lines()[index].text.find(file.string()), std::string::npos);
  }
  // The trouble stays on record after the log line, so the game can ask about it later.
  EXPECT_EQ(store.SaveTrouble(), SettingsStore::Trouble::WritesFailing);
  EXPECT_EQ(store.GetInt("Gold", 0), 11);  // the game reads what it wrote
  // The file still has the old 10: the store's own view and the file differ until a retry
  // succeeds.
  EXPECT_EQ(ReadFromOutside(file, "Gold", -1), 10);
  // Tries while the lock is held change nothing, however many frames pass.
  for (int frame = 0; frame < 100; ++frame) store.RetryWaitingWrites();
  EXPECT_EQ(ReadFromOutside(file, "Gold", -1), 10);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // The next tries reach the file, within the longest wait between two tries.
  for (int frame = 0; frame < 33 && store.WaitingWrites() > 0; ++frame) store.RetryWaitingWrites();
  EXPECT_EQ(store.WaitingWrites(), 0u);
  // The trouble clears by itself once nothing is waiting any more.
  EXPECT_EQ(store.SaveTrouble(), SettingsStore::Trouble::None);
  EXPECT_EQ(ReadFromOutside(file, "Gold", -1), 11);
  LogCapture capture;
  store.SetInt("Gold", 12);
  // An ordinary write is silent and direct again, with no trace of the earlier failure.
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(ReadFromOutside(file, "Gold", -1), 12);
}

TEST_F(SettingsStoreTest, CloseFallsBackToAnEmptyMemoryStoreAndReopenSeesTheFile) {
  store.SetInt("Gold", 5);
  store.Close();
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(store.File().empty());
  EXPECT_FALSE(store.HasKey("Gold"));
  // Without a file the store still takes writes, but they last no longer than the memory store.
  store.SetInt("scratch", 1);
  EXPECT_EQ(store.GetInt("scratch", 0), 1);

  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(store.GetInt("Gold", 0), 5);
  // Opening a file does not carry over what was written in memory.
  EXPECT_FALSE(store.HasKey("scratch"));

  // Opening another file switches to it.
  const auto other = dir / "other" / "settings.db";
  ASSERT_TRUE(store.Open(other));
  EXPECT_EQ(store.File(), other);
  EXPECT_FALSE(store.HasKey("Gold"));
}

TEST(SettingsStoreMainTest, WorksInMemoryUntilOpenedAndTheFileWins) {
  eng::Engine engine;  // the main store is the engine's: a fresh engine has a fresh one
  std::string pattern = (std::filesystem::temp_directory_path() / "fishfarm-main-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why it gets the string's own buffer
  // and the path is taken from the string afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  {
    // The inner scope ends the seeding store before the main one opens the same file.
    SettingsStore seed;
    ASSERT_TRUE(seed.Open(dir / "settings.db"));
    seed.SetInt("Gold", 40);
  }

  SettingsStore& main = SettingsStore::Main();
  EXPECT_EQ(&main, &SettingsStore::Main());
  EXPECT_FALSE(main.IsOpen());
  // Creates a conflict on purpose: 0 in memory against 40 in the file.
  main.SetInt("Gold", 0);
  EXPECT_EQ(main.GetInt("Gold", -1), 0);

  LogCapture capture;
  ASSERT_TRUE(main.Open(dir / "settings.db"));
  EXPECT_EQ(main.GetInt("Gold", -1), 40);
  // Memory values lost to the file are reported as a warning, since the file winning is the
  // expected outcome and not an error.
  const std::size_t warning = capture.IndexOf("dropped");
  ASSERT_NE(warning, LogCapture::npos);
  EXPECT_EQ(capture.Lines()[warning].level, LogLevel::Warning);
  main.Close();
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(SettingsStoreTest, ABatchReachesOtherReadersOnlyWhenTheOutermostScopeEnds) {
  // A second store on the same file sees committed data only, so it shows the moment when the
  // batch takes effect.
  SettingsStore other;
  ASSERT_TRUE(other.Open(file));
  {
    eng::StoreBatch outer(store);
    store.SetInt("Fish1", 6);
    EXPECT_EQ(store.GetInt("Fish1", 0), 6);  // the batch reads its own writes
    {
      eng::StoreBatch inner(store);
      store.SetInt("BoxIndex", 1);
    }
    // The end of the inner scope has closed one level; the batch stays open and uncommitted until
    // the outer one ends.
    EXPECT_TRUE(store.InBatch());
    EXPECT_FALSE(other.HasKey("Fish1"));
    EXPECT_FALSE(other.HasKey("BoxIndex"));
  }
  EXPECT_FALSE(store.InBatch());
  EXPECT_EQ(other.GetInt("Fish1", 0), 6);
  EXPECT_EQ(other.GetInt("BoxIndex", 0), 1);
}

TEST_F(SettingsStoreTest, ClosingCommitsAnOpenBatchAndAStrayCommitIsNamed) {
  // Begun without a scope object, so nothing but Close can end this batch before the file is
  // opened again.
  store.BeginBatch();
  store.SetInt("Gold", 30);
  Reopen();
  EXPECT_FALSE(store.InBatch());
  EXPECT_EQ(store.GetInt("Gold", 0), 30);

  LogCapture capture;
  // No batch is open at this point. The call must log one error and leave the store able to write.
  store.CommitBatch();
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(capture.Lines()[0].text.find("CommitBatch without a BeginBatch"), std::string::npos);
  store.SetInt("Gold", 31);  // still an ordinary write afterwards
  Reopen();
  EXPECT_EQ(store.GetInt("Gold", 0), 31);
}

}  // namespace

namespace {

// What another program sees in the file: the values of the given keys, -1 when absent.
std::vector<int> Outside(const std::filesystem::path& file, const std::vector<const char*>& keys) {
  std::vector<int> values;
  // Each key is read over its own connection. The values still belong together, because nothing
  // writes between the reads in these tests.
  for (const char* key : keys) values.push_back(ReadFromOutside(file, key, -1));
  return values;
}

TEST_F(SettingsStoreTest, ABatchThatCannotBeginWaitsWholeAndKeepsItsOrderWithLaterWrites) {
  store.SetInt("Gold", 5);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::vector<const char*> keys = {"Gold", "OwedGold"};
  const std::vector<int> before = {5, -1};
  // Gold is 7 and not 6, because the write that follows the batch replaces the batch's value while
  // both wait.
  const std::vector<int> after = {7, 3};
  {
    LogCapture capture;
    {
      // The batch cannot get the write lock, so its writes must wait together instead of being
      // tried one by one.
      eng::StoreBatch batch(store);
      store.SetInt("OwedGold", 3);
      EXPECT_EQ(Outside(file, keys), before);
      store.SetInt("Gold", 6);
      EXPECT_EQ(Outside(file, keys), before);
    }
    // One line names both keys of the batch.
    const std::size_t index = capture.IndexOf("\"OwedGold\", \"Gold\"");
    ASSERT_NE(index, LogCapture::npos);
    EXPECT_NE(capture.Lines()[index].text.find("database is locked"), std::string::npos);
  }
  store.SetInt("Gold", 7);  // after the batch, so it must not land before it
  EXPECT_EQ(store.GetInt("Gold", 0), 7);
  EXPECT_EQ(store.GetInt("OwedGold", 0), 3);
  // Three writes but two keys: the later Gold takes the place of the earlier one in the queue.
  EXPECT_EQ(store.WaitingWrites(), 2u);
  EXPECT_EQ(Outside(file, keys), before);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // Frame by frame the file holds what it held before or everything, never a part.
  for (int frame = 0; frame < 33; ++frame) {
    store.RetryWaitingWrites();
    const std::vector<int> now = Outside(file, keys);
    // States such as {7, -1} or {5, 3} would mean that one key had landed without the other, for
    // example gold paid out while the debt was not yet recorded.
    EXPECT_TRUE(now == before || now == after) << now[0] << " " << now[1];
  }
  EXPECT_EQ(Outside(file, keys), after);
}

TEST_F(SettingsStoreTest, AWriteAheadLogThatMayNotGrowIsCutBackAndTheCommitTriedAgain) {
  // Fills the database first, so that the limit below meets a store that already has content.
  for (int i = 0; i < 50; ++i) store.SetInt("Key" + std::to_string(i), i);
  Reopen();
  // Files may not grow past 64 KiB: the log fills it after some fifteen commits.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit limit = old;
  // Lowers the soft limit alone. The hard limit stays, so the process may raise the soft one again
  // afterwards.
  limit.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  LogCapture capture;
  for (int coin = 1; coin <= 500; ++coin) {
    // The scope ends with each pass, so every coin is a commit of its own and the log is filled
    // many times over. Gold and OwedGold add up to 500 in each commit.
    eng::StoreBatch batch(store);
    store.SetInt("Gold", coin);
    store.SetInt("OwedGold", 500 - coin);
  }
  // Restored before the checks, because the limit applies to the whole process and would also hit
  // whatever the test program writes next.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(capture.Contains("could not write")) << capture.Lines().front().text;
  EXPECT_EQ(store.WaitingWrites(), 0u);
  EXPECT_EQ(ReadFromOutside(file, "Gold", -1), 500);
  EXPECT_EQ(ReadFromOutside(file, "OwedGold", -1), 0);
  // 64 KiB is 65,536 bytes. All 500 commits fit below it only because the log is used again from
  // its start.
  EXPECT_LE(std::filesystem::file_size(dir / "settings.db-wal"), 64u * 1024u);
}

}  // namespace
