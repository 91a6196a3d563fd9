#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/records.h"

namespace marivex {

namespace net {
class Messager;
class PlayerManager;
}  // namespace net

// The player's place after a run, as game over shows it.
struct RankOutcome {
  int32_t slefRank = -1;       // the place after the upload
  int32_t beforeRank = -1;     // the place before it; -1 when the player had no entry
  int32_t slefRankScore = -1;  // the player's points
  int32_t preRankScore = -1;   // the points of the nearest player ahead; -1 when nobody is

  bool HadEntry() const { return beforeRank > 0; }
  bool Rose() const { return HadEntry() && slefRank < beforeRank; }
  bool Fell() const { return HadEntry() && beforeRank < slefRank; }
  int32_t PlacesMoved() const { return HadEntry() ? std::abs(beforeRank - slefRank) : 0; }
  // Points that put the player above the nearest one ahead; none at the top.
  std::optional<int32_t> PointsToClimb() const;
};

// The player's entry in a ranking reply and the nearest entry ahead of it (more points),
// searched in the rows round the player when there are any, else in the top list.
struct SelfRankIndex {
  const net::DataRank* self = nullptr;
  const net::DataRank* ahead = nullptr;
};
SelfRankIndex GetSelfRankIndex(const net::DataRankListWorld& list, std::int64_t uid);

// After a run of a known player: the ranking before, the best score uploaded, the ranking
// after, and the change between them. None of its calls shows the loading indicator. A chain
// started while another is out replaces it; the older one's replies are dropped.
class RankChain {
 public:
  static constexpr int32_t RANK_POINT_TYPE = 1;
  using Done = std::function<void(const RankOutcome&)>;
  using Failed = std::function<void()>;

  RankChain(net::Messager& messager, net::PlayerManager& players);
  ~RankChain();
  RankChain(const RankChain&) = delete;
  RankChain& operator=(const RankChain&) = delete;

  // `onDone` gets the outcome; `onFail` a refusal or a reply that holds no player's entry. A
  // transfer that fails twice reaches neither.
  void GetRankInfoAndUpdate(int32_t bestScore, Done onDone, Failed onFail);
  // Drops the chain that is out, if any.
  void Cancel() { current_.reset(); }
  bool Running() const { return current_ != nullptr; }

 private:
  struct Run;
  void OnGetBeforeRankSuccess(const std::shared_ptr<Run>& run, const std::string& text);
  void GetCurRank(const std::shared_ptr<Run>& run);
  void OnGetCurRankSuccess(const std::shared_ptr<Run>& run, const std::string& text);
  void OnGetRankFail(const std::shared_ptr<Run>& run);
  // The callback pair of one step, which does nothing once its run was replaced.
  std::function<void(const std::string&)> Step(const std::shared_ptr<Run>& run,
                                               void (RankChain::*step)(const std::shared_ptr<Run>&,
                                                                       const std::string&));
  std::function<void(const std::string&)> Fail(const std::shared_ptr<Run>& run);

  net::Messager& messager_;
  net::PlayerManager& players_;
  std::shared_ptr<Run> current_;
};

}  // namespace marivex
