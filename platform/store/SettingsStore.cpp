#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sqlite3.h>
#include <stdio.h>  // renameat2

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {

// A writer blocked by another program holding the file gives up after this long, and its
// writes wait in memory, rather than freezing the game's frame.
constexpr int BUSY_TIMEOUT_MS = 3;
// At exit the waiting writes get one last, longer chance.
constexpr int CLOSING_BUSY_TIMEOUT_MS = 1000;
// After a failed try the waiting writes are tried again this many frames later, doubling up
// to the last figure while the failures go on.
constexpr int FIRST_RETRY_DELAY_FRAMES = 1;
constexpr int MAX_RETRY_DELAY_FRAMES = 32;
// The write-ahead log is checkpointed after this many pages and cut back to this size, so a
// small disk holds it (SQLite's defaults let it grow to 4 MB and keep it there).
constexpr int WAL_CHECKPOINT_PAGES = 1000;
constexpr const char* JOURNAL_SIZE_LIMIT_SQL = "PRAGMA journal_size_limit=1048576";
// Every this many commits the store looks whether the database has grown pages that only the
// log holds, and if so copies them into the file while there is room: a log cut back on a
// full disk must never need the file to grow.
constexpr int GROWTH_CHECK_COMMITS = 16;
// A test names the write of the store (counted from 1 over the run) that the process is
// killed just before, as a power cut or a kill at that moment would.
constexpr const char* KILL_BEFORE_WRITE_VARIABLE = "FISHFARM_STORE_KILL_BEFORE_WRITE";

constexpr const char* SCHEMA_SQL =
    "CREATE TABLE IF NOT EXISTS settings ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* SELECT_SQL = "SELECT kind, value FROM settings WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* HAS_SQL = "SELECT 1 FROM settings WHERE key = ?1";
constexpr const char* DELETE_SQL = "DELETE FROM settings WHERE key = ?1";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM settings";
constexpr const char* COUNT_SQL = "SELECT count(*) FROM settings";
constexpr const char* BEGIN_SQL = "BEGIN IMMEDIATE";
constexpr const char* COMMIT_SQL = "COMMIT";

// Resets a statement and drops its bindings when the current call is done with it, so no
// bound key outlives the call.
class StatementReset {
public:
  explicit StatementReset(sqlite3_stmt* target) : statement(target) {}
  ~StatementReset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

private:
  sqlite3_stmt* statement;
};

int BindKey(sqlite3_stmt* statement, std::string_view key) {
  // The key lives until the statement is reset at the end of the call.
  return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string Quoted(std::string_view text) {
  std::string quoted("\"");
  quoted.append(text);
  quoted.push_back('"');
  return quoted;
}

std::string QuotedPath(const std::filesystem::path& path) { return Quoted(path.string()); }

// Runs a statement that returns one text row (the PRAGMAs); an empty result on failure.
int QueryText(sqlite3* db, const char* sql, std::string& result) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      result = text != nullptr ? text : "";
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(statement);
  return rc;
}

// Runs the integrity check; "ok" when the file is sound, else its first few findings.
int CheckIntegrity(sqlite3* db, std::string& result) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(4)", -1, &statement, nullptr);
  result.clear();
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) break;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (!result.empty()) result += "; ";
    result += text != nullptr ? text : "";
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks an existing settings table before anything writes to the file, so a database of
// another program is left exactly as it was. True when the table is ours or absent.
bool HasOurLayout(sqlite3* db, std::string& columns, int& rc) {
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &statement, nullptr);
  std::vector<std::string> names;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) break;
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    names.emplace_back(name != nullptr ? name : "");
  }
  sqlite3_finalize(statement);
  rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  for (const std::string& name : names) columns += (columns.empty() ? "" : ", ") + name;
  return names.empty() || names == std::vector<std::string>{"key", "kind", "value"};
}

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Renames without ever replacing an existing file: a broken store moved aside must not
// overwrite one moved aside before.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
  error.clear();
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    error = std::error_code(errno, std::generic_category());
    return false;
  }
#endif
  // The file system cannot do it atomically; checking first is the best left.
  if (std::filesystem::exists(to, error) || error) {
    if (!error) error = std::make_error_code(std::errc::file_exists);
    return false;
  }
  std::filesystem::rename(from, to, error);
  return !error;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result(path);
  result += std::string(suffix);
  return result;
}

// The files SQLite keeps next to a database; they belong to it and move with it.
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};

bool AnyExists(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
  for (const char* suffix : COMPANION_SUFFIXES) {
    if (std::filesystem::exists(std::filesystem::symlink_status(WithSuffix(path, suffix), error))) return true;
  }
  return false;
}

