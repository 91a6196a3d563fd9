/*
 * Keeps players and the ranking in PostgreSQL through a fixed pool of connections, each with the
 * same named statements prepared on it. A call leases one connection, runs its statements there
 * and hands it back, so two worker threads do not use one connection at the same time. Uploads and
 * imports change best scores and the rank_tree counts in one transaction, because ranks are
 * computed from those counts. Ranking gives AssembleRanking a RankSource bound to the leased
 * connection, so that its reads share one snapshot.
 */
#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "server/player_store.h"
#include "server/rank_tree.h"

namespace marivex::service {
namespace {

// Held while the schema is made, so that instances starting together do not race on it.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(82700117)";
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(82700117)";
// The best score is stored negated, so that one ascending index on (neg_best, uid) gives the
// highest score first and, among equals, the lowest uid first: scores 50 and 70 are kept as -50
// and -70, and -70 sorts first. NULL marks a player without a score, who is left out of the
// partial index.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS player(
  uid BIGSERIAL PRIMARY KEY,
  user_id TEXT NOT NULL UNIQUE,
  nickname TEXT NOT NULL,
  face TEXT NOT NULL,
  match_value BIGINT NOT NULL DEFAULT 0,
  user_data TEXT,
  neg_best INTEGER);
CREATE INDEX IF NOT EXISTS player_rank ON player(neg_best, uid) WHERE neg_best IS NOT NULL;
CREATE TABLE IF NOT EXISTS rank_tree(node BIGINT PRIMARY KEY, n BIGINT NOT NULL);
)";

// ReadPlayer takes these columns by position, so the order here and there must change together.
constexpr const char* kPlayerColumns =
    "SELECT uid, user_id, nickname, face, match_value, user_data, -neg_best FROM player ";
constexpr const char* kRowColumns = "SELECT uid, nickname, face, -neg_best FROM player ";

struct NamedStatement {
  const char* name;
  std::string sql;
};

// The ranking statements repeat "neg_best IS NOT NULL" so that the partial index can serve them.
// "above" sorts backwards, because its LIMIT must keep the rows nearest the caller and not the
// leaders. "tree_read" sums all ranges in one round trip, and COALESCE turns the NULL sum of no
// matching nodes into 0.
const std::vector<NamedStatement>& Statements() {
  static const std::vector<NamedStatement> statements = {
      {"by_user_id", std::string(kPlayerColumns) + "WHERE user_id = $1"},
      {"by_uid", std::string(kPlayerColumns) + "WHERE uid = $1"},
      {"insert",
       "INSERT INTO player(user_id, nickname, face) VALUES($1, $2, $3) "
       "ON CONFLICT (user_id) DO NOTHING"},
      {"update",
       "UPDATE player SET nickname = COALESCE($2, nickname), face = COALESCE($3, face), "
       "match_value = $4, user_data = COALESCE($5, user_data) WHERE uid = $1"},
      {"best_for_update", "SELECT -neg_best FROM player WHERE uid = $1 FOR UPDATE"},
      {"set_best", "UPDATE player SET neg_best = $1 WHERE uid = $2"},
      {"tree_add",
       "INSERT INTO rank_tree(node, n) SELECT * FROM unnest($1::bigint[], $2::bigint[]) "
       "ON CONFLICT (node) DO UPDATE SET n = rank_tree.n + excluded.n"},
      {"tree_read",
       "SELECT COALESCE(SUM(t.n), 0)::bigint FROM unnest($1::bigint[], $2::bigint[]) AS r(lo, hi) "
       "JOIN rank_tree t ON t.node BETWEEN r.lo AND r.hi"},
      {"top",
       std::string(kRowColumns) + "WHERE neg_best IS NOT NULL ORDER BY neg_best, uid LIMIT $1"},
      {"above", std::string(kRowColumns) + "WHERE neg_best IS NOT NULL AND (neg_best, uid) < ($1, "
                                           "$2) ORDER BY neg_best DESC, uid DESC LIMIT $3"},
      {"below", std::string(kRowColumns) + "WHERE neg_best IS NOT NULL AND (neg_best, uid) > ($1, "
                                           "$2) ORDER BY neg_best, uid LIMIT $3"},
      {"row", std::string(kRowColumns) + "WHERE uid = $1 AND neg_best IS NOT NULL"},
      {"import",
       "INSERT INTO player(user_id, nickname, face, neg_best) "
       "SELECT u, left(u, 16), '0', -s FROM unnest($1::text[], $2::int[]) AS t(u, s) "
       "ON CONFLICT (user_id) DO NOTHING RETURNING -neg_best"},
  };
  return statements;
}

