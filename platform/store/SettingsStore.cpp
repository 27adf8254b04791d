#include "platform/store/SettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>  // renameat2

#include <cerrno>
#include <cmath>
#include <cstdio>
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

// A writer blocked by another process holding the file gives up after this long rather
// than freezing the game.
constexpr int BUSY_TIMEOUT_MS = 500;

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
// another program is moved aside exactly as it was. True when the table is ours or absent.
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

bool SettingsStore::Usable() const { return db != nullptr && upsertStatement != nullptr; }

void SettingsStore::CloseDatabase() {
  CommitOpenBatch();
  for (sqlite3_stmt** statement : {&selectStatement, &upsertStatement, &hasStatement, &deleteStatement,
                                   &deleteAllStatement, &countStatement}) {
    sqlite3_finalize(*statement);
    *statement = nullptr;
  }
  sqlite3_close_v2(db);
  db = nullptr;
}

void SettingsStore::OpenMemory() {
  CloseDatabase();
  file.clear();
  std::string reason;
  if (OpenDatabase(":memory:", true, reason) != OpenFailure::None) {
    CloseDatabase();
    Log::Error("Settings store: cannot even make an in-memory store (" + reason + "); nothing will be kept");
  }
}

void SettingsStore::Close() { OpenMemory(); }

namespace {

// Errors that say the file itself is unusable; anything else (locked, disk full, I/O) may
// pass, so the file is left where it is.
bool MeansBroken(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
      return false;
    default:
      return true;
  }
}

constexpr char SQLITE_HEADER[] = "SQLite format 3";  // with its final '\0', 16 bytes
// The store format this build reads and writes. A build that changes the table layout
// raises it (PRAGMA user_version), so older builds leave its stores alone instead of
// taking them for broken.
constexpr int STORE_FORMAT = 0;

std::string NewerFormat(int format) {
  return "it is in store format " + FormatInt(format) + ", written by a newer build of the game (this build knows format " +
         FormatInt(STORE_FORMAT) + " and leaves the file exactly as it is)";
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
  // A sound file of another format is a newer build's store: its layout is not for this
  // build to judge, so it is not moved aside either.
  std::string format;
  rc = QueryText(check, "PRAGMA user_version", format);
  if (rc != SQLITE_OK) return finish(rc, sqlite3_errmsg(check));
  if (const auto number = ParseInt(format); number && *number != STORE_FORMAT) {
    sqlite3_close_v2(check);
    reason = NewerFormat(*number);
    return OpenFailure::Unavailable;
  }
  std::string columns;
  const bool ours = HasOurLayout(check, columns, rc);
  if (rc != SQLITE_OK) return finish(rc, sqlite3_errmsg(check));
  if (!ours) return finish(SQLITE_ERROR, "its settings table has other columns (" + columns + ")");
  return finish(SQLITE_OK, "");
}

SettingsStore::OpenFailure SettingsStore::OpenDatabase(const std::string& name, bool inMemory, std::string& reason) {
  auto fail = [&](int rc, std::string text) {
    reason = std::move(text);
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
    rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
    if (mode != "wal") {
      Log::Warning("Settings store: " + Quoted(name) + " cannot use a write-ahead log (journal mode \"" + mode +
                   "\"); writes are slower");
    }
    std::string ignored;
    rc = QueryText(db, "PRAGMA synchronous=NORMAL", ignored);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  }

  rc = sqlite3_exec(db, SCHEMA_SQL, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&selectStatement, SELECT_SQL}, {&upsertStatement, UPSERT_SQL},         {&hasStatement, HAS_SQL},
      {&deleteStatement, DELETE_SQL}, {&deleteAllStatement, DELETE_ALL_SQL}, {&countStatement, COUNT_SQL}};
  for (const auto& [statement, sql] : statements) {
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
  }
  return OpenFailure::None;
}

bool SettingsStore::Open(const std::filesystem::path& target) {
  const std::size_t memoryKeys = IsOpen() ? 0 : KeyCount();
  CloseDatabase();
  file.clear();

  auto fallBack = [&](const std::string& message) {
    Log::Error(message + "; settings are kept in memory only and will be lost at exit");
    OpenMemory();
    return false;
  };

  if (target.empty()) return fallBack("Settings store: no file given");
  std::error_code error;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  if (error) {
    return fallBack("Settings store: cannot create the folder " + QuotedPath(target.parent_path()) + " for " +
                    QuotedPath(target) + ": " + error.message());
  }

  std::string reason;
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
    return fallBack("Settings store: cannot use " + QuotedPath(target) + ": " + reason);
  }

  file = target;
  if (memoryKeys > 0) {
    Log::Warning("Settings store: " + FormatInt(static_cast<long long>(memoryKeys)) +
                 " key(s) written before " + QuotedPath(target) + " was opened were dropped; the file's values stand");
  }
  return true;
}

