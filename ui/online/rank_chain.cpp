#include "ui/online/rank_chain.h"

#include "net/json_parser.h"
#include "net/messager.h"
#include "net/player_manager.h"

namespace marivex {

std::optional<int32_t> RankOutcome::PointsToClimb() const {
  if (preRankScore < 0) return std::nullopt;
  return preRankScore - slefRankScore + 1;
}

SelfRankIndex GetSelfRankIndex(const net::DataRankListWorld& list, std::int64_t uid) {
  SelfRankIndex found;
  const std::vector<net::DataRank>& rows = list.my.empty() ? list.top : list.my;
  for (const net::DataRank& row : rows) {
    if (row.uid == uid) {
      found.self = &row;
      break;
    }
  }
  if (!found.self) return found;
  // The nearest one ahead has more points: a player on the same score shares the place, so
  // passing them climbs no rank. The top list is read too, for a player whose rows begin with
  // their own.
  for (const std::vector<net::DataRank>* part : {&list.top, &list.my}) {
    for (const net::DataRank& row : *part) {
      if (row.uid == uid || row.point <= found.self->point) continue;
      if (!found.ahead || row.point < found.ahead->point) found.ahead = &row;
    }
  }
  return found;
}

struct RankChain::Run {
  int32_t bestScore = 0;
  RankOutcome outcome;
  Done onDone;
  Failed onFail;
};

RankChain::RankChain(net::Messager& messager, net::PlayerManager& players)
    : messager_(messager), players_(players) {}

RankChain::~RankChain() = default;

std::function<void(const std::string&)> RankChain::Step(
    const std::shared_ptr<Run>& run,
    void (RankChain::*step)(const std::shared_ptr<Run>&, const std::string&)) {
  std::weak_ptr<Run> weak = run;
  return [this, weak, step](const std::string& text) {
    const std::shared_ptr<Run> live = weak.lock();
    if (live && live == current_) (this->*step)(live, text);
  };
}

std::function<void(const std::string&)> RankChain::Fail(const std::shared_ptr<Run>& run) {
  std::weak_ptr<Run> weak = run;
  return [this, weak](const std::string&) {
    const std::shared_ptr<Run> live = weak.lock();
    if (live && live == current_) OnGetRankFail(live);
  };
}

void RankChain::GetRankInfoAndUpdate(int32_t bestScore, Done onDone, Failed onFail) {
  auto run = std::make_shared<Run>();
  run->bestScore = bestScore;
  run->onDone = std::move(onDone);
  run->onFail = std::move(onFail);
  current_ = run;
  messager_.RankList(RANK_POINT_TYPE, false, Step(run, &RankChain::OnGetBeforeRankSuccess),
                     Fail(run));
}

void RankChain::OnGetBeforeRankSuccess(const std::shared_ptr<Run>& run, const std::string& text) {
  const auto list = net::JsonParser::ToObject<net::DataRankListWorld>(text);
  if (!list) {
    OnGetRankFail(run);
    return;
  }
  // A player without an entry yet is uploaded all the same; the place then shows without a
  // change.
  const SelfRankIndex before = GetSelfRankIndex(*list, players_.SelfInfo().uid);
  run->outcome.beforeRank = before.self ? before.self->rank : -1;
  GetCurRank(run);
}

void RankChain::GetCurRank(const std::shared_ptr<Run>& run) {
  std::weak_ptr<Run> weak = run;
  messager_.UploadRank(
      RANK_POINT_TYPE, run->bestScore, false,
      [this, weak](const std::string&) {
        const std::shared_ptr<Run> live = weak.lock();
        if (!live || live != current_) return;
        messager_.RankList(RANK_POINT_TYPE, false, Step(live, &RankChain::OnGetCurRankSuccess),
                           Fail(live));
      },
      Fail(run));
}

void RankChain::OnGetCurRankSuccess(const std::shared_ptr<Run>& run, const std::string& text) {
  const auto list = net::JsonParser::ToObject<net::DataRankListWorld>(text);
  const SelfRankIndex after =
      list ? GetSelfRankIndex(*list, players_.SelfInfo().uid) : SelfRankIndex{};
  if (!after.self) {
    OnGetRankFail(run);
    return;
  }
  run->outcome.slefRank = after.self->rank;
  run->outcome.slefRankScore = after.self->point;
  run->outcome.preRankScore = after.ahead ? after.ahead->point : -1;
  current_.reset();
  if (run->onDone) run->onDone(run->outcome);
}

void RankChain::OnGetRankFail(const std::shared_ptr<Run>& run) {
  current_.reset();
  if (run->onFail) run->onFail();
}

}  // namespace marivex
