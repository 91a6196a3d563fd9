#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "server/player_store.h"
#include "server/rank_tree.h"

namespace marivex::service {
namespace {

constexpr const char* kSchema = R"(
PRAGMA journal_mode=WAL;
-- A commit is in the journal before it returns: it survives the process being killed.
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS player(
  uid INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL UNIQUE,
  nickname TEXT NOT NULL,
  face TEXT NOT NULL,
  match_value INTEGER NOT NULL DEFAULT 0,
  user_data TEXT,
  neg_best INTEGER);
CREATE INDEX IF NOT EXISTS player_rank ON player(neg_best, uid) WHERE neg_best IS NOT NULL;
CREATE TABLE IF NOT EXISTS rank_tree(node INTEGER PRIMARY KEY, n INTEGER NOT NULL);
)";

// Pages a connection keeps cached. Few on purpose: a commit that splits pages through a
// temporary page number walks the whole cache when it ends, and a walk of 64 MiB of pages took
// longer than the rest of the call. The pages a ranking answer reads stay in the kernel's cache.
constexpr int kCachedPages = 1000;
// A bulk import touches every page of the tables and commits once, so there a large cache pays.
constexpr int kImportCacheKiB = 65536;

// ReadPlayer takes these columns by position; the minus turns the stored negated score back, and
// leaves NULL as NULL.
constexpr const char* kPlayerColumns =
    "uid, user_id, nickname, face, match_value, user_data, -neg_best";
constexpr const char* kRowColumns = "uid, nickname, face, -neg_best";

// One prepared statement, reset after each use.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql) {
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) !=
        SQLITE_OK) {
      throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
  }
  Statement& Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view need not outlive the call.
    sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  // Binds NULL for an empty value, which the COALESCE terms of the update statement read as "keep
  // what is stored".
  Statement& BindOptional(int index, const std::optional<std::string>& value) {
    if (value) return Bind(index, *value);
    sqlite3_bind_null(statement_, index);
    return *this;
  }
  // True while there is a row to read.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) {
      // The message is copied before the reset, as later SQLite calls may overwrite it. The reset
      // leaves the statement usable for the next caller after the throw.
      const std::string message = sqlite3_errmsg(sqlite3_db_handle(statement_));
      Reset();
      throw std::runtime_error("statement failed: " + message);
    }
    return false;
  }
  // For statements whose rows, if any, are of no interest.
  void Run() {
    Step();
    Reset();
  }
  // A read statement that is not reset keeps its view of the database open, which stops
  // checkpoints from finishing and the journal from starting afresh. Clearing the bindings matters
  // too, since sqlite3_reset keeps them and a forgotten parameter would carry the previous
  // caller's value.
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string Text(int column) const {
    // The text is fetched before its length, because sqlite3_column_bytes then reports the size of
    // that same UTF-8 form. NULL becomes an empty string, so callers that must tell them apart ask
    // IsNull first.
    const auto* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

class SqlitePlayerStore final : public PlayerStore, private RankSource {
 public:
  explicit SqlitePlayerStore(const std::filesystem::path& file)
      : db_(Open(file)), checkpointDb_(Open(file)) {
    Prepare();
    // Checkpoints run on a thread of their own (below), never inside a player's call.
    sqlite3_wal_autocheckpoint(db_, 0);
    // Must come after the call above, because SQLite has one hook slot per connection and
    // sqlite3_wal_autocheckpoint replaces whatever is in it.
    sqlite3_wal_hook(db_, &SqlitePlayerStore::JournalGrew, this);
    // Started in the body and not in the initializer list, since the mutex, condition and flags
    // the thread uses are declared after it and must be constructed first.
    checkpointer_ = std::thread([this] { CheckpointWhenAsked(); });
  }
  ~SqlitePlayerStore() override {
    {
      std::lock_guard lock(checkpointMutex_);
      // Set under the lock, so that the thread cannot miss it between testing its condition and
      // going to sleep.
      stopping_ = true;
    }
    checkpointWake_.notify_one();
    checkpointer_.join();
    // Statements are finalized before the close, because sqlite3_close refuses a connection that
    // still has some. The thread has been joined by now, so nothing uses checkpointDb_ either.
    statements_ = {};
    sqlite3_close(checkpointDb_);
    sqlite3_close(db_);
  }

  std::optional<StoredPlayer> FindByUserId(std::string_view userId) override {
    std::lock_guard lock(mutex_);
    return ReadPlayer(statements_.byUserId->Bind(1, userId));
  }

  std::optional<StoredPlayer> FindByUid(std::int64_t uid) override {
    std::lock_guard lock(mutex_);
    return ReadPlayer(statements_.byUid->Bind(1, uid));
  }

  StoredPlayer Register(std::string_view userId, std::string_view nickname,
                        std::string_view face) override {
    std::lock_guard lock(mutex_);
    // Does nothing for an id that is already registered; the lookup after it returns the stored
    // player in both cases.
    statements_.insert->Bind(1, userId).Bind(2, nickname).Bind(3, face).Run();
    return *ReadPlayer(statements_.byUserId->Bind(1, userId));
  }

  bool Update(std::int64_t uid, const PlayerChange& change) override {
    std::lock_guard lock(mutex_);
    statements_.update->Bind(1, uid)
        .BindOptional(2, change.nickname)
        .BindOptional(3, change.face)
        .Bind(4, change.matchValue)
        .BindOptional(5, change.userData)
        .Run();
    // Counts the rows of the latest write on this connection. It belongs to this update because
    // mutex_ is still held.
    return sqlite3_changes(db_) > 0;
  }

  bool UploadBest(std::int64_t uid, std::int32_t point) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this, *statements_.beginWrite);
    Statement& best = *statements_.bestOf;
    best.Bind(1, uid);
    if (!best.Step()) {
      best.Reset();
      return false;
    }
    const std::optional<std::int32_t> old =
        best.IsNull(0) ? std::nullopt : std::optional<std::int32_t>(best.Int(0));
    best.Reset();
    if (old && *old >= point) return true;
    statements_.setBest->Bind(1, -std::int64_t{point}).Bind(2, uid).Run();
    std::map<std::int64_t, std::int64_t> changes;
    if (old) AddScoreToTree(*old, -1, changes);
    AddScoreToTree(point, +1, changes);
    ApplyTreeChanges(changes);
    transaction.Commit();
    return true;
  }

  RankView Ranking(std::int64_t uid, int topCount, int around) override {
    std::lock_guard lock(mutex_);
    // One read transaction for the whole answer: the counts and the rows come from one snapshot,
    // and the journal's index is looked up once instead of once for every statement.
    Transaction transaction(*this, *statements_.beginRead);
    RankView view = AssembleRanking(*this, uid, topCount, around);
    transaction.Commit();
    return view;
  }

  void Import(const std::vector<std::pair<std::string, std::int32_t>>& ranked) override {
    std::lock_guard lock(mutex_);
    ImportCache cache(db_);
    Transaction transaction(*this, *statements_.beginWrite);
    std::map<std::int64_t, std::int64_t> changes;
    for (const auto& [userId, score] : ranked) {
      statements_.insert->Bind(1, userId).Bind(2, userId.substr(0, 16)).Bind(3, "0").Run();
      if (sqlite3_changes(db_) == 0) continue;
      statements_.setBest->Bind(1, -std::int64_t{score})
          .Bind(2, sqlite3_last_insert_rowid(db_))
          .Run();
      AddScoreToTree(score, +1, changes);
    }
    ApplyTreeChanges(changes);
    transaction.Commit();
    // A bulk load leaves a long journal; fold it into the database now rather than in the
    // middle of the next player's call.
    sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }

 private:
  struct Statements {
    std::unique_ptr<Statement> byUserId, byUid, insert, update, bestOf, setBest, treeAdd, treeRead,
        top, above, below, row, beginWrite, beginRead, commit, rollback;
  };

  class Transaction {
   public:
    Transaction(SqlitePlayerStore& store, Statement& begin) : store_(store) { begin.Run(); }
    // Runs while an exception unwinds, so it must not throw: a failed ROLLBACK (SQLite may have
    // rolled back already, after an I/O error) leaves nothing this call could mend.
    ~Transaction() {
      if (done_) return;
      try {
        store_.statements_.rollback->Run();
      } catch (const std::exception&) {
      }
    }
    void Commit() {
      store_.statements_.commit->Run();
      done_ = true;
    }

   private:
    SqlitePlayerStore& store_;
    bool done_ = false;
  };

  static sqlite3* Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw std::runtime_error("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      sqlite3_close(db);
      throw std::runtime_error("cannot set up " + file.string() + ": " + message);
    }
    SetCacheSize(db, kCachedPages);
    return db;
  }

  void Prepare() {
    auto make = [this](const std::string& sql) { return std::make_unique<Statement>(db_, sql); };
    const std::string players = std::string("SELECT ") + kPlayerColumns + " FROM player ";
    const std::string rows = std::string("SELECT ") + kRowColumns + " FROM player ";
    statements_.byUserId = make(players + "WHERE user_id = ?");
    statements_.byUid = make(players + "WHERE uid = ?");
    statements_.insert = make(
        "INSERT INTO player(user_id, nickname, face) VALUES(?, ?, ?) "
        "ON CONFLICT(user_id) DO NOTHING");
    statements_.update = make(
        "UPDATE player SET nickname = COALESCE(?2, nickname), face = COALESCE(?3, face), "
        "match_value = ?4, user_data = COALESCE(?5, user_data) WHERE uid = ?1");
    statements_.bestOf = make("SELECT -neg_best FROM player WHERE uid = ?");
    statements_.setBest = make("UPDATE player SET neg_best = ? WHERE uid = ?");
    statements_.treeAdd = make(
        "INSERT INTO rank_tree(node, n) VALUES(?, ?) "
        "ON CONFLICT(node) DO UPDATE SET n = n + excluded.n");
    statements_.treeRead =
        make("SELECT COALESCE(SUM(n), 0) FROM rank_tree WHERE node BETWEEN ? AND ?");
    statements_.top = make(rows + "WHERE neg_best IS NOT NULL ORDER BY neg_best, uid LIMIT ?");
    statements_.above = make(
        rows +
        "WHERE neg_best IS NOT NULL AND (neg_best, uid) < (?, ?) ORDER BY neg_best DESC, uid DESC "
        "LIMIT ?");
    statements_.below = make(
        rows +
        "WHERE neg_best IS NOT NULL AND (neg_best, uid) > (?, ?) ORDER BY neg_best, uid LIMIT ?");
    statements_.row = make(rows + "WHERE uid = ? AND neg_best IS NOT NULL");
    statements_.beginWrite = make("BEGIN IMMEDIATE");
    statements_.beginRead = make("BEGIN");
    statements_.commit = make("COMMIT");
    statements_.rollback = make("ROLLBACK");
  }

  // A positive size counts pages, a negative one KiB.
  static void SetCacheSize(sqlite3* db, int size) {
    const std::string pragma = "PRAGMA cache_size=" + std::to_string(size);
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
  }

  // The import's large cache, given back however the import ends.
  class ImportCache {
   public:
    explicit ImportCache(sqlite3* db) : db_(db) { SetCacheSize(db_, -kImportCacheKiB); }
    ~ImportCache() { SetCacheSize(db_, kCachedPages); }
    ImportCache(const ImportCache&) = delete;
    ImportCache& operator=(const ImportCache&) = delete;

   private:
    sqlite3* db_;
  };

  static std::optional<StoredPlayer> ReadPlayer(Statement& statement) {
    std::optional<StoredPlayer> player;
    if (statement.Step()) {
      player =
          StoredPlayer{statement.Int(0), statement.Text(1), statement.Text(2), statement.Text(3),
                       statement.Int(4), std::nullopt,      std::nullopt};
      if (!statement.IsNull(5)) player->userData = statement.Text(5);
      if (!statement.IsNull(6)) player->best = static_cast<std::int32_t>(statement.Int(6));
    }
    // Text has copied the strings by now, so the reset cannot invalidate the returned player.
    statement.Reset();
    return player;
  }

  static std::vector<RankedRow> ReadRows(Statement& statement) {
    std::vector<RankedRow> rows;
    while (statement.Step()) {
      rows.push_back({0, statement.Int(0), statement.Text(1), statement.Text(2),
                      static_cast<std::int32_t>(statement.Int(3))});
    }
    statement.Reset();
    return rows;
  }

  void ApplyTreeChanges(const std::map<std::int64_t, std::int64_t>& changes) {
    for (const auto& [node, delta] : changes) {
      // A delta of 0 comes from a node that holds both the old and the new score; going from 10 to
      // 20 writes only two level 0 rows.
      if (delta != 0) statements_.treeAdd->Bind(1, node).Bind(2, delta).Run();
    }
  }

  std::vector<RankedRow> TopRows(int limit) override {
    return ReadRows(statements_.top->Bind(1, limit));
  }
  std::vector<RankedRow> RowsAbove(std::int32_t score, std::int64_t uid, int limit) override {
    return ReadRows(statements_.above->Bind(1, -std::int64_t{score}).Bind(2, uid).Bind(3, limit));
  }
  std::vector<RankedRow> RowsBelow(std::int32_t score, std::int64_t uid, int limit) override {
    return ReadRows(statements_.below->Bind(1, -std::int64_t{score}).Bind(2, uid).Bind(3, limit));
  }
  std::optional<RankedRow> Row(std::int64_t uid) override {
    std::vector<RankedRow> rows = ReadRows(statements_.row->Bind(1, uid));
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }
  std::int64_t CountInRanges(const std::vector<NodeRange>& ranges) override {
    Statement& read = *statements_.treeRead;
    std::int64_t count = 0;
    // One indexed read for each range, six at most for a score, which is cheap here because no
    // network lies between.
    for (const NodeRange& range : ranges) {
      read.Bind(1, range.first).Bind(2, range.last);
      if (read.Step()) count += read.Int(0);
      read.Reset();
    }
    return count;
  }

  // Once the journal has grown, a connection and a thread of their own fold it into the
  // database, so that no player's call waits for a checkpoint's writes and its sync. The journal
  // still holds every commit until then, so nothing acknowledged is lost to a kill.
  static int JournalGrew(void* self, sqlite3* db, const char*, int frames) {
    // SQLite calls this on the committing thread, which holds mutex_, so time spent here delays
    // the other player calls.
    auto* store = static_cast<SqlitePlayerStore*>(self);
    if (frames >= kLongestJournal) {
      // The thread copies while writes go on, so under a steady stream of them it never reaches
      // the journal's end, and only a copy that does lets the next write start it afresh: without
      // this the journal grew by a gigabyte a minute. The thread has copied most of it; this call
      // copies the rest.
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    // With 1500 pages a commit only wakes the thread; with 12000 it has first copied pages itself.
    if (frames >= kCheckpointFrames) {
      {
        std::lock_guard lock(store->checkpointMutex_);
        store->checkpointWanted_ = true;
      }
      store->checkpointWake_.notify_one();
    }
    // Any other value would be reported as an error of the commit that has already succeeded.
    return SQLITE_OK;
  }

  void CheckpointWhenAsked() {
    std::unique_lock lock(checkpointMutex_);
    while (true) {
      checkpointWake_.wait(lock, [this] { return stopping_ || checkpointWanted_; });
      if (stopping_) return;
      // Cleared before the copy starts, so a request that arrives during the copy is kept and
      // leads to another round.
      checkpointWanted_ = false;
      // The lock is released for the copy, otherwise the commit hook, and the player's call behind
      // it, would wait for the disk.
      lock.unlock();
      // A passive checkpoint copies what it can without waiting for readers or writers; what it
      // leaves is picked up by a later one.
      sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                nullptr);
      lock.lock();
    }
  }

  static constexpr int kCheckpointFrames = 1000;  // journal pages that call for a checkpoint
  static constexpr int kLongestJournal = 10 * kCheckpointFrames;  // pages a call copies beyond

  // Used by the player calls under mutex_; the statements are prepared on it.
  sqlite3* db_;
  // Used by the checkpoint thread alone.
  sqlite3* checkpointDb_;
  // One connection serves every worker thread in turn.
  std::mutex mutex_;
  Statements statements_;
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  // Both flags are guarded by checkpointMutex_.
  bool checkpointWanted_ = false;
  bool stopping_ = false;
};

}  // namespace

std::unique_ptr<PlayerStore> OpenSqlitePlayerStore(const std::filesystem::path& folder) {
  // SQLite creates a missing file but not a missing folder.
  std::filesystem::create_directories(folder);
  return std::make_unique<SqlitePlayerStore>(folder / "service.db");
}

}  // namespace marivex::service
