#pragma once

// The service transport: every endpoint as an operation that wraps its payload in the request
// envelope, posts it to the base URL + the endpoint's path through the platform's HTTP client,
// and calls back on the main thread with the reply's data text or its error text.
//
// [Sections] callbacks and one call · Messager: set-up, pump, queueing · endpoint operations

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/envelope.h"
#include "platform/core/event.h"
#include "platform/core/frame_loop.h"
#include "platform/http/http_client.h"

namespace marivex::net {

class DateTimeUtils;
class LoadingManager;
class PlayerManager;
class WarningManager;

using DelegateGameDataSuccessCallBack = std::function<void(const std::string& data)>;
using DelegateGameDataFailCallBack = std::function<void(const std::string& data)>;
using DelegateHeartDataSuccessCallBack = std::function<void(const std::string& data)>;
using DelegateHeartDataFailCallBack = std::function<void(const std::string& data)>;

// One POST in flight.
struct Net {
  bool isDone = false;
  bool isError = false;
  std::string error;  // the HTTP client's error text, or "HTTP <status>" for a non-2xx reply
  std::string data;   // the reply body, set only on success
  http::Headers headers;
  std::chrono::steady_clock::time_point time1, time2;  // start and completion
};

// One queued service call.
struct NetGameRequest {
  DelegateGameDataSuccessCallBack onGameSuccess;
  DelegateGameDataFailCallBack onGameFail;
  DelegateHeartDataSuccessCallBack onHeartSuccess;
  DelegateHeartDataFailCallBack onHeartFail;
  std::string url;  // the endpoint path, relative to the base URL
  std::shared_ptr<Net> net;
  RequestGameMsg msgGame;  // kept for the retry, which sends it unchanged
  bool isShowLoading = true;
  // Whether a lost reply may be answered by sending the call again: lookups, lists, uploads and
  // the role update are; a registration or a reward is not, since the first may have acted.
  bool isRepeatable = false;
  int retryCount = 0;
};

class Messager {
 public:
  // Seconds of game time before the retry of a call whose transfer failed, per retry made.
  static constexpr float kRetryDelaySeconds = 3.0f;

  struct Parts {
    FrameLoop& loop;  // the pump runs on its update; the retry waits on its timers
    http::Client& http;
    PlayerManager& players;
    LoadingManager& loading;
    WarningManager& warning;
    DateTimeUtils& serviceClock;
  };

  static Messager* Instance() { return instance_; }
  // `loginURL` is the service base URL, ending with "/"; with "" nothing is sent and every call
  // ends at the next pump as one that cannot reach the service. `isChinese` decides the
  // envelope's language.
  Messager(Parts parts, std::string loginURL, std::function<bool()> isChinese);
  ~Messager();
  Messager(const Messager&) = delete;
  Messager& operator=(const Messager&) = delete;

  const std::string& loginURL() const { return loginURL_; }
  // The cookie text sent with every request when set.
  std::string cookie;
  // Where the envelope's "time" comes from: the millisecond component of the local clock.
  std::function<std::int64_t()> millisecondNow;

  // Raised with the endpoint path when a call ends after its transfers failed. Such a call
  // reaches none of its callbacks; this lets a screen say the service cannot be reached.
  Event<const std::string&> onUnreachable;

  // Queues one call and starts its POST at once.
  void StartGameWWW(const std::string& url, RequestGameMsg msg, bool isShowLoading,
                    bool isRepeatable, DelegateGameDataSuccessCallBack onGameSuccess,
                    DelegateGameDataFailCallBack onGameFail,
                    DelegateHeartDataSuccessCallBack onHeartSuccess,
                    DelegateHeartDataFailCallBack onHeartFail);
  // Posts `request`'s envelope again and queues it anew (the retry).
  void AddGameNet(const std::string& url, std::shared_ptr<NetGameRequest> request);
  // The pump, once a frame: polls the HTTP client, then completes the calls that finished.
  void Update();
  std::size_t InFlight() const { return gameMessageList_.size() + gameNewList_.size(); }

  // Builds the envelope around `payload` for the signed-in player, signed with its secret.
  template <Record T>
  RequestGameMsg Envelope(const T& payload) const {
    RequestGameMsg msg(payload, EnvelopeVersion(isChinese_()), SelfUid(), millisecondNow());
    SignEnvelope(msg);
    return msg;
  }

