#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The game's key-value settings store: every key holds one 32-bit int, one 32-bit float or
// one text, kept in one SQLite file (WAL journal, synchronous=NORMAL). Each Set is its own
// transaction and is in the file's write-ahead log when it returns, so a killed process
// loses no write that returned. Reads go to the file every time (no cache), so another
// process's writes are seen at once.
//
// The file is never waited on for more than a few milliseconds. A write or batch that cannot
// reach it (another program holds its write lock, the disk is full) waits in memory, whole,
// and so does every later write, to keep their order; RetryWaitingWrites, called once a
// frame, tries them again as one transaction, so a killed game keeps either all of them or
// none. Reads see the waiting values. A failed commit for want of room first shrinks the
// write-ahead log to nothing and tries once more.
//
// Kinds: writing a key with another kind replaces it. A reader of the wrong kind gets its
// default (an int key read with GetFloat gives the float default, and so on), like an
// absent key; HasKey still says true.
//
// Keys are any UTF-8 text and are only ever bound as SQL parameters. Failures never throw:
// a failed read logs an error and gives the default; a failed write logs an error naming
// the key and SQLite's message.
//
// Main thread only; not copyable.
class SettingsStore {
public:
  enum class Kind : std::int32_t { Int = 0, Float = 1, Text = 2 };
  // How hard a commit holds on: Normal survives a crashed or killed game, Full a power loss
  // too (a disk flush with every commit).
  enum class Sync : std::int32_t { Normal = 0, Full = 1 };
  // Shared: other connections and processes may read and write the file too (each
  // transaction then takes and drops the file's locks). Exclusive: this store holds the file
  // from Open to Close, nobody else can read or write it, and a transaction costs no lock
  // calls at all; the game's own save is opened so.
  enum class Sharing : std::int32_t { Shared = 0, Exclusive = 1 };
  // Why progress is not reaching a file, for the player.
  // InMemory: never opened (tests, tools); Unavailable: the file could not be used at all.
  enum class Trouble : std::int32_t {
    None = 0, InMemory = 1, Unavailable = 2, ReadOnly = 3, InUse = 4, WritesFailing = 5
  };

  // A store that works in memory until Open is called.
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens (or creates) the store file and its folders. A file that is not a database or
  // fails the integrity check is moved aside as "<name>.broken-<YYYYMMDD-HHMMSS>[-N]" (kept,
  // never deleted, with its -wal and -shm files), an error line names the file and the new
  // name, and a fresh store is created in its place.
  // Returns false (and logs an error) when no file store can be made: the folder cannot be
  // created, the disk is full, the file is locked by another process, the file belongs to
  // another program (a database without our table) or a newer build of the game wrote it in
  // a store format this build does not know. Such a file is left untouched, never moved, and
  // the store works in memory. A file that can be read but not written (read-only, or in a
  // read-only folder) is left untouched too, and what it holds is copied into memory.
  // Keys written in memory before Open are dropped (with a warning): the file wins.
  // The path is always handed to SQLite as a file name (made absolute), never as an address.
  bool Open(const std::filesystem::path& file, Sync sync = Sync::Normal, Sharing sharing = Sharing::Shared);
  // Copies what the file holds into the in-memory store without ever writing the file (the
  // folder belongs to another game, say); logs `why` and that progress is not saved. False
  // when the file could not be read (the store is then empty).
  bool OpenCopy(const std::filesystem::path& file, std::string_view why);
  // Closes the file; the store works in memory again (empty) afterwards.
  void Close();
  // True while a file is open (false while working in memory).
  bool IsOpen() const;
  // None while every write reaches the file; otherwise why progress is not being saved.
  Trouble SaveTrouble() const;

  // Tries the writes that wait for the file again (at most once a frame; after a failure the
  // next try comes a few frames later). Nothing happens inside a batch.
  void RetryWaitingWrites();
  // How many keys wait for the file.
  std::size_t WaitingWrites() const { return waiting.size() + (waitingDeleteAll ? 1 : 0); }

