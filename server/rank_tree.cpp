/*
 * Turns scores into the keys of a count tree and assembles a ranking answer from any RankSource,
 * without knowing the database. Writers pass score changes through AddScoreToTree and store the
 * resulting node deltas; readers sum the nodes named by RangesAbove and add 1 to get a rank. Both
 * sides must compute the same keys, so a change to the key layout makes stored trees unreadable.
 */
#include "server/rank_tree.h"

#include <algorithm>

namespace marivex::service {

std::int64_t RankTreeNode(int level, std::int32_t score) {
  // The level sits above the low 32 bits, where a score from 0 up fits, so levels cannot collide.
  // Score 100 is node 100 at level 0 and node 1 at level 1.
  return (std::int64_t{level} << 32) | (std::int64_t{score} >> (kRankTreeFanBits * level));
}

void AddScoreToTree(std::int32_t score, std::int64_t delta,
                    std::map<std::int64_t, std::int64_t>& changes) {
  for (int level = 0; level < kRankTreeLevels; ++level) {
    changes[RankTreeNode(level, score)] += delta;
  }
}

std::vector<NodeRange> RangesAbove(std::int32_t score) {
  constexpr std::int64_t kLastChild = (std::int64_t{1} << kRankTreeFanBits) - 1;
  std::vector<NodeRange> ranges;
  for (int level = 0; level < kRankTreeLevels; ++level) {
    const std::int64_t node = std::int64_t{score} >> (kRankTreeFanBits * level);
    const std::int64_t lastSibling = node | kLastChild;
    // For score 100, level 0 gives 101 to 127 and level 1 gives 2 to 63, which covers scores 128
    // to 4095. A node that is its parent's last child has no sibling to its right, as with score
    // 63 at level 0.
    if (node < lastSibling) {
      const std::int64_t base = std::int64_t{level} << 32;
      ranges.push_back({base | (node + 1), base | lastSibling});
    }
  }
  return ranges;
}

RankView AssembleRanking(RankSource& source, std::int64_t uid, int topCount, int around) {
  RankView view;
  view.top = source.TopRows(topCount);
  for (std::size_t i = 0; i < view.top.size(); ++i) {
    const bool tie = i > 0 && view.top[i].point == view.top[i - 1].point;
    // Points 50, 50, 40 get ranks 1, 1, 3.
    view.top[i].rank = tie ? view.top[i - 1].rank : static_cast<std::int32_t>(i + 1);
  }
  if (uid == 0) return view;
  const std::optional<RankedRow> self = source.Row(uid);
  if (!self) return view;
  std::vector<RankedRow> above = source.RowsAbove(self->point, uid, around);
  // RowsAbove returns the nearest row first, while the answer runs from best to worst.
  std::reverse(above.begin(), above.end());
  view.my = std::move(above);
  view.my.push_back(*self);
  for (RankedRow& row : source.RowsBelow(self->point, uid, around)) view.my.push_back(row);

  // The rows are neighbours in ranking order. The first score's rank, and the next score's
  // (players of the first score may sit above the window), come from the tree; every later
  // score's players all lie inside the window, so its rank follows by counting rows.
  int treeQueries = 0;
  std::int32_t groupRank = 0;
  std::int32_t groupSize = 0;
  for (std::size_t i = 0; i < view.my.size(); ++i) {
    RankedRow& row = view.my[i];
    if (i > 0 && row.point == view.my[i - 1].point) {
      row.rank = groupRank;
      ++groupSize;
      continue;
    }
    if (treeQueries < 2) {
      groupRank = static_cast<std::int32_t>(1 + source.CountInRanges(RangesAbove(row.point)));
      ++treeQueries;
    } else {
      // If the second score has rank 5 and two rows, the third has rank 7.
      groupRank += groupSize;
    }
    groupSize = 1;
    row.rank = groupRank;
  }
  return view;
}

std::string PlayerCode(std::int64_t uid) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
  std::string code;
  std::uint64_t rest = static_cast<std::uint64_t>(uid);
  do {
    code.insert(code.begin(), kDigits[rest % 34]);
    rest /= 34;
  } while (rest > 0);
  return "M" + code;
}

}  // namespace marivex::service