// Moves a broken store and its companion files to "<name>.broken-<stamp>[-N]".
bool MoveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& reason) {
  const std::string base = file.string() + ".broken-" + TimeStamp();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::filesystem::path candidate(attempt == 0 ? base : base + "-" + FormatInt(attempt));
    if (AnyExists(candidate)) continue;
    std::error_code error;
    if (!RenameNoReplace(file, candidate, error)) {
      if (error == std::errc::file_exists) continue;
      reason = error.message();
      return false;
    }
    aside = candidate;
    // A stale write-ahead log left in place would be replayed into the fresh store.
    for (const char* suffix : COMPANION_SUFFIXES) {
      const std::filesystem::path companion = WithSuffix(file, suffix);
      std::error_code status;
      if (!std::filesystem::exists(std::filesystem::symlink_status(companion, status))) continue;
      if (!RenameNoReplace(companion, WithSuffix(candidate, suffix), error)) {
        reason = "the file went to " + QuotedPath(candidate) + " but " + QuotedPath(companion) +
                 " could not follow: " + error.message();
        return false;
      }
    }
    return true;
  }
  reason = "no free name left for it";
  return false;
}

}  // namespace

SettingsStore::SettingsStore() { OpenMemory(); }

SettingsStore::~SettingsStore() { CloseDatabase(); }

SettingsStore& SettingsStore::Main() { return Engine::Get().Service<SettingsStore>(); }

bool SettingsStore::IsOpen() const { return !file.empty(); }

const std::filesystem::path& SettingsStore::File() const { return file; }

SettingsStore::Trouble SettingsStore::SaveTrouble() const {
  if (IsOpen() && (!waiting.empty() || waitingDeleteAll || batchDeferred)) return Trouble::WritesFailing;
  return trouble;
}

bool SettingsStore::Usable() const { return db != nullptr && upsertStatement != nullptr; }

void SettingsStore::CloseDatabase() {
  CommitOpenBatch();
  if (IsOpen() && Usable() && WaitingWrites() > 0) {
    // The last chance for what waits: a little longer than a frame may wait.
    sqlite3_busy_timeout(db, CLOSING_BUSY_TIMEOUT_MS);
    std::string reason;
    if (!CommitInOne(false, reason)) {
      std::string keys;
      for (const auto& [key, write] : waiting) keys += (keys.empty() ? "" : ", ") + Quoted(key);
      Log::Error("Settings store: " + FormatInt(static_cast<long long>(WaitingWrites())) + " write(s) never reached " +
                 QuotedPath(file) + " and are lost (" + reason + "): " + (keys.empty() ? "a DeleteAll" : keys));
    }
  }
  if (killBeforeWrite > 0 && IsOpen()) {
    Log::Info("Settings store: " + FormatInt(fileWrites) + " write(s) reached " + QuotedPath(file));
  }
  killBeforeWrite = fileWrites = 0;
  waiting.clear();
  waitingDeleteAll = false;
  reportedKeys.clear();
  batchWrites.clear();
  retryDelayFrames = framesToRetry = 0;
  for (sqlite3_stmt** statement : {&selectStatement, &upsertStatement, &hasStatement, &deleteStatement,
                                   &deleteAllStatement, &countStatement, &beginStatement, &commitStatement}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db);
  db = nullptr;
}

void SettingsStore::OpenMemory() {
  CloseDatabase();
  file.clear();
  trouble = Trouble::InMemory;
  std::string reason;
  if (OpenDatabase(":memory:", true, reason) != OpenFailure::None) {
    CloseDatabase();
    Log::Error("Settings store: cannot even make an in-memory store (" + reason + "); nothing will be kept");
  }
}

void SettingsStore::Close() { OpenMemory(); }

namespace {

// Errors that say the file itself is unusable; anything else (locked, disk full, I/O, no
// right to write) may pass, so the file is left where it is.
bool MeansBroken(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return false;
    default:
      return true;
  }
}

// Failures a smaller write-ahead log may cure: the disk is full, or the file may not grow.
bool MeansNoRoom(int rc) { return (rc & 0xff) == SQLITE_FULL || rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_TRUNCATE; }

constexpr char SQLITE_HEADER[] = "SQLite format 3";  // with its final '\0', 16 bytes
// The store format this build reads and writes. A build that changes the table layout
// raises it (PRAGMA user_version), so older builds leave its stores alone instead of
// taking them for broken.
constexpr int STORE_FORMAT = 0;

std::string NewerFormat(int format) {
  return "it is in store format " + FormatInt(format) + ", written by a newer build of the game (this build knows format " +
         FormatInt(STORE_FORMAT) + " and leaves the file exactly as it is)";
}

bool Writable(const std::filesystem::path& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// Whether the folder or an existing file forbids this process to write.
bool WriteForbidden(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (!Writable(folder)) return true;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error)) && !Writable(path);
}

// Counts the objects in the file besides our table: a database that holds only others
// belongs to another program.
int CountOtherTables(sqlite3* db, bool& hasOurs, int& rc) {
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
  int others = 0;
  hasOurs = false;
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW) break;
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (name != nullptr && std::strcmp(name, "settings") == 0)
      hasOurs = true;
    else
      ++others;
  }
  sqlite3_finalize(statement);
  rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  return others;
}

