#pragma once

// The world ranking's counts: a tree of player counts over score values with 64 children per
// node, kept as rows of one table. Level 0 counts the players at each score, level 1 those in
// each run of 64 scores, and so on up to level 5. The players above a score are the counts of
// the siblings to its right at every level: at most 6 ranges of at most 63 neighbouring rows,
// whatever the number of players, where a COUNT(*) over an index reads every player above. A
// change of best score writes 6 rows for the old score and 6 for the new. Siblings have
// neighbouring keys, so both touch few pages of the table.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/player_store.h"

namespace marivex::service {

constexpr int kRankTreeLevels = 6;   // 64^6 > 2^31 scores
constexpr int kRankTreeFanBits = 6;  // 64 children per node

// The row key of the node at `level` that holds `score`.
std::int64_t RankTreeNode(int level, std::int32_t score);

// Adds `delta` players at `score` to the node changes in `changes` (sorted by node, so that
// concurrent writers lock rows in the same order).
void AddScoreToTree(std::int32_t score, std::int64_t delta,
                    std::map<std::int64_t, std::int64_t>& changes);

struct NodeRange {
  std::int64_t first;
  std::int64_t last;  // inclusive
};

// The node ranges whose counts add up to the players with a score above `score`.
std::vector<NodeRange> RangesAbove(std::int32_t score);

// The reads one ranking answer needs, all inside one consistent view of the store.
class RankSource {
 public:
  virtual ~RankSource() = default;
  virtual std::vector<RankedRow> TopRows(int limit) = 0;
  // Rows strictly before (score, uid) in ranking order, nearest first; and strictly after.
  virtual std::vector<RankedRow> RowsAbove(std::int32_t score, std::int64_t uid, int limit) = 0;
  virtual std::vector<RankedRow> RowsBelow(std::int32_t score, std::int64_t uid, int limit) = 0;
  virtual std::optional<RankedRow> Row(std::int64_t uid) = 0;
  // The sum of the counts of the tree's nodes in `ranges`.
  virtual std::int64_t CountInRanges(const std::vector<NodeRange>& ranges) = 0;
};

// Builds the answer: the top rows ranked by position (ties share the rank of the first), the
// rows around the caller ranked through the tree.
RankView AssembleRanking(RankSource& source, std::int64_t uid, int topCount, int around);

// The player's short public code, derived from the uid.
std::string PlayerCode(std::int64_t uid);

}  // namespace marivex::service
