#pragma once

// The world ranking's counts: a Fenwick tree over score values kept in a table of nodes. A
// player's rank is 1 + the number of players above its score, which the tree answers from at most
// 32 nodes whatever the number of players, where a COUNT(*) over an index would read every
// player above. A change of best score touches at most 62 nodes.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "server/player_store.h"

namespace marivex::service {

// Scores 0 .. 2^31 - 1 sit at nodes 1 .. 2^31; the last node holds the count of all players.
constexpr std::int64_t kRankTreeSize = std::int64_t{1} << 31;
constexpr std::int64_t kRankTreeRoot = kRankTreeSize;

// Adds `delta` players at `score` to the node changes in `changes` (kept sorted by node so that
// concurrent writers take row locks in the same order).
void AddScoreToTree(std::int32_t score, std::int64_t delta,
                    std::map<std::int64_t, std::int64_t>& changes);

// The nodes whose sum counts the players at or below `score`, followed by the root.
std::vector<std::int64_t> NodesForRank(std::int32_t score);

// 1 + (root - sum of the other nodes) from the node values NodesForRank asked for.
std::int32_t RankFromNodes(const std::vector<std::int64_t>& nodes,
                           const std::map<std::int64_t, std::int64_t>& values);

// The reads one ranking answer needs, all inside one consistent view of the store.
class RankSource {
 public:
  virtual ~RankSource() = default;
  virtual std::vector<RankedRow> TopRows(int limit) = 0;
  // Rows strictly before (score, uid) in ranking order, nearest first; and strictly after.
  virtual std::vector<RankedRow> RowsAbove(std::int32_t score, std::int64_t uid, int limit) = 0;
  virtual std::vector<RankedRow> RowsBelow(std::int32_t score, std::int64_t uid, int limit) = 0;
  virtual std::optional<RankedRow> Row(std::int64_t uid) = 0;
  virtual std::map<std::int64_t, std::int64_t> TreeValues(
      const std::vector<std::int64_t>& nodes) = 0;
};

// Builds the answer: the top rows ranked by position (ties share the rank of the first), the
// rows around the caller ranked through the tree.
RankView AssembleRanking(RankSource& source, std::int64_t uid, int topCount, int around);

// The player's short public code, derived from the uid.
std::string PlayerCode(std::int64_t uid);

}  // namespace marivex::service