// Looks at a sound database: None when it is ours (or empty), Unavailable with a reason when
// it belongs to a newer build or another program.
int JudgeContents(sqlite3* check, std::string& reason, bool& foreign) {
  foreign = false;
  std::string format;
  int rc = QueryText(check, "PRAGMA user_version", format);
  if (rc != SQLITE_OK) return rc;
  if (const auto number = ParseInt(format); number && *number != STORE_FORMAT) {
    reason = NewerFormat(*number);
    foreign = true;
    return SQLITE_OK;
  }
  bool hasOurs = false;
  const int others = CountOtherTables(check, hasOurs, rc);
  if (rc != SQLITE_OK) return rc;
  std::string columns;
  const bool ours = HasOurLayout(check, columns, rc);
  if (rc != SQLITE_OK) return rc;
  if (!ours) {
    reason = "it belongs to another program: its settings table has other columns (" + columns +
             "); the file is left as it is";
    foreign = true;
  } else if (!hasOurs && others > 0) {
    reason = "it belongs to another program (a database without the game's settings table); the file is left as it is";
    foreign = true;
  }
  return SQLITE_OK;
}

}  // namespace

SettingsStore::OpenFailure SettingsStore::InspectFile(const std::filesystem::path& path, std::string& reason) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return OpenFailure::None;  // a new store
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) {
    reason = "it is a folder, not a file";
    return OpenFailure::Broken;
  }
  if (std::filesystem::is_regular_file(status)) {
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size == 0) return OpenFailure::None;  // SQLite's own empty database
    // Text and random bytes are told apart before SQLite opens the file, since SQLite may
    // rewrite or remove the -wal and -shm files of a file it cannot read.
    char header[sizeof SQLITE_HEADER] = {};
    std::FILE* in = std::fopen(path.c_str(), "rb");
    const std::size_t got = in != nullptr ? std::fread(header, 1, sizeof header, in) : 0;
    if (in != nullptr) std::fclose(in);
    if (in != nullptr && (got != sizeof header || std::memcmp(header, SQLITE_HEADER, sizeof header) != 0)) {
      reason = "it is not a database";
      return OpenFailure::Broken;
    }
  }

  // Checked read-only: a connection that cannot write can neither change a broken file
  // nor checkpoint or delete its write-ahead log when it closes.
  sqlite3* check = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &check, SQLITE_OPEN_READONLY, nullptr);
  auto finish = [&](int code, std::string text) {
    reason = std::move(text);
    sqlite3_close_v2(check);
    return code == SQLITE_OK ? OpenFailure::None : MeansBroken(code) ? OpenFailure::Broken : OpenFailure::Unavailable;
  };
  if (rc != SQLITE_OK) return finish(rc, check != nullptr ? sqlite3_errmsg(check) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(check, 1);
  sqlite3_busy_timeout(check, BUSY_TIMEOUT_MS);
  std::string findings;
  rc = CheckIntegrity(check, findings);
  if (rc != SQLITE_OK) return finish(rc, sqlite3_errmsg(check));
  if (findings != "ok") return finish(SQLITE_CORRUPT, "integrity check failed: " + findings);
  // A sound file of another format is a newer build's store, and one without our table
  // another program's: neither is for this build to judge, so neither is moved aside.
  bool foreign = false;
  std::string judged;
  rc = JudgeContents(check, judged, foreign);
  if (rc != SQLITE_OK) return finish(rc, sqlite3_errmsg(check));
  if (foreign) {
    sqlite3_close_v2(check);
    reason = judged;
    return OpenFailure::Unavailable;
  }
  return finish(SQLITE_OK, "");
}

SettingsStore::OpenFailure SettingsStore::OpenDatabase(const std::string& name, bool inMemory, std::string& reason) {
  openBusy = false;
  auto fail = [&](int rc, std::string text) {
    reason = std::move(text);
    openBusy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    return MeansBroken(rc) ? OpenFailure::Broken : OpenFailure::Unavailable;
  };

  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (inMemory ? SQLITE_OPEN_MEMORY : 0);
  int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if ((rc & 0xff) == SQLITE_CANTOPEN) {
      // A missing file that cannot be created means the folder is not writable.
      std::error_code error;
      const bool exists = std::filesystem::exists(std::filesystem::symlink_status(name, error));
      reason = text;
      return exists ? OpenFailure::Broken : OpenFailure::Unavailable;
    }
    return fail(rc, text);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);

  if (!inMemory) {
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    std::string mode;
    // Set before the first read, so the log's index lives in this process's memory and
    // never in a shared file; the lock is taken at once, so a busy file shows here.
    if (sharing == Sharing::Exclusive) {
      rc = QueryText(db, "PRAGMA locking_mode=EXCLUSIVE", mode);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    }
    rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (mode != "wal") {
      Log::Warning("Settings store: " + Quoted(name) + " cannot use a write-ahead log (journal mode \"" + mode +
                   "\"); writes are slower");
    }
    std::string ignored;
    rc = QueryText(db, sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", ignored);
    if (rc == SQLITE_OK) rc = QueryText(db, JOURNAL_SIZE_LIMIT_SQL, ignored);
    if (rc == SQLITE_OK) rc = sqlite3_wal_autocheckpoint(db, WAL_CHECKPOINT_PAGES);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  }

  rc = sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&selectStatement, SELECT_SQL},         {&upsertStatement, UPSERT_SQL}, {&hasStatement, HAS_SQL},
      {&deleteStatement, DELETE_SQL},         {&deleteAllStatement, DELETE_ALL_SQL},
      {&countStatement, COUNT_SQL},           {&beginStatement, BEGIN_SQL},   {&commitStatement, COMMIT_SQL}};
  for (const auto& [statement, sql] : statements) {
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  }
  return OpenFailure::None;
}

