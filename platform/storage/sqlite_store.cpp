#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/key_value_store.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFileName = "progress.db";

// The first bytes of every SQLite 3 database file.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

// How long a statement waits for another process that holds the file's lock (milliseconds).
// Writes run inside a frame, so the wait is kept short; a second game instance on the same data
// folder is the only expected cause.
constexpr int kBusyTimeoutMilliseconds = 250;

// Companions SQLite keeps beside the main file. They belong to that file's history: left behind
// for a fresh store, a stale write-ahead log or hot journal would be replayed into it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Why an open attempt gave up; `code` is an SQLite result code.
struct OpenProblem {
  int code = SQLITE_OK;
  std::string message;
};

// Hands the statement back ready for its next use when the scope ends. A read statement left
// unreset keeps its read transaction open, which stops checkpoints and lets the log grow.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// Binds text by pointer and length. An empty view may carry a null pointer, which SQLite would
// bind as NULL rather than as the empty text, so empty texts get a real pointer.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool Fail(OpenProblem& problem, int code, std::string message) {
  problem.code = code;
  problem.message = std::move(message);
  return false;
}

bool FailWithDatabase(OpenProblem& problem, sqlite3* db, int code) {
  return Fail(problem, code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

bool Prepare(sqlite3* db, const char* sql, Statement& statement, OpenProblem& problem) {
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  statement.reset(raw);
  return code == SQLITE_OK || FailWithDatabase(problem, db, code);
}

// Runs `sql` to the end and collects the first column of every row as text.
bool QueryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows,
                 OpenProblem& problem) {
  Statement statement;
  if (!Prepare(db, sql, statement, problem)) return false;
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  return code == SQLITE_DONE || FailWithDatabase(problem, db, code);
}

bool Execute(sqlite3* db, const char* sql, OpenProblem& problem) {
  std::vector<std::string> ignored;
  return QueryColumn(db, sql, ignored, problem);
}

// Reads every page once: a truncated or overwritten file shows here rather than in a later
// write. The store holds a few dozen keys, so this costs next to nothing at start-up.
bool CheckIntegrity(sqlite3* db, OpenProblem& problem) {
  std::vector<std::string> report;
  if (!QueryColumn(db, "PRAGMA quick_check", report, problem)) return false;
  if (report.size() == 1 && report.front() == "ok") return true;
  return Fail(problem, SQLITE_CORRUPT,
              "integrity check failed: " + (report.empty() ? std::string() : report.front()));
}

enum class Layout { Empty, Ours, Foreign };

// The one table must be exactly `kv(key TEXT PRIMARY KEY, value NOT NULL)`. Its value column
// must have no type affinity: a TEXT or INTEGER column would convert "5" and 5 into each other
// and blur the kinds the store keeps apart.
bool HasOurColumns(sqlite3* db, OpenProblem& problem) {
  Statement info;
  if (!Prepare(db, "PRAGMA table_info(kv)", info, problem)) return false;
  bool keyFound = false;
  bool valueFound = false;
  int columns = 0;
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(info.get())) == SQLITE_ROW) {
    ++columns;
    auto text = [&](int column) {
      const unsigned char* value = sqlite3_column_text(info.get(), column);
      return std::string(value ? reinterpret_cast<const char*>(value) : "");
    };
    const std::string name = text(1);
    const std::string type = text(2);
    const bool notNull = sqlite3_column_int(info.get(), 3) != 0;
    const bool primaryKey = sqlite3_column_int(info.get(), 5) != 0;
    if (name == "key" && sqlite3_stricmp(type.c_str(), "TEXT") == 0 && primaryKey) keyFound = true;
    if (name == "value" && type.empty() && notNull && !primaryKey) valueFound = true;
  }
  if (code != SQLITE_DONE) return FailWithDatabase(problem, db, code);
  return columns == 2 && keyFound && valueFound;
}

std::optional<Layout> ReadLayout(sqlite3* db, OpenProblem& problem) {
  std::vector<std::string> tables;
  if (!QueryColumn(db,
                   "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                   "'sqlite\\_%' ESCAPE '\\'",
                   tables, problem)) {
    return std::nullopt;
  }
  if (tables.empty()) return Layout::Empty;
  bool hasKv = false;
  for (const std::string& table : tables) hasKv = hasKv || table == "kv";
  if (!hasKv) return Layout::Foreign;
  problem = {};
  const bool ours = HasOurColumns(db, problem);
  if (problem.code != SQLITE_OK) return std::nullopt;
  return ours ? Layout::Ours : Layout::Foreign;
}

