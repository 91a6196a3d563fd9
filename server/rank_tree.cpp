#include "server/rank_tree.h"

#include <algorithm>

namespace marivex::service {

void AddScoreToTree(std::int32_t score, std::int64_t delta,
                    std::map<std::int64_t, std::int64_t>& changes) {
  for (std::int64_t node = std::int64_t{score} + 1; node <= kRankTreeSize; node += node & -node) {
    changes[node] += delta;
  }
}

std::vector<std::int64_t> NodesForRank(std::int32_t score) {
  std::vector<std::int64_t> nodes;
  for (std::int64_t node = std::int64_t{score} + 1; node > 0; node -= node & -node) {
    nodes.push_back(node);
  }
  nodes.push_back(kRankTreeRoot);
  return nodes;
}

std::int32_t RankFromNodes(const std::vector<std::int64_t>& nodes,
                           const std::map<std::int64_t, std::int64_t>& values) {
  auto value = [&](std::int64_t node) {
    const auto found = values.find(node);
    return found == values.end() ? std::int64_t{0} : found->second;
  };
  std::int64_t atOrBelow = 0;
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) atOrBelow += value(nodes[i]);
  return static_cast<std::int32_t>(1 + value(kRankTreeRoot) - atOrBelow);
}

RankView AssembleRanking(RankSource& source, std::int64_t uid, int topCount, int around) {
  RankView view;
  view.top = source.TopRows(topCount);
  for (std::size_t i = 0; i < view.top.size(); ++i) {
    const bool tie = i > 0 && view.top[i].point == view.top[i - 1].point;
    view.top[i].rank = tie ? view.top[i - 1].rank : static_cast<std::int32_t>(i + 1);
  }
  if (uid == 0) return view;
  const std::optional<RankedRow> self = source.Row(uid);
  if (!self) return view;
  std::vector<RankedRow> above = source.RowsAbove(self->point, uid, around);
  std::reverse(above.begin(), above.end());
  view.my = std::move(above);
  view.my.push_back(*self);
  for (RankedRow& row : source.RowsBelow(self->point, uid, around)) view.my.push_back(row);

  std::map<std::int32_t, std::int32_t> rankOfScore;
  for (RankedRow& row : view.my) {
    auto found = rankOfScore.find(row.point);
    if (found == rankOfScore.end()) {
      const std::vector<std::int64_t> nodes = NodesForRank(row.point);
      found = rankOfScore.emplace(row.point, RankFromNodes(nodes, source.TreeValues(nodes))).first;
    }
    row.rank = found->second;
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