using Param = std::optional<std::string>;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A failure the transaction may succeed at when tried again (deadlock, serialization).
class RetryableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes ownership of `raw` at once, so the result is cleared on the throwing paths too. A null
// result, which libpq gives when it cannot build one, counts as a fatal error without an SQLSTATE
// and is therefore not retried.
Result Check(PGconn* conn, PGresult* raw) {
  Result result(raw);
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
  const std::string message = PQerrorMessage(conn);
  // 40P01 is a detected deadlock and 40001 a serialization failure; both end the transaction, but
  // the same work can succeed when run again.
  if (state && (std::string(state) == "40P01" || std::string(state) == "40001")) {
    throw RetryableError(message);
  }
  throw std::runtime_error("PostgreSQL: " + message);
}

Result Run(PGconn* conn, const char* sql) {
  return Check(conn, PQexec(conn, sql));
}

// `values` points into the strings of `params`, which must live until the call returns. An empty
// Param becomes a null pointer, which libpq sends as SQL NULL; the COALESCE terms of "update"
// depend on that. The final 0 asks for results as text, the form Int parses.
Result RunPrepared(PGconn* conn, const char* name, const std::vector<Param>& params) {
  std::vector<const char*> values;
  for (const Param& param : params) values.push_back(param ? param->c_str() : nullptr);
  return Check(conn, PQexecPrepared(conn, name, static_cast<int>(values.size()), values.data(),
                                    nullptr, nullptr, 0));
}

std::int64_t Int(const Result& result, int row, int column) {
  return std::stoll(PQgetvalue(result.get(), row, column));
}

// Writes a PostgreSQL array literal, so that a list of any length travels as one parameter: 3 and
// -1 give {3,-1}, and no values give {}.
std::string IntArray(const std::vector<std::int64_t>& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ",";
    text += std::to_string(values[i]);
  }
  return text + "}";
}

// Each element is quoted, so commas, braces and the word NULL inside a user id stay plain text.
// Within quotes only the quote and the backslash need a backslash before them.
std::string TextArray(const std::vector<std::string>& values) {
  std::string text = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) text += ",";
    text += '"';
    for (char c : values[i]) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text + "}";
}

// Expects at most one row, which holds because both lookups go by a unique column. The two
// nullable columns are tested first, since libpq returns an empty string for NULL and Int would
// throw on it.
std::optional<StoredPlayer> ReadPlayer(const Result& result) {
  if (PQntuples(result.get()) == 0) return std::nullopt;
  StoredPlayer player{Int(result, 0, 0),
                      PQgetvalue(result.get(), 0, 1),
                      PQgetvalue(result.get(), 0, 2),
                      PQgetvalue(result.get(), 0, 3),
                      Int(result, 0, 4),
                      std::nullopt,
                      std::nullopt};
  if (!PQgetisnull(result.get(), 0, 5)) player.userData = PQgetvalue(result.get(), 0, 5);
  if (!PQgetisnull(result.get(), 0, 6)) player.best = static_cast<std::int32_t>(Int(result, 0, 6));
  return player;
}

// The rank stays 0 here; AssembleRanking fills it in.
std::vector<RankedRow> ReadRows(const Result& result) {
  std::vector<RankedRow> rows;
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    rows.push_back({0, Int(result, row, 0), PQgetvalue(result.get(), row, 1),
                    PQgetvalue(result.get(), row, 2),
                    static_cast<std::int32_t>(Int(result, row, 3))});
  }
  return rows;
}

// The reads of one ranking answer, in one repeatable-read transaction of one connection.
class PostgresRankSource final : public RankSource {
 public:
  explicit PostgresRankSource(PGconn* conn) : conn_(conn) {}
  std::vector<RankedRow> TopRows(int limit) override {
    return ReadRows(RunPrepared(conn_, "top", {std::to_string(limit)}));
  }
  std::vector<RankedRow> RowsAbove(std::int32_t score, std::int64_t uid, int limit) override {
    return ReadRows(RunPrepared(
        conn_, "above",
        {std::to_string(-std::int64_t{score}), std::to_string(uid), std::to_string(limit)}));
  }
  std::vector<RankedRow> RowsBelow(std::int32_t score, std::int64_t uid, int limit) override {
    return ReadRows(RunPrepared(
        conn_, "below",
        {std::to_string(-std::int64_t{score}), std::to_string(uid), std::to_string(limit)}));
  }
  std::optional<RankedRow> Row(std::int64_t uid) override {
    std::vector<RankedRow> rows = ReadRows(RunPrepared(conn_, "row", {std::to_string(uid)}));
    if (rows.empty()) return std::nullopt;
    return rows.front();
  }
  // Splits the ranges into two parallel arrays that unnest pairs up again by position. The ranges
  // must not overlap, or the join would count a node twice.
  std::int64_t CountInRanges(const std::vector<NodeRange>& ranges) override {
    std::vector<std::int64_t> firsts, lasts;
    for (const NodeRange& range : ranges) {
      firsts.push_back(range.first);
      lasts.push_back(range.last);
    }
    const Result result = RunPrepared(conn_, "tree_read", {IntArray(firsts), IntArray(lasts)});
    return Int(result, 0, 0);
  }

