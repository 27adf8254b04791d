#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The game's key-value settings store: every key holds one 32-bit int, one 32-bit float or
// one text, kept in one SQLite file (WAL journal, synchronous=NORMAL). Each Set is its own
// transaction and is in the file's write-ahead log when it returns, so a killed process
// loses no write that returned. Reads go to the file every time (no cache), so another
// process's writes are seen at once.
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

  // A store that works in memory until Open is called.
  SettingsStore();
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens (or creates) the store file and its folders. A file that cannot be opened, is
  // not a database, fails the integrity check or holds another table layout is moved
  // aside as "<name>.broken-<YYYYMMDD-HHMMSS>[-N]" (kept, never deleted, with its -wal and
  // -shm files), an error line names the file and the new name, and a fresh store is
  // created in its place.
  // Returns false (and logs an error) when no file store can be made: the folder cannot be
  // created or written, the disk is full, the file is locked by another process, or a newer
  // build of the game wrote it in a store format this build does not know (such a file is
  // left untouched, never moved). The store then works in memory.
  // Keys written in memory before Open are dropped (with a warning): the file wins.
  bool Open(const std::filesystem::path& file);
  // Closes the file; the store works in memory again (empty) afterwards.
  void Close();
  // True while a file is open (false while working in memory).
  bool IsOpen() const;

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

  sqlite3* db = nullptr;
  int batchDepth = 0;
  bool batchBegun = false;  // the outermost BEGIN succeeded, so a COMMIT is owed
  sqlite3_stmt* selectStatement = nullptr;
  sqlite3_stmt* upsertStatement = nullptr;
  sqlite3_stmt* hasStatement = nullptr;
  sqlite3_stmt* deleteStatement = nullptr;
  sqlite3_stmt* deleteAllStatement = nullptr;
  sqlite3_stmt* countStatement = nullptr;
  std::filesystem::path file;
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