bool SettingsStore::Open(const std::filesystem::path& given, Sync wanted, Sharing wantedSharing) {
  const std::size_t memoryKeys = IsOpen() ? 0 : KeyCount();
  CloseDatabase();
  file.clear();
  sync = wanted;
  sharing = wantedSharing;

  auto fallBack = [&](const std::string& message) {
    Log::Error(message + "; settings are kept in memory only and will be lost at exit");
    OpenMemory();
    trouble = Trouble::Unavailable;
    return false;
  };

  if (given.empty()) return fallBack("Settings store: no file given");
  std::error_code error;
  // An absolute name can never read as an address ("file:..."), whatever the folder is called.
  std::filesystem::path target = std::filesystem::absolute(given, error);
  if (error) target = given;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  if (error) {
    return fallBack("Settings store: cannot create the folder " + QuotedPath(target.parent_path()) + " for " +
                    QuotedPath(target) + ": " + error.message());
  }

  std::string reason;
  if (WriteForbidden(target)) {
    std::error_code ignored;
    if (!std::filesystem::exists(std::filesystem::symlink_status(target, ignored))) {
      return fallBack("Settings store: cannot use " + QuotedPath(target) + ": its folder cannot be written");
    }
    // A save that may be read but not written is played from memory and left as it is.
    OpenMemory();
    if (!LoadCopy(target, reason)) {
      OpenMemory();
      trouble = Trouble::Unavailable;
      Log::Error("Settings store: " + QuotedPath(target) + " cannot be written and could not be read (" + reason +
                 "); the file is left as it is and settings are kept in memory only and will be lost at exit");
      return false;
    }
    trouble = Trouble::ReadOnly;
    Log::Error("Settings store: " + QuotedPath(target) +
               " cannot be written (read-only file or folder); the game plays from what it holds, the file is "
               "left as it is, and progress is kept in memory only and will be lost at exit");
    return false;
  }

  OpenFailure failure = InspectFile(target, reason);
  if (failure == OpenFailure::None) failure = OpenDatabase(target.string(), false, reason);
  if (failure == OpenFailure::Broken) {
    CloseDatabase();
    std::filesystem::path aside;
    std::string moveReason;
    if (!MoveAside(target, aside, moveReason)) {
      return fallBack("Settings store: " + QuotedPath(target) + " is unusable (" + reason +
                      ") and could not be moved aside (" + moveReason + ")");
    }
    Log::Error("Settings store: " + QuotedPath(target) + " is unusable (" + reason + "); moved it aside as " +
               QuotedPath(aside) + " and started a fresh store");
    failure = OpenDatabase(target.string(), false, reason);
  }
  if (failure != OpenFailure::None) {
    CloseDatabase();
    if (openBusy) {
      // Another program holds the file: play at once from what it holds, and never write it.
      OpenMemory();
      std::string copyReason;
      if (LoadCopy(target, copyReason)) {
        trouble = Trouble::InUse;
        Log::Error("Settings store: cannot use " + QuotedPath(target) + ": " + reason +
                   " (another program holds it); the game plays from what it holds, never writes it, and progress "
                   "is kept in memory only and will be lost at exit");
        return false;
      }
    }
    return fallBack("Settings store: cannot use " + QuotedPath(target) + ": " + reason);
  }

  file = target;
  trouble = Trouble::None;
  checkpointedPages = 0;
  AfterFileCommit(true);  // what an earlier, killed run left only in the log goes into the file
  fileWrites = 0;
  killBeforeWrite = 0;
  if (const char* kill = std::getenv(KILL_BEFORE_WRITE_VARIABLE)) killBeforeWrite = ParseInt(kill).value_or(0);
  if (memoryKeys > 0) {
    Log::Warning("Settings store: " + FormatInt(static_cast<long long>(memoryKeys)) +
                 " key(s) written before " + QuotedPath(target) + " was opened were dropped; the file's values stand");
  }
  return true;
}