 private:
  PGconn* conn_;
};

class PostgresPlayerStore final : public PlayerStore {
 public:
  PostgresPlayerStore(const std::string& conninfo, int connections) {
    // At least one connection is opened whatever the caller asks for, since with an empty pool a
    // Lease would wait forever.
    for (int i = 0; i < std::max(1, connections); ++i) {
      PGconn* conn = PQconnectdb(conninfo.c_str());
      if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        // The destructor does not run when a constructor throws, so the connections opened so far
        // are closed by hand.
        Close();
        throw std::runtime_error("cannot connect to PostgreSQL: " + message);
      }
      all_.push_back(conn);
    }
    Run(all_.front(), kSchemaLock);
    Run(all_.front(), kSchema);
    Run(all_.front(), kSchemaUnlock);
    // Prepared statements belong to one session, so each connection needs its own set. This must
    // follow the schema, because PQprepare fails on tables that do not exist yet.
    for (PGconn* conn : all_) {
      Run(conn, "SET client_min_messages = warning");
      for (const NamedStatement& statement : Statements()) {
        Check(conn, PQprepare(conn, statement.name, statement.sql.c_str(), 0, nullptr));
      }
      free_.push_back(conn);
    }
  }
  ~PostgresPlayerStore() override { Close(); }

  std::optional<StoredPlayer> FindByUserId(std::string_view userId) override {
    Lease lease(*this);
    return ReadPlayer(RunPrepared(lease.conn, "by_user_id", {std::string(userId)}));
  }

  std::optional<StoredPlayer> FindByUid(std::int64_t uid) override {
    Lease lease(*this);
    return ReadPlayer(RunPrepared(lease.conn, "by_uid", {std::to_string(uid)}));
  }

  StoredPlayer Register(std::string_view userId, std::string_view nickname,
                        std::string_view face) override {
    Lease lease(*this);
    // When two instances register the same id together, the unique constraint lets one insert win
    // and the other does nothing. Each statement commits by itself, so the lookup that follows
    // sees the winner's row, whoever wrote it.
    RunPrepared(lease.conn, "insert",
                {std::string(userId), std::string(nickname), std::string(face)});
    return *ReadPlayer(RunPrepared(lease.conn, "by_user_id", {std::string(userId)}));
  }

  bool Update(std::int64_t uid, const PlayerChange& change) override {
    Lease lease(*this);
    const Result result = RunPrepared(lease.conn, "update",
                                      {std::to_string(uid), change.nickname, change.face,
                                       std::to_string(change.matchValue), change.userData});
    // The command's row count is "1" when the uid exists, even if the new values equal the stored
    // ones, and "0" otherwise.
    return std::string(PQcmdTuples(result.get())) != "0";
  }

  // Runs the whole transaction again after a deadlock or serialization failure, on the same
  // connection and up to kAttempts times; the last failure goes to the caller.
  bool UploadBest(std::int64_t uid, std::int32_t point) override {
    Lease lease(*this);
    for (int attempt = 1;; ++attempt) {
      try {
        return UploadBestOnce(lease.conn, uid, point);
      } catch (const RetryableError&) {
        // The failed transaction must be ended before the connection can run anything else. The
        // outcome of the rollback is not checked, so that the first error is the one reported.
        PQclear(PQexec(lease.conn, "ROLLBACK"));
        if (attempt == kAttempts) throw;
      } catch (...) {
        PQclear(PQexec(lease.conn, "ROLLBACK"));
        throw;
      }
    }
  }

  RankView Ranking(std::int64_t uid, int topCount, int around) override {
    Lease lease(*this);
    // At the default isolation level each statement would see its own snapshot, and an upload
    // between two reads could give rows and tree counts that disagree.
    Run(lease.conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
      PostgresRankSource source(lease.conn);
      RankView view = AssembleRanking(source, uid, topCount, around);
      Run(lease.conn, "COMMIT");
      return view;
    } catch (...) {
      PQclear(PQexec(lease.conn, "ROLLBACK"));
      throw;
    }
  }

  void Import(const std::vector<std::pair<std::string, std::int32_t>>& ranked) override {
    constexpr std::size_t kBatch = 20000;
    Lease lease(*this);
    // Each batch commits by itself: 45000 entries go in as 20000, 20000 and 5000, and a failure in
    // the last leaves the first two stored.
    for (std::size_t start = 0; start < ranked.size(); start += kBatch) {
      std::vector<std::string> userIds;
      std::vector<std::int64_t> scores;
      for (std::size_t i = start; i < std::min(ranked.size(), start + kBatch); ++i) {
        userIds.push_back(ranked[i].first);
        scores.push_back(ranked[i].second);
      }
      Run(lease.conn, "BEGIN");
      // Only newly inserted players come back, so an id that is already registered, or repeated in
      // the list, adds nothing to the tree and keeps its first score.
      const Result inserted =
          RunPrepared(lease.conn, "import", {TextArray(userIds), IntArray(scores)});
      std::map<std::int64_t, std::int64_t> changes;
      for (int row = 0; row < PQntuples(inserted.get()); ++row) {
        AddScoreToTree(static_cast<std::int32_t>(Int(inserted, row, 0)), +1, changes);
      }
      ApplyTreeChanges(lease.conn, changes);
      Run(lease.conn, "COMMIT");
    }
    // The planner's picture of the tables after a bulk load, so the ranking uses its indexes.
    Run(lease.conn, "ANALYZE player");
    Run(lease.conn, "ANALYZE rank_tree");
  }

 private:
  static constexpr int kAttempts = 5;

  // A connection taken from the pool for one call.
  struct Lease {
    // Blocks until a connection is free. A method takes one Lease and passes its connection on to
    // helpers; a second Lease in the same call could wait forever on a pool that its own thread
    // has emptied.
    explicit Lease(PostgresPlayerStore& store) : store(store) {
      std::unique_lock lock(store.mutex_);
      store.available_.wait(lock, [&] { return !store.free_.empty(); });
      conn = store.free_.back();
      store.free_.pop_back();
    }
    // Runs during an exception as well, so a failed call still gives its connection back.
    ~Lease() {
      if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
      std::lock_guard lock(store.mutex_);
      store.free_.push_back(conn);
      store.available_.notify_one();
    }
    PostgresPlayerStore& store;
    PGconn* conn = nullptr;
  };

  bool UploadBestOnce(PGconn* conn, std::int64_t uid, std::int32_t point) {
    Run(conn, "BEGIN");
    // FOR UPDATE locks the player's row until the transaction ends. Without it, two uploads for
    // one player could both read the same old score and both take it out of the tree.
    const Result best = RunPrepared(conn, "best_for_update", {std::to_string(uid)});
    if (PQntuples(best.get()) == 0) {
      Run(conn, "ROLLBACK");
      return false;
    }
    std::optional<std::int32_t> old;
    if (!PQgetisnull(best.get(), 0, 0)) old = static_cast<std::int32_t>(Int(best, 0, 0));
    // An equal score changes nothing either, and the answer is still true because the uid is
    // known.
    if (old && *old >= point) {
      Run(conn, "ROLLBACK");
      return true;
    }
    RunPrepared(conn, "set_best", {std::to_string(-std::int64_t{point}), std::to_string(uid)});
    std::map<std::int64_t, std::int64_t> changes;
    // From 10 to 70, level 0 gets -1 at node 10 and +1 at node 70, and level 1 gets -1 at 0 and +1
    // at 1. From level 2 up both scores share a node, where the changes cancel to 0.
    if (old) AddScoreToTree(*old, -1, changes);
    AddScoreToTree(point, +1, changes);
    ApplyTreeChanges(conn, changes);
    Run(conn, "COMMIT");
    return true;
  }

  // The map is ordered by node, so every writer locks tree rows in the same order.
  static void ApplyTreeChanges(PGconn* conn, const std::map<std::int64_t, std::int64_t>& changes) {
    std::vector<std::int64_t> nodes, deltas;
    for (const auto& [node, delta] : changes) {
      // Skipping cancelled nodes saves writes and row locks on the upper nodes, which nearly all
      // players share.
      if (delta == 0) continue;
      nodes.push_back(node);
      deltas.push_back(delta);
    }
    // The map holds each node once, as the upsert needs: PostgreSQL refuses to change one row
    // twice in a single ON CONFLICT DO UPDATE.
    if (!nodes.empty()) RunPrepared(conn, "tree_add", {IntArray(nodes), IntArray(deltas)});
  }

  void Close() {
    for (PGconn* conn : all_) PQfinish(conn);
    all_.clear();
    free_.clear();
  }

  // Owns the connections; filled by the constructor and emptied by Close.
  std::vector<PGconn*> all_;
  // The idle ones among all_, guarded by mutex_ once the store is in use.
  std::vector<PGconn*> free_;
  std::mutex mutex_;
  std::condition_variable available_;
};

}  // namespace

std::unique_ptr<PlayerStore> OpenPostgresPlayerStore(const std::string& conninfo, int connections) {
  return std::make_unique<PostgresPlayerStore>(conninfo, connections);
}

}  // namespace marivex::service