  int GetInt(std::string_view key, int defaultValue) const;
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float defaultValue) const;
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  // The kind the key holds, or none when it was never written.
  std::optional<Kind> KindOf(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Every key the store holds, in byte order (a recording notes the whole store).
  std::vector<std::string> Keys() const;

  // The open file; empty while working in memory.
  const std::filesystem::path& File() const;

  // Writes between BeginBatch and the matching CommitBatch go into the file as one SQLite
  // transaction: a process killed before the commit leaves none of them, one killed after
  // leaves all of them. Batches nest; only the outermost commits. Reads inside a batch see
  // its writes. Closing or reopening the store commits an open batch first. Prefer the
  // StoreBatch scope below, which cannot forget the commit.
  void BeginBatch();
  void CommitBatch();
  bool InBatch() const { return batchDepth > 0; }

  // Called with the key just before each SetInt, SetFloat, SetString and DeleteKey goes to
  // the store (empty: nothing is called). Tests look at the file there, between the writes
  // of one step, to see what a process killed at that moment would leave.
  void SetBeforeWriteHook(std::function<void(std::string_view key)> hook) { beforeWrite = std::move(hook); }

  // The engine's store, the one the game uses (opened by the program at start-up in the data
  // directory as "settings.db"). Works in memory until Open is called; a fresh engine has a
  // fresh store, and the engine closes it when it goes.
  static SettingsStore& Main();

private:

  // Why a file could not be used: broken files are moved aside, the rest are left alone.
  enum class OpenFailure : std::int32_t { None = 0, Broken = 1, Unavailable = 2 };

  // Looks at an existing file without changing it: None when it is a sound store (or
  // absent), Broken when it must be moved aside, Unavailable when it must be left alone.
  static OpenFailure InspectFile(const std::filesystem::path& path, std::string& reason);
  OpenFailure OpenDatabase(const std::string& name, bool inMemory, std::string& reason);
  void CloseDatabase();
  void OpenMemory();
  bool Usable() const;
  // Leaves a row of `kind` for `key` on the select statement and returns true, else
  // returns false. The caller resets the statement either way.
  bool FindRow(std::string_view key, Kind kind) const;
  // Binds key and kind on the upsert statement; the caller binds the value (parameter 3)
  // and hands the result to FinishWrite, which runs the statement and reports failures.
  int BindWrite(std::string_view key, Kind kind);
  void FinishWrite(int bindResult, std::string_view key);
  void RunKeyStatement(sqlite3_stmt* statement, std::string_view key, std::string_view action);
  // Runs BEGIN IMMEDIATE / COMMIT / ROLLBACK; false (with an error line) when SQLite refuses.
  bool RunTransactionStatement(const char* sql);
  // Commits whatever batch is open, whatever its depth (before the file goes away).
  void CommitOpenBatch();
  void LogFailure(std::string_view action, std::string_view key) const;
  std::size_t KeyCount() const;

  // One write as it waits or as a batch made it: a value of a kind, or the key's removal.
  struct Write {
    Kind kind = Kind::Int;
    bool erase = false;
    int number = 0;
    float real = 0;
    std::string text;
  };
  using WaitingMap = std::map<std::string, Write, std::less<>>;

  void Put(std::string_view key, Write write);
  int Apply(std::string_view key, const Write& write);
  const Write* FindWaiting(std::string_view key) const;
  bool Deferring() const { return batchDeferred || !waiting.empty() || waitingDeleteAll; }
  void Wait(std::string_view key, Write write);
  // The batch could not reach the file: its writes so far join the waiting ones.
  void DeferOpenBatch(std::string reason);
  // Names the keys that now wait (each once) and why.
  void ReportWaiting(const std::vector<std::string>& keys, const std::string& reason);
  // Runs the waiting writes (or the open batch's writes) in one transaction: true when it
  // committed. A failure for want of room truncates the write-ahead log and tries once more.
  bool CommitInOne(bool fromBatch, std::string& reason);
  bool TruncateLog();
  // Counts the writes that reach the file (and kills the process before the one a test asks for).
  void BeforeFileWrite();
  // After a commit reached the file: now and then copies pages only the log holds into it.
  void AfterFileCommit(bool force);
  bool LoadCopy(const std::filesystem::path& path, std::string& reason);

  sqlite3* db = nullptr;
  int batchDepth = 0;
  bool batchBegun = false;     // the outermost BEGIN succeeded, so a COMMIT is owed
  bool batchDeferred = false;  // the open batch waits in memory with the writes before it
  std::string batchFailure;    // why the open batch could not reach the file ("" if it joined a queue)
  std::vector<std::pair<std::string, Write>> batchWrites;  // the open batch's writes, in order
  WaitingMap waiting;
  bool waitingDeleteAll = false;  // a DeleteAll waits, before every waiting write
  std::set<std::string, std::less<>> reportedKeys;
  bool openBusy = false;      // the last OpenDatabase failed because another program held the file
  bool logCutBefore = false;  // the log was cut back for room once this run (said once)
  int retryDelayFrames = 0;
  int framesToRetry = 0;
  Trouble trouble = Trouble::InMemory;
  Sync sync = Sync::Normal;
  Sharing sharing = Sharing::Shared;
  long long fileWrites = 0;
  int commitsSinceGrowthCheck = 0;
  long long checkpointedPages = 0;  // pages the file itself holds since the last checkpoint
  long long killBeforeWrite = 0;  // a test's kill point, from FISHFARM_STORE_KILL_BEFORE_WRITE
  sqlite3_stmt* beginStatement = nullptr;
  sqlite3_stmt* commitStatement = nullptr;
  sqlite3_stmt* selectStatement = nullptr;
  sqlite3_stmt* upsertStatement = nullptr;
  sqlite3_stmt* hasStatement = nullptr;
  sqlite3_stmt* deleteStatement = nullptr;
  sqlite3_stmt* deleteAllStatement = nullptr;
  sqlite3_stmt* countStatement = nullptr;
  std::filesystem::path file;
  std::function<void(std::string_view key)> beforeWrite;
};

// One batch of store writes for the lifetime of the scope: several values that change
// together (a catch, a sale, a merge) reach the file all at once or not at all.
//   { eng::StoreBatch batch; store.SetInt("A", 1); store.SetInt("B", 2); }  // one commit
class StoreBatch {
public:
  explicit StoreBatch(SettingsStore& target = SettingsStore::Main()) : store(target) { store.BeginBatch(); }
  ~StoreBatch() { store.CommitBatch(); }
  StoreBatch(const StoreBatch&) = delete;
  StoreBatch& operator=(const StoreBatch&) = delete;

private:
  SettingsStore& store;
};

}  // namespace eng