bool SettingsStore::OpenCopy(const std::filesystem::path& given, std::string_view why) {
  CloseDatabase();
  OpenMemory();
  std::error_code error;
  std::filesystem::path target = std::filesystem::absolute(given, error);
  if (error) target = given;
  std::string reason;
  if (!std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
    reason = "there is no such file yet";
  } else if (InspectFile(target, reason) == OpenFailure::None && LoadCopy(target, reason)) {
    trouble = Trouble::InUse;
    Log::Error(std::string(why) + "; the game plays from what " + QuotedPath(target) +
               " holds, never writes it, and progress is kept in memory only and will be lost at exit");
    return true;
  }
  OpenMemory();
  trouble = Trouble::InUse;
  Log::Error(std::string(why) + "; " + QuotedPath(target) + " could not be read (" + reason +
             "), so the game starts empty; settings are kept in memory only and will be lost at exit");
  return false;
}

namespace {

// A database image read whole from the file, for a folder where SQLite cannot set up its
// shared-memory file. Marked as a rollback-journal image, which memory databases can read.
sqlite3* DeserializeFile(const std::filesystem::path& path, std::string& reason) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    reason = std::strerror(errno);
    return nullptr;
  }
  std::string bytes;
  char chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, got);
  std::fclose(in);
  if (bytes.size() < 100 || std::memcmp(bytes.data(), SQLITE_HEADER, sizeof SQLITE_HEADER) != 0) {
    reason = "it is not a database";
    return nullptr;
  }
  bytes[18] = bytes[19] = 1;
  sqlite3* image = nullptr;
  if (sqlite3_open_v2(":memory:", &image, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK) {
    reason = "out of memory";
    sqlite3_close_v2(image);
    return nullptr;
  }
  auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (buffer == nullptr) {
    reason = "out of memory";
    sqlite3_close_v2(image);
    return nullptr;
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  const int rc = sqlite3_deserialize(image, "main", buffer, static_cast<sqlite3_int64>(bytes.size()),
                                     static_cast<sqlite3_int64>(bytes.size()),
                                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) {
    reason = sqlite3_errstr(rc);
    sqlite3_close_v2(image);
    return nullptr;
  }
  return image;
}

}  // namespace

bool SettingsStore::LoadCopy(const std::filesystem::path& path, std::string& reason) {
  sqlite3* source = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
  std::string findings;
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(source, BUSY_TIMEOUT_MS);
    rc = CheckIntegrity(source, findings);
  }
  if (rc != SQLITE_OK) {
    // A write-ahead-log store in a read-only folder without its shared-memory file (the last
    // game closed cleanly, so its log is empty): read the file's bytes instead.
    sqlite3_close_v2(source);
    source = DeserializeFile(path, reason);
    if (source == nullptr) return false;
    rc = CheckIntegrity(source, findings);
  }
  auto finish = [&](bool ok, std::string text) {
    if (!ok) reason = std::move(text);
    sqlite3_close_v2(source);
    return ok;
  };
  if (rc != SQLITE_OK) return finish(false, sqlite3_errmsg(source));
  if (findings != "ok") return finish(false, "integrity check failed: " + findings);
  bool foreign = false;
  std::string judged;
  rc = JudgeContents(source, judged, foreign);
  if (rc != SQLITE_OK) return finish(false, sqlite3_errmsg(source));
  if (foreign) return finish(false, judged);
  bool hasOurs = false;
  CountOtherTables(source, hasOurs, rc);
  if (!hasOurs) return finish(true, "");  // an empty database: nothing to copy
  // Row by row into the in-memory store, so its own table and statements stay as they are.
  sqlite3_stmt* rows = nullptr;
  rc = sqlite3_prepare_v2(source, "SELECT key, kind, value FROM settings", -1, &rows, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(rows);
    if (rc != SQLITE_ROW) break;
    StatementReset reset(upsertStatement);
    int bound = sqlite3_bind_value(upsertStatement, 1, sqlite3_column_value(rows, 0));
    if (bound == SQLITE_OK) bound = sqlite3_bind_value(upsertStatement, 2, sqlite3_column_value(rows, 1));
    if (bound == SQLITE_OK) bound = sqlite3_bind_value(upsertStatement, 3, sqlite3_column_value(rows, 2));
    if (bound != SQLITE_OK || sqlite3_step(upsertStatement) != SQLITE_DONE) {
      rc = SQLITE_NOMEM;
      break;
    }
  }
  sqlite3_finalize(rows);
  if (rc != SQLITE_DONE) return finish(false, sqlite3_errmsg(source));
  return finish(true, "");
}

void SettingsStore::LogFailure(std::string_view action, std::string_view key) const {
  const std::string where = file.empty() ? std::string("the in-memory store") : QuotedPath(file);
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : "the store is not available";
  Log::Error("Settings store: could not " + std::string(action) + " key " + Quoted(key) + " in " + where + ": " +
             message);
}