void SettingsStore::LogFailure(std::string_view action, std::string_view key) const {
  const std::string where = file.empty() ? std::string("the in-memory store") : QuotedPath(file);
  const std::string message = db != nullptr ? sqlite3_errmsg(db) : "the store is not available";
  Log::Error("Settings store: could not " + std::string(action) + " key " + Quoted(key) + " in " + where + ": " +
             message);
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
  StatementReset reset(selectStatement);
  int rc = BindKey(selectStatement, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(selectStatement);
  if (rc == SQLITE_ROW) return static_cast<Kind>(sqlite3_column_int(selectStatement, 0));
  if (rc != SQLITE_DONE) LogFailure("read", key);
  return std::nullopt;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  if (!Usable()) return defaultValue;
  StatementReset reset(selectStatement);
  if (!FindRow(key, Kind::Int) || sqlite3_column_type(selectStatement, 1) != SQLITE_INTEGER) return defaultValue;
  const sqlite3_int64 value = sqlite3_column_int64(selectStatement, 1);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  if (!Usable()) return defaultValue;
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
  StatementReset reset(selectStatement);
  if (!FindRow(key, Kind::Text) || sqlite3_column_type(selectStatement, 1) != SQLITE_TEXT) {
    return std::string(defaultValue);
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(selectStatement, 1));
  const int size = sqlite3_column_bytes(selectStatement, 1);
  return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

int SettingsStore::BindWrite(std::string_view key, Kind kind) {
  int rc = BindKey(upsertStatement, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsertStatement, 2, static_cast<int>(kind));
  return rc;
}

void SettingsStore::FinishWrite(int bindResult, std::string_view key) {
  int rc = bindResult;
  if (rc == SQLITE_OK) rc = sqlite3_step(upsertStatement);
  if (rc != SQLITE_DONE) LogFailure("write", key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  if (!Usable()) return LogFailure("write", key);
  StatementReset reset(upsertStatement);
  int rc = BindWrite(key, Kind::Int);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsertStatement, 3, value);
  FinishWrite(rc, key);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  if (!Usable()) return LogFailure("write", key);
  StatementReset reset(upsertStatement);
  int rc = BindWrite(key, Kind::Float);
  // A double holds every float exactly, so the value reads back bit for bit.
  if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsertStatement, 3, static_cast<double>(value));
  FinishWrite(rc, key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  if (!Usable()) return LogFailure("write", key);
  StatementReset reset(upsertStatement);
  int rc = BindWrite(key, Kind::Text);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text64(upsertStatement, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  FinishWrite(rc, key);
}

bool SettingsStore::HasKey(std::string_view key) const {
  if (!Usable()) return false;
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

void SettingsStore::DeleteKey(std::string_view key) {
  if (!Usable()) return LogFailure("delete", key);
  RunKeyStatement(deleteStatement, key, "delete");
}

void SettingsStore::DeleteAll() {
  if (!Usable()) return;
  StatementReset reset(deleteAllStatement);
  if (sqlite3_step(deleteAllStatement) != SQLITE_DONE) {
    Log::Error("Settings store: could not delete every key in " + QuotedPath(file) + ": " + sqlite3_errmsg(db));
  }
}

bool SettingsStore::RunTransactionStatement(const char* sql) {
  if (db == nullptr) return false;
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  const std::string where = file.empty() ? std::string("the in-memory store") : QuotedPath(file);
  Log::Error(std::string("Settings store: ") + sql + " failed in " + where + ": " + sqlite3_errmsg(db));
  return false;
}

void SettingsStore::BeginBatch() {
  if (batchDepth++ > 0) return;
  // IMMEDIATE takes the write lock now, so the commit cannot find the file busy later. When
  // SQLite refuses, the writes of the batch still land, each on its own.
  batchBegun = Usable() && RunTransactionStatement("BEGIN IMMEDIATE");
}

void SettingsStore::CommitBatch() {
  if (batchDepth == 0) {
    Log::Error("Settings store: CommitBatch without a BeginBatch");
    return;
  }
  if (--batchDepth > 0 || !batchBegun) return;
  batchBegun = false;
  // A commit that fails leaves the transaction open; rolling it back keeps later writes from
  // joining a transaction that never ends.
  if (!RunTransactionStatement("COMMIT") && sqlite3_get_autocommit(db) == 0) RunTransactionStatement("ROLLBACK");
}

void SettingsStore::CommitOpenBatch() {
  if (batchDepth == 0) return;
  batchDepth = 1;
  CommitBatch();
}

std::size_t SettingsStore::KeyCount() const {
  if (!Usable()) return 0;
  StatementReset reset(countStatement);
  if (sqlite3_step(countStatement) != SQLITE_ROW) return 0;
  return static_cast<std::size_t>(sqlite3_column_int64(countStatement, 0));
}

}  // namespace eng