// A commit in WAL mode appends its pages to the -wal file with write() and returns; NORMAL
// skips only the fsync that would wait for the disk. Once write() has returned the pages sit in
// the kernel's page cache, which outlives this process, so a kill -9 right after a write loses
// nothing and the next open replays the log. What NORMAL gives up is the last commits before an
// OS crash or power cut, and even then the file stays consistent (it ends at an earlier commit,
// never a torn one). The store promises survival of the process only, and FULL would add an
// fsync to every write, which the game makes inside a frame.
bool ConfigureJournal(sqlite3* db, OpenProblem& problem) {
  std::vector<std::string> mode;
  if (!QueryColumn(db, "PRAGMA journal_mode = WAL", mode, problem)) return false;
  if (mode.empty() || mode.front() != "wal") {
    // Some file systems cannot share the log's index. A rollback journal still keeps every
    // returned write through a process crash, so the store goes on with it.
    log::Info("progress store: write-ahead log not available, using journal mode " +
              (mode.empty() ? std::string("?") : mode.front()));
  }
  return Execute(db, "PRAGMA synchronous = NORMAL", problem);
}

// Looks at the file before SQLite does. SQLite treats a short or foreign file as a database that
// may live wholly in its write-ahead log, and on close it rewrites or deletes the -wal and -shm
// companions, which are worth keeping beside the file that is moved aside. A path that is no
// file at all (a folder, a device) can never hold the store either.
bool CouldBeSqliteFile(const fs::path& file, OpenProblem& problem) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (!fs::exists(status)) return true;  // a fresh store
  if (!fs::is_regular_file(status)) return Fail(problem, SQLITE_NOTADB, "not a regular file");
  const std::uintmax_t size = fs::file_size(file, error);
  if (!error && size == 0) return true;  // SQLite's own empty database
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened says nothing about its bytes: it is left for SQLite to judge
  // (a file without read permission is sound, only out of reach).
  if (!in.is_open()) return true;
  std::array<char, kSqliteHeader.size()> start{};
  if (!in.read(start.data(), start.size())) {
    return Fail(problem, SQLITE_NOTADB, "the file is too short to be a database");
  }
  if (std::string_view(start.data(), start.size()) != kSqliteHeader) {
    return Fail(problem, SQLITE_NOTADB, "the file is not an SQLite database");
  }
  return true;
}

enum class Access {
  ReadWrite,
  ReadOnly,   // a file or folder that cannot be written
  Immutable,  // read-only where not even SQLite's shared-memory index can be made
};

// "file:" URI of a path, for the open parameters only a URI can carry.
std::string FileUri(const fs::path& file, std::string_view parameters) {
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) ||
        std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      uri.push_back(static_cast<char>(c));
    } else {
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += {'%', kHex[c >> 4], kHex[c & 0xf]};
    }
  }
  return uri + "?" + std::string(parameters);
}

// Proves that a commit can be made without making one: the write transaction takes the
// write-ahead log's write lock (refused when the log or its index is read-only), and the row
// written needs the rollback journal in the other journal modes (refused in a read-only folder).
bool CanWrite(sqlite3* db, OpenProblem& problem) {
  if (!Execute(db, "BEGIN IMMEDIATE", problem)) return false;
  const bool written = Execute(db, "INSERT OR REPLACE INTO kv(key, value) VALUES('', 0)", problem);
  OpenProblem ignored;
  Execute(db, "ROLLBACK", ignored);
  return written;
}

// An integer as the store reads it: a stored integer, or a decimal text, within 32 bits.
std::optional<int> ReadableInt(sqlite3_stmt* statement) {
  switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
      if (value < INT_MIN || value > INT_MAX) return std::nullopt;
      return static_cast<int>(value);
    }
    case SQLITE_TEXT: {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      const char* end = text + sqlite3_column_bytes(statement, 0);
      int value = 0;
      const auto [stop, error] = std::from_chars(text, end, value);
      if (error != std::errc() || stop != end) return std::nullopt;
      return value;
    }
    default:
      return std::nullopt;
  }
}