const SettingsStore::Write* SettingsStore::FindWaiting(std::string_view key) const {
  if (waiting.empty() && !waitingDeleteAll) return nullptr;
  const auto found = waiting.find(key);
  if (found != waiting.end()) return &found->second;
  // Behind a waiting DeleteAll every key the file holds is gone.
  static const Write ERASED{Kind::Int, true, 0, 0, {}};
  return waitingDeleteAll ? &ERASED : nullptr;
}

bool SettingsStore::FindRow(std::string_view key, Kind kind) const {
  if (!Usable()) return false;
  int rc = BindKey(selectStatement, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(selectStatement);
  if (rc == SQLITE_ROW) return sqlite3_column_int(selectStatement, 0) == static_cast<int>(kind);
  if (rc != SQLITE_DONE) LogFailure("read", key);
  return false;
}

std::optional<SettingsStore::Kind> SettingsStore::KindOf(std::string_view key) const {
  if (!Usable()) return std::nullopt;
  if (const Write* w = FindWaiting(key)) return w->erase ? std::nullopt : std::optional<Kind>(w->kind);
  StatementReset reset(selectStatement);
  int rc = BindKey(selectStatement, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(selectStatement);
  if (rc == SQLITE_ROW) return static_cast<Kind>(sqlite3_column_int(selectStatement, 0));
  if (rc != SQLITE_DONE) LogFailure("read", key);
  return std::nullopt;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  if (!Usable()) return defaultValue;
  if (const Write* w = FindWaiting(key)) return !w->erase && w->kind == Kind::Int ? w->number : defaultValue;
  StatementReset reset(selectStatement);
  if (!FindRow(key, Kind::Int) || sqlite3_column_type(selectStatement, 1) != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(selectStatement, 1);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  if (!Usable()) return defaultValue;
  if (const Write* w = FindWaiting(key)) return !w->erase && w->kind == Kind::Float ? w->real : defaultValue;
  StatementReset reset(selectStatement);
  if (!FindRow(key, Kind::Float)) return defaultValue;
  switch (sqlite3_column_type(selectStatement, 1)) {
    case SQLITE_FLOAT: return static_cast<float>(sqlite3_column_double(selectStatement, 1));
    case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();  // SQLite keeps a NaN as NULL
    default: return defaultValue;
  }
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  if (!Usable()) return std::string(defaultValue);
  if (const Write* w = FindWaiting(key)) return !w->erase && w->kind == Kind::Text ? w->text : std::string(defaultValue);
  StatementReset reset(selectStatement);
  if (!FindRow(key, Kind::Text) || sqlite3_column_type(selectStatement, 1) != SQLITE_TEXT) {
    return std::string(defaultValue);
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStatement, 1));
  const int size = sqlite3_column_bytes(selectStatement, 1);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

int SettingsStore::Apply(std::string_view key, const Write& write) {
  sqlite3_stmt* statement = write.erase ? deleteStatement : upsertStatement;
  StatementReset reset(statement);
  int rc = BindKey(statement, key);
  if (write.erase) return rc == SQLITE_OK ? sqlite3_step(statement) : rc;
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, static_cast<int>(write.kind));
  if (rc == SQLITE_OK) {
    switch (write.kind) {
      case Kind::Int: rc = sqlite3_bind_int(statement, 3, write.number); break;
      // A double holds every float exactly, so the value reads back bit for bit.
      case Kind::Float: rc = sqlite3_bind_double(statement, 3, static_cast<double>(write.real)); break;
      case Kind::Text:
        rc = sqlite3_bind_text64(statement, 3, write.text.data(), write.text.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
    }
  }
  return rc == SQLITE_OK ? sqlite3_step(statement) : rc;
}

void SettingsStore::AfterFileCommit(bool force) {
  if (!force && ++commitsSinceGrowthCheck < GROWTH_CHECK_COMMITS) return;
  commitsSinceGrowthCheck = 0;
  std::string pages;
  if (QueryText(db, "PRAGMA page_count", pages) != SQLITE_OK) return;
  const long long count = ParseInt(pages).value_or(0);
  if (count <= checkpointedPages) return;
  std::string ignored;
  if (QueryText(db, "PRAGMA wal_checkpoint(PASSIVE)", ignored) == SQLITE_OK) checkpointedPages = count;
}

void SettingsStore::BeforeFileWrite() {
  ++fileWrites;
  if (killBeforeWrite > 0 && fileWrites == killBeforeWrite) raise(SIGKILL);
}

void SettingsStore::Wait(std::string_view key, Write write) {
  const auto found = waiting.find(key);
  if (found != waiting.end())
    found->second = std::move(write);
  else
    waiting.emplace(std::string(key), std::move(write));
}

void SettingsStore::ReportWaiting(const std::vector<std::string>& keys, const std::string& reason) {
  std::string named;
  for (const std::string& key : keys) {
    if (reportedKeys.contains(key)) continue;
    reportedKeys.insert(key);
    named += (named.empty() ? "" : ", ") + Quoted(key);
  }
  if (framesToRetry == 0 && retryDelayFrames == 0) framesToRetry = retryDelayFrames = FIRST_RETRY_DELAY_FRAMES;
  if (named.empty()) return;
  Log::Error("Settings store: could not write " + named + " to " + QuotedPath(file) + " (" + reason +
             "); kept in memory and tried again, whole, on a later frame");
}

void SettingsStore::Put(std::string_view key, Write write) {
  if (beforeWrite) beforeWrite(key);
  if (!Usable()) return LogFailure(write.erase ? "delete" : "write", key);
  if (!IsOpen()) {
    if (Apply(key, write) != SQLITE_DONE) LogFailure(write.erase ? "delete" : "write", key);
    return;
  }
  if (Deferring()) {
    if (batchDepth > 0) batchWrites.emplace_back(std::string(key), write);
    Wait(key, std::move(write));
    // A lone write joining the queue names itself; a batch names its keys when it ends.
    if (batchDepth == 0) ReportWaiting({std::string(key)}, "it waits behind earlier writes");
    return;
  }
  if (batchBegun) {
    batchWrites.emplace_back(std::string(key), write);
    if (Apply(key, write) != SQLITE_DONE) DeferOpenBatch(sqlite3_errmsg(db));
    return;
  }
  // A lone write is its own transaction.
  BeforeFileWrite();
  int rc = Apply(key, write);
  if (rc != SQLITE_DONE && MeansNoRoom(rc) && TruncateLog()) rc = Apply(key, write);
  if (rc == SQLITE_DONE) return AfterFileCommit(false);
  const std::string reason = sqlite3_errmsg(db);
  Wait(key, std::move(write));
  ReportWaiting({std::string(key)}, reason);
}

void SettingsStore::SetInt(std::string_view key, int value) { Put(key, Write{Kind::Int, false, value, 0, {}}); }

void SettingsStore::SetFloat(std::string_view key, float value) { Put(key, Write{Kind::Float, false, 0, value, {}}); }

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  Put(key, Write{Kind::Text, false, 0, 0, std::string(value)});
}

bool SettingsStore::HasKey(std::string_view key) const {
  if (!Usable()) return false;
  if (const Write* w = FindWaiting(key)) return !w->erase;
  StatementReset reset(hasStatement);
  int rc = BindKey(hasStatement, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(hasStatement);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) LogFailure("look up", key);
  return false;
}

void SettingsStore::RunKeyStatement(sqlite3_stmt* statement, std::string_view key, std::string_view action) {
  StatementReset reset(statement);
  int rc = BindKey(statement, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) LogFailure(action, key);
}

void SettingsStore::DeleteKey(std::string_view key) { Put(key, Write{Kind::Int, true, 0, 0, {}}); }

void SettingsStore::DeleteAll() {
  if (!Usable()) return;
  if (IsOpen() && (Deferring() || batchBegun)) {
    // Everything written before is gone too; a batch's own earlier writes go with it.
    if (batchBegun) DeferOpenBatch("it waits behind earlier writes");
    waiting.clear();
    batchWrites.clear();
    waitingDeleteAll = true;
    return;
  }
  if (IsOpen()) BeforeFileWrite();
  StatementReset reset(deleteAllStatement);
  if (sqlite3_step(deleteAllStatement) == SQLITE_DONE) return;
  if (!IsOpen()) {
    Log::Error(std::string("Settings store: could not delete every key in the in-memory store: ") + sqlite3_errmsg(db));
    return;
  }
  const std::string reason = sqlite3_errmsg(db);
  waitingDeleteAll = true;
  ReportWaiting({"(every key)"}, reason);
}

bool SettingsStore::RunTransactionStatement(const char* sql) {
  if (db == nullptr) return false;
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  const std::string where = file.empty() ? std::string("the in-memory store") : QuotedPath(file);
  Log::Error(std::string("Settings store: ") + sql + " failed in " + where + ": " + sqlite3_errmsg(db));
  return false;
}

namespace {

int StepOnce(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

void SettingsStore::DeferOpenBatch(std::string reason) {
  if (batchBegun && sqlite3_get_autocommit(db) == 0) RunTransactionStatement("ROLLBACK");
  batchBegun = false;
  batchDeferred = true;
  if (batchFailure.empty()) batchFailure = std::move(reason);
  for (const auto& [key, write] : batchWrites) Wait(key, write);
}

void SettingsStore::BeginBatch() {
  if (batchDepth++ > 0) return;
  batchWrites.clear();
  batchFailure.clear();
  batchDeferred = false;
  batchBegun = false;
  if (!Usable()) return;
  if (IsOpen() && Deferring()) {
    batchDeferred = true;  // behind the writes that wait, in order
    return;
  }
  // IMMEDIATE takes the write lock now, so the commit cannot find the file busy later.
  batchBegun = StepOnce(beginStatement) == SQLITE_OK;
  if (!batchBegun && IsOpen()) {
    batchDeferred = true;
    batchFailure = sqlite3_errmsg(db);
  }
}

bool SettingsStore::TruncateLog() {
  // Everything the log holds goes into the file, and the log is cut to nothing.
  if (!logCutBefore) {
    logCutBefore = true;
    Log::Warning("Settings store: no room to write to " + QuotedPath(file) +
                 " (the disk is full or the file may not grow); its write-ahead log is cut back and the write tried "
                 "again (said once a run)");
  }
  std::string ignored;
  return QueryText(db, "PRAGMA wal_checkpoint(TRUNCATE)", ignored) == SQLITE_OK;
}

bool SettingsStore::CommitInOne(bool fromBatch, std::string& reason) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    BeforeFileWrite();
    int rc = fromBatch && attempt == 0 ? SQLITE_OK : StepOnce(beginStatement);
    if (rc == SQLITE_OK && !(fromBatch && attempt == 0)) {
      if (fromBatch) {
        for (const auto& [key, write] : batchWrites)
          if (rc == SQLITE_OK) rc = Apply(key, write) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
      } else {
        if (waitingDeleteAll) rc = StepOnce(deleteAllStatement);
        for (const auto& [key, write] : waiting)
          if (rc == SQLITE_OK) rc = Apply(key, write) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
      }
    }
    if (rc == SQLITE_OK) rc = StepOnce(commitStatement);
    if (rc == SQLITE_OK) {
      AfterFileCommit(false);
      return true;
    }
    reason = sqlite3_errmsg(db);
    if (sqlite3_get_autocommit(db) == 0) RunTransactionStatement("ROLLBACK");
    if (attempt > 0 || !MeansNoRoom(rc) || !TruncateLog()) return false;
  }
  return false;
}

void SettingsStore::CommitBatch() {
  if (batchDepth == 0) {
    Log::Error("Settings store: CommitBatch without a BeginBatch");
    return;
  }
  if (--batchDepth > 0) return;
  std::vector<std::string> keys;
  if (batchDeferred) {
    batchDeferred = false;
    for (const auto& [key, write] : batchWrites) keys.push_back(key);
    ReportWaiting(keys, batchFailure.empty() ? "it waits behind earlier writes" : batchFailure);
    batchWrites.clear();
    return;
  }
  if (!batchBegun) return;
  batchBegun = false;
  if (!IsOpen()) {
    if (StepOnce(commitStatement) != SQLITE_OK && sqlite3_get_autocommit(db) == 0) RunTransactionStatement("ROLLBACK");
    return;
  }
  std::string reason;
  if (!CommitInOne(true, reason)) {
    for (const auto& [key, write] : batchWrites) {
      Wait(key, write);
      keys.push_back(key);
    }
    ReportWaiting(keys, reason);
  }
  batchWrites.clear();
}

void SettingsStore::RetryWaitingWrites() {
  if (!IsOpen() || !Usable() || batchDepth > 0 || WaitingWrites() == 0) return;
  if (framesToRetry > 0) {
    --framesToRetry;
    return;
  }
  std::string reason;
  const std::size_t count = WaitingWrites();
  if (CommitInOne(false, reason)) {
    waiting.clear();
    waitingDeleteAll = false;
    reportedKeys.clear();
    framesToRetry = retryDelayFrames = 0;
    Log::Warning("Settings store: the " + FormatInt(static_cast<long long>(count)) + " write(s) that waited reached " +
                 QuotedPath(file) + "; progress is saved again");
    return;
  }
  retryDelayFrames = std::min(MAX_RETRY_DELAY_FRAMES, std::max(FIRST_RETRY_DELAY_FRAMES, retryDelayFrames * 2));
  framesToRetry = retryDelayFrames;
}

void SettingsStore::CommitOpenBatch() {
  if (batchDepth == 0) return;
  batchDepth = 1;
  CommitBatch();
}

std::vector<std::string> SettingsStore::Keys() const {
  std::vector<std::string> keys;
  if (!Usable()) return keys;
  auto failed = [&] {
    Log::Error("Settings store: could not list the keys of " +
               (file.empty() ? std::string("the in-memory store") : QuotedPath(file)) + ": " + sqlite3_errmsg(db));
  };
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY key", -1, &statement, nullptr) != SQLITE_OK) {
    failed();
    return keys;
  }
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int size = sqlite3_column_bytes(statement, 0);
    keys.emplace_back(text ? std::string(text, static_cast<std::size_t>(size)) : std::string());
  }
  if (rc != SQLITE_DONE) failed();
  sqlite3_finalize(statement);
  return keys;
}

std::size_t SettingsStore::KeyCount() const {
  if (!Usable()) return 0;
  StatementReset reset(countStatement);
  if (sqlite3_step(countStatement) != SQLITE_ROW) return 0;
  return static_cast<std::size_t>(sqlite3_column_int64(countStatement, 0));
}

}  // namespace eng