  // ---- endpoint operations
  using Ok = DelegateGameDataSuccessCallBack;
  using Fail = DelegateGameDataFailCallBack;
  void Heart(DelegateHeartDataSuccessCallBack onSuccess, DelegateHeartDataFailCallBack onFail);
  void FindByUserId(const std::string& _userId, Ok onSuccess, Fail onFail);
  void RoleRegistry(const std::string& _userId, const std::string& _nickname,
                    const std::string& _face, Ok onSuccess, Fail onFail);
  void UpdatePlayerInfo(const PlayerInfo& _info, Ok onSuccess, Fail onFail);
  void RoleUploadKVChip(std::vector<std::string> _keys, std::vector<Json> _values, Ok onSuccess,
                        Fail onFail);
  void FriendList(Ok onSuccess, Fail onFail);
  void FriendApplyList(Ok onSuccess, Fail onFail);
  void FriendAgreedApply(std::int64_t _friendUid, bool _isAgreed, Ok onSuccess, Fail onFail);
  void FriendApply(const std::string& _code, Ok onSuccess, Fail onFail);
  void FriendRecommendList(Ok onSuccess, Fail onFail);
  void FriendRecommendRefresh(Ok onSuccess, Fail onFail);
  void FriendRecommendApplyBatch(std::vector<std::string> _codes, Ok onSuccess, Fail onFail);
  void FriendGiveEnergy(std::int64_t _friendUid, Ok onSuccess, Fail onFail);
  void FriendGiveEnergyBatch(Ok onSuccess, Fail onFail);
  void EnemyList(Ok onSuccess, Fail onFail);
  void AddEnemy(std::int64_t _enemyUid, Ok onSuccess, Fail onFail);
  void RankList(std::int32_t _type, bool isShowLoading, Ok onSuccess, Fail onFail);
  void UploadRank(std::int32_t _rankType, std::int32_t _point, bool isShowLoading, Ok onSuccess,
                  Fail onFail);
  void FriendRankList(std::int32_t _type, Ok onSuccess, Fail onFail);
  void MailList(Ok onSuccess, Fail onFail);
  void MailRead(std::int64_t _mid, Ok onSuccess, Fail onFail);
  void MailGetAttachment(std::int64_t _mid, Ok onSuccess, Fail onFail);
  void MailDelete(std::vector<std::int64_t> _mids, Ok onSuccess, Fail onFail);
  void AddMarqueeMessage(const std::string& _msg, Ok onSuccess, Fail onFail);
  void SendMessage(std::int64_t _receiveUid, const std::string& _msg, Ok onSuccess, Fail onFail);
  void ActivityList(Ok onSuccess, Fail onFail);
  void ActivityInfo(std::int32_t _activityId, Ok onSuccess, Fail onFail);
  void UsePic(std::int32_t _activityId, std::int32_t _picId, Ok onSuccess, Fail onFail);
  void GivePic(std::int32_t _activityId, std::int64_t _friendUid, std::int32_t _picId, Ok onSuccess,
               Fail onFail);
  void PublishPuzzleInfo(std::int32_t _activityId, std::int32_t _picId, Ok onSuccess, Fail onFail);
  void PublishPuzzleList(std::int32_t _activityId, Ok onSuccess, Fail onFail);
  void PuzzleGive(std::int32_t _activityId, std::int64_t _friendUid, Ok onSuccess, Fail onFail);
  void ActivityAward(std::int32_t _activityId, Ok onSuccess, Fail onFail);
  void RandPic(std::int32_t _activityId, Ok onSuccess, Fail onFail);
  void ActivityTopGradingRankList(std::int32_t _activityId, Ok onSuccess, Fail onFail);
  void ActivityTopGradingUploadPoint(std::int32_t _activityId, std::int32_t _point, Ok onSuccess,
                                     Fail onFail);
  void ActivityTargetCompleteAwardInfo(std::int32_t _activityId, Ok onSuccess, Fail onFail);
  void ActivityTargetCompleteUploadPoint(std::int32_t _activityId, std::int32_t _point,
                                         Ok onSuccess, Fail onFail);
  void ActivityTargetCompleteGetAward(std::int32_t _activityId, std::int32_t _gradingId,
                                      Ok onSuccess, Fail onFail);
  void Match(std::int32_t _count, std::int64_t _matchValue, std::int32_t _floatPercent,
             bool _isIncludeMyself, Ok onSuccess, Fail onFail);
  void MatchAwardInfo(Ok onSuccess, Fail onFail);
  void MatchAwardGet(const std::string& _gradingName, Ok onSuccess, Fail onFail);

 private:
  // An ordinary call: `repeatable` says whether a lost reply may be retried.
  template <Record T>
  void Call(const char* path, const T& payload, bool repeatable, Ok onSuccess, Fail onFail,
            bool isShowLoading = true) {
    StartGameWWW(path, Envelope(payload), isShowLoading, repeatable, std::move(onSuccess),
                 std::move(onFail), nullptr, nullptr);
  }

  std::int64_t SelfUid() const;
  void SignEnvelope(RequestGameMsg& msg) const;
  // Serialises, logs and starts the POST of `msg` to the base URL + `url`.
  std::shared_ptr<Net> GetNetGameMsg(const std::string& url, const RequestGameMsg& msg);
  void EndLoginNet(const std::shared_ptr<NetGameRequest>& request);

  static inline Messager* instance_ = nullptr;
  Parts parts_;
  std::string loginURL_;
  std::function<bool()> isChinese_;
  Event<>::Id updateHandler_ = 0;
  std::vector<std::shared_ptr<NetGameRequest>> gameNewList_;
  std::vector<std::shared_ptr<NetGameRequest>> gameMessageList_;
  std::vector<std::shared_ptr<NetGameRequest>> gameRemoveList_;
  // Cleared on destruction so that transfers and retries still pending reach no dead Messager.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The reply text with the value of any "secret" member hidden, for the log.
std::string WithoutSecrets(std::string_view text);

}  // namespace marivex::net