class SqliteStore final : public KeyValueStore {
 public:
  static std::unique_ptr<SqliteStore> Open(const fs::path& file, Access access,
                                           OpenProblem& problem);

  int GetInt(std::string_view key, int defaultValue) const override {
    {
      StatementUse use(select_.get());
      if (!FindValue(key)) return defaultValue;
      if (const std::optional<int> value = ReadableInt(select_.get())) return *value;
    }
    KeepUnreadable(key);
    return defaultValue;
  }

  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    StatementUse use(select_.get());
    if (!FindValue(key)) return std::string(defaultValue);
    if (sqlite3_column_type(select_.get(), 0) != SQLITE_TEXT) return std::string(defaultValue);
    const unsigned char* text = sqlite3_column_text(select_.get(), 0);
    const int bytes = sqlite3_column_bytes(select_.get(), 0);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
  }

  void SetInt(std::string_view key, int value) override {
    StatementUse use(upsert_.get());
    int code = BindText(upsert_.get(), 1, key);
    if (code == SQLITE_OK) code = sqlite3_bind_int64(upsert_.get(), 2, value);
    Finish(upsert_.get(), code, "write", key);
  }

  void SetString(std::string_view key, std::string_view value) override {
    StatementUse use(upsert_.get());
    int code = BindText(upsert_.get(), 1, key);
    if (code == SQLITE_OK) code = BindText(upsert_.get(), 2, value);
    Finish(upsert_.get(), code, "write", key);
  }

  bool HasKey(std::string_view key) const override {
    StatementUse use(select_.get());
    return FindValue(key);
  }

  void DeleteKey(std::string_view key) override {
    StatementUse use(delete_.get());
    Finish(delete_.get(), BindText(delete_.get(), 1, key), "delete", key);
  }

  // Keys compare byte by byte, so those that begin with the prefix follow it in one stretch.
  std::vector<std::string> KeysStartingWith(std::string_view prefix) const override {
    std::vector<std::string> keys;
    StatementUse use(keysFrom_.get());
    int code = BindText(keysFrom_.get(), 1, prefix);
    if (code == SQLITE_OK) code = sqlite3_step(keysFrom_.get());
    for (; code == SQLITE_ROW; code = sqlite3_step(keysFrom_.get())) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keysFrom_.get(), 0));
      const std::string_view key(
          text, static_cast<std::size_t>(sqlite3_column_bytes(keysFrom_.get(), 0)));
      if (!key.starts_with(prefix)) return keys;
      keys.emplace_back(key);
    }
    if (code != SQLITE_DONE) LogFailure("list the keys beginning with", prefix, code);
    return keys;
  }

 private:
  SqliteStore(Database db, Access access) : db_(std::move(db)), access_(access) {}

  bool PrepareStatements(OpenProblem& problem) {
    return Prepare(db_.get(), "SELECT value FROM kv WHERE key = ?1", select_, problem) &&
           Prepare(db_.get(),
                   "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   upsert_, problem) &&
           Prepare(db_.get(), "DELETE FROM kv WHERE key = ?1", delete_, problem) &&
           Prepare(db_.get(), "SELECT key FROM kv WHERE key >= ?1 ORDER BY key", keysFrom_,
                   problem) &&
           // Writes only when the copy would change, so reading the same value again neither
           // writes nor logs.
           Prepare(db_.get(),
                   "INSERT INTO kv(key, value) SELECT ?2, value FROM kv WHERE key = ?1 "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value "
                   "WHERE kv.value IS NOT excluded.value",
                   copy_, problem);
  }

  // Leaves the select statement on the key's row; the caller's StatementUse resets it.
  bool FindValue(std::string_view key) const {
    int code = BindText(select_.get(), 1, key);
    if (code == SQLITE_OK) code = sqlite3_step(select_.get());
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) LogFailure("read", key, code);
    return false;
  }

  // A value that is no 32-bit number (a foreign text, a wider number, a blob) would be lost
  // with the first write of the key's default, so it is copied to "<key>.unreadable" first.
  void KeepUnreadable(std::string_view key) const {
    const std::string quoted = "\"" + std::string(key) + "\"";
    const std::string copy = std::string(key) + ".unreadable";
    if (access_ != Access::ReadWrite) {
      log::Error("progress store: " + quoted +
                 " holds a value that is not a 32-bit number; it starts from its default and "
                 "the file, which cannot be written, keeps the value");
      return;
    }
    StatementUse use(copy_.get());
    int code = BindText(copy_.get(), 1, key);
    if (code == SQLITE_OK) code = BindText(copy_.get(), 2, copy);
    if (code == SQLITE_OK) code = sqlite3_step(copy_.get());
    if (code != SQLITE_DONE) {
      LogFailure("keep the unreadable value of", key, code);
    } else if (sqlite3_changes(db_.get()) > 0) {
      log::Error("progress store: " + quoted +
                 " holds a value that is not a 32-bit number; kept it as \"" + copy +
                 "\" and the key starts from its default");
    }
  }

  // Each write runs on its own in autocommit mode, so it is one transaction: done when it
  // returns, nothing held back for a later save.
  void Finish(sqlite3_stmt* statement, int code, const char* action, std::string_view key) {
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (code != SQLITE_DONE) LogFailure(action, key, code);
  }

  void LogFailure(const char* action, std::string_view key, int code) const {
    log::Error(std::string("progress store: could not ") + action + " \"" + std::string(key) +
               "\": " + sqlite3_errstr(code) + " (" + sqlite3_errmsg(db_.get()) + ")");
  }

  // Declared first so that it is closed after the statements are finalized.
  Database db_;
  Access access_;
  Statement select_;
  Statement upsert_;
  Statement delete_;
  Statement keysFrom_;
  Statement copy_;
};

