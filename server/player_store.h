#pragma once

// Where the service keeps its players and the world ranking. SQLite for one machine,
// PostgreSQL for many service instances on one database; both hold the same tables.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marivex::service {

struct StoredPlayer {
  std::int64_t uid = 0;
  std::string userId;
  std::string nickname;
  std::string face;
  std::int64_t matchValue = 0;
  std::optional<std::string> userData;  // JSON text of the game data, none when never saved
  std::optional<std::int32_t> best;     // the ranked best score, none before the first upload
};

struct RankedRow {
  std::int32_t rank = 0;  // 1 + the number of players with a higher best score
  std::int64_t uid = 0;
  std::string nickname;
  std::string face;
  std::int32_t point = 0;
};

struct RankView {
  std::vector<RankedRow> top;  // the leading rows
  std::vector<RankedRow> my;   // the caller's row with the rows just above and below it
};

// What Update changes; a member left empty keeps its stored value.
struct PlayerChange {
  std::optional<std::string> nickname;
  std::optional<std::string> face;
  std::int64_t matchValue = 0;
  std::optional<std::string> userData;
};

class PlayerStore {
 public:
  virtual ~PlayerStore() = default;

  virtual std::optional<StoredPlayer> FindByUserId(std::string_view userId) = 0;
  virtual std::optional<StoredPlayer> FindByUid(std::int64_t uid) = 0;
  // Registers a new player, or returns the one already registered under `userId` unchanged.
  virtual StoredPlayer Register(std::string_view userId, std::string_view nickname,
                                std::string_view face) = 0;
  // False for an unknown uid.
  virtual bool Update(std::int64_t uid, const PlayerChange& change) = 0;
  // Raises the player's best score to `point` when it is higher; false for an unknown uid.
  virtual bool UploadBest(std::int64_t uid, std::int32_t point) = 0;
  // The leading `topCount` rows, and, for a ranked uid, its row with `around` rows on each side.
  virtual RankView Ranking(std::int64_t uid, int topCount, int around) = 0;
  // Registers ranked players in bulk (an operator's import, and the benchmarks' fill).
  virtual void Import(const std::vector<std::pair<std::string, std::int32_t>>& ranked) = 0;
};

// The store in "<folder>/service.db" (WAL journal: a write is in the journal before the call
// returns, so an acknowledged write survives the process being killed).
std::unique_ptr<PlayerStore> OpenSqlitePlayerStore(const std::filesystem::path& folder);

// The store in a PostgreSQL database (a libpq connection string); holds `connections`
// connections for the service's worker threads. Throws when the database cannot be reached.
std::unique_ptr<PlayerStore> OpenPostgresPlayerStore(const std::string& conninfo, int connections);

}  // namespace marivex::service