sqlite3* OpenDatabase(const fs::path& file, Access access, OpenProblem& problem) {
  sqlite3* raw = nullptr;
  int code = SQLITE_OK;
  switch (access) {
    case Access::ReadWrite:
      code =
          sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      break;
    case Access::ReadOnly:
      code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
      break;
    case Access::Immutable:
      code = sqlite3_open_v2(FileUri(file, "immutable=1").c_str(), &raw,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      break;
  }
  if (code == SQLITE_OK) return raw;
  FailWithDatabase(problem, raw, code);
  sqlite3_close(raw);
  return nullptr;
}

// The writes a store needs before its first use: the journal, the table and a proof that the
// file takes commits.
bool PrepareForWriting(sqlite3* db, OpenProblem& problem) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    return Fail(problem, SQLITE_READONLY, "the file is read-only");
  }
  // IF NOT EXISTS: another process may have made the table since the layout was read.
  return ConfigureJournal(db, problem) &&
         Execute(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value NOT NULL)",
                 problem) &&
         CanWrite(db, problem);
}

// A store without the table, opened for reading only: nothing is there to read.
bool HasNoTable(Access access, Layout layout) {
  return access != Access::ReadWrite && layout == Layout::Empty;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& file, Access access,
                                               OpenProblem& problem) {
  if (!CouldBeSqliteFile(file, problem)) return nullptr;
  Database db(OpenDatabase(file, access, problem));
  if (!db) return nullptr;
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMilliseconds);
  if (!CheckIntegrity(db.get(), problem)) return nullptr;
  const std::optional<Layout> layout = ReadLayout(db.get(), problem);
  if (!layout) return nullptr;
  if (*layout == Layout::Foreign) {
    Fail(problem, SQLITE_NOTADB, "the file does not hold the store's kv table");
    return nullptr;
  }
  if (HasNoTable(access, *layout)) {
    Fail(problem, SQLITE_EMPTY, "the file holds no values yet");
    return nullptr;
  }
  if (access == Access::ReadWrite && !PrepareForWriting(db.get(), problem)) return nullptr;
  std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(db), access));
  if (!store->PrepareStatements(problem)) return nullptr;
  return store;
}

// Only a file SQLite itself finds broken, or one that cannot be a store of ours, is moved aside.
// Everything else (another process holding the lock, a full disk, no memory, a failing device,
// a file out of reach) is trouble of the moment or of the place, and moving a sound file aside
// for it would cost the player their progress.
bool IsBrokenFile(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The file, its folder or its disk refuses writes, or the file cannot even be opened for
// writing: reading may still work.
bool IsUnwritable(int code) {
  switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return true;
    default:
      return false;
  }
}

bool PathExists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

std::string UtcTimestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// "progress.db.corrupt-<UTC time>", with a counter when one was already moved aside this second.
fs::path AsideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + UtcTimestamp();
  fs::path candidate = base;
  for (int counter = 2; PathExists(candidate); ++counter) {
    candidate = base + "-" + std::to_string(counter);
  }
  return candidate;
}

// Keeps the unusable file (and its companions, under matching names, so that SQLite would pair
// them again) for whoever wants to look at it, and clears the way for a fresh store.
std::optional<fs::path> MoveAside(const fs::path& file) {
  const fs::path aside = AsideName(file);
  std::error_code error;
  fs::rename(file, aside, error);
  if (error) {
    log::Error("progress store: could not move " + file.string() + " aside: " + error.message());
    return std::nullopt;
  }
  for (const char* suffix : kCompanionSuffixes) {
    const fs::path companion = file.string() + suffix;
    if (!PathExists(companion)) continue;
    fs::rename(companion, aside.string() + suffix, error);
    if (error) {
      log::Error("progress store: could not move " + companion.string() +
                 " aside: " + error.message());
    }
  }
  return aside;
}

std::unique_ptr<KeyValueStore> FallBackToMemory(const fs::path& folder, const std::string& reason) {
  log::Error("progress store: no store file can be kept in " + folder.string() + " (" + reason +
             "); progress lives in memory for this session");
  return MakeMemoryStore();
}

// Asked before SQLite opens the file for writing: opening a read-only file that way would make
// its -shm and -wal read-only too, and they would keep the store read-only after the file's mode
// is mended.
std::optional<std::string> WhyUnwritable(const fs::path& folder, const fs::path& file) {
  const auto refused = [](const fs::path& path) {
    return ::access(path.c_str(), W_OK) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
  };
  if (refused(folder)) return "the folder is read-only: " + std::string(std::strerror(errno));
  if (refused(file)) return "the file is read-only: " + std::string(std::strerror(errno));
  return std::nullopt;
}

// A write-ahead log with commits in it that the main file does not have yet.
bool HasPendingLog(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file.string() + "-wal", error);
  return !error && size > 0;
}

// Reading needs no file beside the store when the log is empty: opened as immutable, SQLite
// makes no -shm or -wal, which in a read-only folder it could not, and which beside a read-only
// file it would leave read-only for the sessions after. The folder's lock keeps other writers
// away meanwhile. Only a log with commits in it needs the ordinary read-only open.
std::unique_ptr<KeyValueStore> OpenForReading(const fs::path& file, OpenProblem& problem) {
  const Access access = HasPendingLog(file) ? Access::ReadOnly : Access::Immutable;
  if (auto store = SqliteStore::Open(file, access, problem)) return store;
  if (problem.code == SQLITE_EMPTY) return MakeMemoryStore();
  return nullptr;
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const fs::path& folder,
                                               const SqliteStoreOptions& options) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    log::Error("progress store: could not make folder " + folder.string() + ": " + error.message());
  }
  const fs::path file = folder / kStoreFileName;
  OpenProblem problem;
  const std::optional<std::string> refusal = options.readOnly
                                                 ? std::optional<std::string>("opened read-only")
                                                 : WhyUnwritable(folder, file);
  if (!refusal) {
    if (auto store = SqliteStore::Open(file, Access::ReadWrite, problem)) return store;
  }
  if (refusal || IsUnwritable(problem.code)) {
    const std::string reason = refusal ? *refusal : problem.message;
    problem = {};
    if (auto store = OpenForReading(file, problem)) {
      log::Error("progress store: " + file.string() + " cannot be written (" + reason +
                 "); progress is read from it and this launch's changes are kept in memory only");
      return MakeOverlayStore(std::move(store));
    }
  }
  if (refusal || !IsBrokenFile(problem.code) || !PathExists(file)) {
    return FallBackToMemory(folder, problem.message);
  }
  const std::optional<fs::path> aside = MoveAside(file);
  if (!aside) return FallBackToMemory(folder, problem.message);
  log::Error("progress store: " + file.string() + " is not a usable store (" + problem.message +
             "); moved it aside to " + aside->filename().string() + " and started a fresh one");

  problem = {};
  if (auto store = SqliteStore::Open(file, Access::ReadWrite, problem)) return store;
  return FallBackToMemory(folder, problem.message);
}

}  // namespace marivex
