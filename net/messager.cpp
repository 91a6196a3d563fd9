#include "net/messager.h"

#include <regex>

#include "net/date_time_utils.h"
#include "net/net_ui.h"
#include "net/player_manager.h"
#include "net/tool_func.h"
#include "platform/core/log.h"

namespace marivex::net {
namespace {

// Keeps only the part below a second: 1700000001234 milliseconds since the epoch give 234.
std::int64_t LocalMillisecondComponent() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() % 1000;
}

// The text a failure callback or toast gets when the reply was no envelope at all.
constexpr const char* kUnreadableReply = "the service's reply could not be read";
constexpr const char* kNoService = "no service address is set";

}  // namespace

std::string WithoutSecrets(std::string_view text) {
  // Static, so the pattern is compiled on the first call only. It allows white space around the
  // colon and needs a string value: "secret" : "ab12" becomes "secret":"(hidden)". The replacement
  // needs the re delimiter because its text holds a parenthesis followed by a quote.
  static const std::regex secret(R"re("secret"\s*:\s*"[^"]*")re");
  return std::regex_replace(std::string(text), secret, R"re("secret":"(hidden)")re");
}

// Parts holds references, so the loop, the HTTP client and the other parts must outlive this
// object; the destructor still uses the loop.
Messager::Messager(Parts parts, std::string loginURL, std::function<bool()> isChinese)
    : millisecondNow(LocalMillisecondComponent),
      parts_(parts),
      loginURL_(std::move(loginURL)),
      isChinese_(std::move(isChinese)) {
  instance_ = this;
  // The handler captures this, so its id is kept for the destructor to remove it.
  updateHandler_ = parts_.loop.onUpdate.Add([this] { Update(); });
}

Messager::~Messager() {
  *alive_ = false;
  // The update handler and the pending retries hold a plain pointer to this object, so both are
  // taken off the loop before the members go.
  parts_.loop.onUpdate.Remove(updateHandler_);
  parts_.loop.timers().CancelOwner(this);
  // Destroying an older Messager must not clear the pointer to a newer one.
  if (instance_ == this) instance_ = nullptr;
}

// Read for each new envelope, so a call carries the uid known when it is made; a retry keeps the
// uid it was built with.
std::int64_t Messager::SelfUid() const {
  return parts_.players.SelfInfo().uid;
}

// The secret must belong to the player SelfUid names. With uid 0 the sign stays empty and the
// envelope is still sent.
void Messager::SignEnvelope(RequestGameMsg& msg) const {
  msg.Sign(parts_.players.Secret());
}

std::shared_ptr<Net> Messager::GetNetGameMsg(const std::string& url, const RequestGameMsg& msg) {
  auto net = std::make_shared<Net>();
  if (loginURL_.empty()) {
    // With no service set nothing leaves the machine: the call ends as one that cannot reach it.
    net->isError = true;
    net->error = kNoService;
    net->isDone = true;
    return net;
  }
  const std::string text = msg.Text();
  log::Info("GetNetGameMsg url : " + loginURL_ + url + "\n" + text);
  net->time1 = std::chrono::steady_clock::now();
  http::Headers headers = {{"Content-Type", "application/octet-stream"}, {"Accept", "*/*"}};
  if (!cookie.empty()) headers.push_back({"Cookie", cookie});
  const std::size_t requestLength = text.size();
  parts_.http.Post(
      loginURL_ + url, text, std::move(headers), [net, requestLength](http::Reply reply) {
        net->time2 = std::chrono::steady_clock::now();
        const auto used =
            std::chrono::duration_cast<std::chrono::milliseconds>(net->time2 - net->time1);
        log::Info("Time Used : " + std::to_string(used.count()));
        if (reply.succeeded()) {
          log::Info("data: " + std::to_string(reply.body.size()) + " " +
                    std::to_string(requestLength));
          net->data = std::move(reply.body);
          net->headers = std::move(reply.headers);
        } else {
          net->isError = true;
          net->error = reply.completed() ? "HTTP " + std::to_string(reply.status) : reply.error;
          log::Error("Error downloading: " + net->error);
        }
        net->isDone = true;
      });
  return net;
}

void Messager::StartGameWWW(const std::string& url, RequestGameMsg msg, bool isShowLoading,
                            bool isRepeatable, DelegateGameDataSuccessCallBack onGameSuccess,
                            DelegateGameDataFailCallBack onGameFail,
                            DelegateHeartDataSuccessCallBack onHeartSuccess,
                            DelegateHeartDataFailCallBack onHeartFail) {
  // Shown here and not in AddGameNet: EndLoginNet does not hide it while a retry is pending, so
  // one showing covers both attempts.
  if (isShowLoading) parts_.loading.ShowLoading();
  auto request = std::make_shared<NetGameRequest>();
  request->onGameSuccess = std::move(onGameSuccess);
  request->onGameFail = std::move(onGameFail);
  request->onHeartSuccess = std::move(onHeartSuccess);
  request->onHeartFail = std::move(onHeartFail);
  request->url = url;
  request->msgGame = std::move(msg);
  request->isShowLoading = isShowLoading;
  request->isRepeatable = isRepeatable;
  // Posts request->msgGame because msg has already been moved from.
  request->net = GetNetGameMsg(url, request->msgGame);
  gameNewList_.push_back(std::move(request));
}

void Messager::AddGameNet(const std::string& url, std::shared_ptr<NetGameRequest> request) {
  // A fresh Net replaces the failed one, so isDone and isError start as false again. retryCount is
  // kept, which is what bounds the retries.
  request->net = GetNetGameMsg(url, request->msgGame);
  gameNewList_.push_back(std::move(request));
}

void Messager::Update() {
  parts_.serviceClock.Update(parts_.loop.clock().unscaledDeltaTime);
  // Polled before the walk, so a transfer that completes in this poll reaches its callbacks in the
  // same frame.
  parts_.http.Poll();
  if (!gameNewList_.empty()) {
    // Merged before the walk and not during it, so the list does not grow under the index loop
    // below.
    gameMessageList_.insert(gameMessageList_.end(), gameNewList_.begin(), gameNewList_.end());
    gameNewList_.clear();
  }
  // Calls queued by callbacks in this walk land in gameNewList_ and are taken next frame.
  for (std::size_t i = 0; i < gameMessageList_.size(); ++i) {
    const std::shared_ptr<NetGameRequest> request = gameMessageList_[i];
    if (request->net && request->net->isDone) {
      // Only noted here and erased after the walk, so the indexes stay valid. A request that will
      // be retried leaves the list too and returns through AddGameNet, so InFlight does not count
      // it while it waits.
      gameRemoveList_.push_back(request);
      EndLoginNet(request);
    }
  }
  for (const auto& done : gameRemoveList_) std::erase(gameMessageList_, done);
  gameRemoveList_.clear();
}

void Messager::EndLoginNet(const std::shared_ptr<NetGameRequest>& request) {
  if (request->net->isError) {
    if (request->isRepeatable && request->retryCount <= 0 && !loginURL_.empty()) {
      request->retryCount += 1;
      log::Info("retry " + std::to_string(request->retryCount));
      std::weak_ptr<bool> alive = alive_;
      parts_.loop.timers().Invoke(
          static_cast<float>(request->retryCount) * kRetryDelaySeconds,
          [this, alive, request] {
            if (alive.lock()) AddGameNet(request->url, request);
          },
          this);
      return;
    }
    parts_.loading.HideLoading();
    onUnreachable.Invoke(request->url);
    return;
  }
  const std::string text = std::move(request->net->data);
  log::Info("NetworkFunc --- " + WithoutSecrets(text));
  request->net.reset();
  parts_.loading.HideLoading();
  const std::optional<Resp> resp = Resp::Parse(text);
  if (!resp) {
    log::Error("Json To Object Err: the reply to " + request->url + " is no envelope");
    log::Error("Json To Object Err: in a text of " + std::to_string(text.size()) + " bytes");
  }
  if (!resp || resp->code != 0) {
    const std::string desc = resp ? resp->desc.value_or("") : kUnreadableReply;
    if (request->onGameFail) {
      request->onGameFail(desc);
    } else if (request->onHeartFail) {
      request->onHeartFail(desc);
    } else {
      parts_.warning.ShowWarning(WarningManager::WARNING_TYPE_0, desc);
    }
    return;
  }
  parts_.serviceClock.initDefaultDateTime(resp->time);
  const std::string data = resp->DataText();
  if (request->onGameSuccess) {
    request->onGameSuccess(data);
  } else if (request->onHeartSuccess) {
    request->onHeartSuccess(data);
  }
}

// ---- endpoint operations. The third argument of Call says whether the call may be retried.

void Messager::Heart(DelegateHeartDataSuccessCallBack onSuccess,
                     DelegateHeartDataFailCallBack onFail) {
  // Goes to StartGameWWW directly, because Call fills only the two game callbacks. A heartbeat
  // shows no loading display and may be retried.
  StartGameWWW("msg/heartbeat", Envelope(Req_Heart{}), false, true, nullptr, nullptr,
               std::move(onSuccess), std::move(onFail));
}
void Messager::FindByUserId(const std::string& _userId, Ok onSuccess, Fail onFail) {
  Call("role/findByUserId", Req_FindByUserId{_userId}, true, std::move(onSuccess),
       std::move(onFail));
}
void Messager::RoleRegistry(const std::string& _userId, const std::string& _nickname,
                            const std::string& _face, Ok onSuccess, Fail onFail) {
  // Not repeatable: a failed transfer ends the call at once through onUnreachable, and whether the
  // role was created stays unknown here.
  Call("role/registry", Req_RoleRegistry{_userId, _nickname, _face}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::UpdatePlayerInfo(const PlayerInfo& _info, Ok onSuccess, Fail onFail) {
  // Sends just these four fields of _info; userData travels as the text playerDataToString makes
  // of it.
  Call("role/update",
       Req_RoleUpdate{_info.nickname, _info.face, _info.matchValue,
                      ToolFunc::playerDataToString(_info.userData)},
       true, std::move(onSuccess), std::move(onFail));
}
void Messager::RoleUploadKVChip(std::vector<std::string> _keys, std::vector<Json> _values,
                                Ok onSuccess, Fail onFail) {
  // Both lists are moved into the payload, which Envelope writes as JSON before this method
  // returns.
  Call("role/uploadKVChip", Req_RoleUpdateKVChip{std::move(_keys), std::move(_values)}, true,
       std::move(onSuccess), std::move(onFail));
}
void Messager::FriendList(Ok onSuccess, Fail onFail) {
  // There is no argument to send; the uid in the envelope tells who is asking.
  Call("friend/list", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::FriendApplyList(Ok onSuccess, Fail onFail) {
  Call("friend/applyList", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::FriendAgreedApply(std::int64_t _friendUid, bool _isAgreed, Ok onSuccess,
                                 Fail onFail) {
  // Accepting and refusing share this path and differ only in _isAgreed.
  Call("friend/agreedApply", Req_FriendAgreedApply{_friendUid, _isAgreed}, false,
       std::move(onSuccess), std::move(onFail));
}
void Messager::FriendApply(const std::string& _code, Ok onSuccess, Fail onFail) {
  Call("friend/apply", Req_FriendApply{_code}, false, std::move(onSuccess), std::move(onFail));
}
void Messager::FriendRecommendList(Ok onSuccess, Fail onFail) {
  Call("friend/recommendList", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::FriendRecommendRefresh(Ok onSuccess, Fail onFail) {
  Call("friend/recommendRefresh", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::FriendRecommendApplyBatch(std::vector<std::string> _codes, Ok onSuccess,
                                         Fail onFail) {
  Call("friend/recommendApplyBatch", Req_RecommendApplyBatch{std::move(_codes)}, false,
       std::move(onSuccess), std::move(onFail));
}
void Messager::FriendGiveEnergy(std::int64_t _friendUid, Ok onSuccess, Fail onFail) {
  // Repeating a gift whose reply was lost might give it twice, so neither this nor the batch form
  // is retried.
  Call("friend/giveEnergy", Req_FriendGiveEnergy{_friendUid}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::FriendGiveEnergyBatch(Ok onSuccess, Fail onFail) {
  Call("friend/giveEnergyBatch", Req{}, false, std::move(onSuccess), std::move(onFail));
}
void Messager::EnemyList(Ok onSuccess, Fail onFail) {
  Call("enemy/enemyList", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::AddEnemy(std::int64_t _enemyUid, Ok onSuccess, Fail onFail) {
  Call("enemy/addEnemy", Req_AddEnemy{_enemyUid}, false, std::move(onSuccess), std::move(onFail));
}
void Messager::RankList(std::int32_t _type, bool isShowLoading, Ok onSuccess, Fail onFail) {
  // Hands isShowLoading to Call in place of its default of true, so a caller can fetch the list
  // without the loading display.
  Call("rank/rankList", Req_RankList{_type}, true, std::move(onSuccess), std::move(onFail),
       isShowLoading);
}
void Messager::UploadRank(std::int32_t _rankType, std::int32_t _point, bool isShowLoading,
                          Ok onSuccess, Fail onFail) {
  Call("rank/uploadRank", Req_UploadRank{_rankType, _point}, true, std::move(onSuccess),
       std::move(onFail), isShowLoading);
}
void Messager::FriendRankList(std::int32_t _type, Ok onSuccess, Fail onFail) {
  // Shares Req_RankList with RankList, so a change to that record alters both endpoints.
  Call("friend/rank", Req_RankList{_type}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::MailList(Ok onSuccess, Fail onFail) {
  Call("mail/list", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::MailRead(std::int64_t _mid, Ok onSuccess, Fail onFail) {
  Call("mail/read", Req_MailRead{_mid}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::MailGetAttachment(std::int64_t _mid, Ok onSuccess, Fail onFail) {
  // Same payload as MailRead, but not retried: a lost reply may hide an attachment already handed
  // out.
  Call("mail/getAttachment", Req_MailRead{_mid}, false, std::move(onSuccess), std::move(onFail));
}
void Messager::MailDelete(std::vector<std::int64_t> _mids, Ok onSuccess, Fail onFail) {
  // Retried because deleting the same ids again asks for the same end state.
  Call("mail/del", Req_MailDelete{std::move(_mids)}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::AddMarqueeMessage(const std::string& _msg, Ok onSuccess, Fail onFail) {
  Call("msg/addMarqueeMessage", Req_AddMarqueeMessage{_msg}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::SendMessage(std::int64_t _receiveUid, const std::string& _msg, Ok onSuccess,
                           Fail onFail) {
  Call("msg/sendMessage", Req_SendMessage{_receiveUid, _msg}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::ActivityList(Ok onSuccess, Fail onFail) {
  Call("activity/list", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::ActivityInfo(std::int32_t _activityId, Ok onSuccess, Fail onFail) {
  Call("activity/puzzleInfo", Req_ActivityInfo{_activityId}, true, std::move(onSuccess),
       std::move(onFail));
}
void Messager::UsePic(std::int32_t _activityId, std::int32_t _picId, Ok onSuccess, Fail onFail) {
  Call("activity/usePic", Req_UsePic{_activityId, _picId}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::GivePic(std::int32_t _activityId, std::int64_t _friendUid, std::int32_t _picId,
                       Ok onSuccess, Fail onFail) {
  Call("activity/giftPuzzle", Req_GivePic{_activityId, _friendUid, _picId}, false,
       std::move(onSuccess), std::move(onFail));
}
void Messager::PublishPuzzleInfo(std::int32_t _activityId, std::int32_t _picId, Ok onSuccess,
                                 Fail onFail) {
  Call("activity/publishPuzzleInfo", Req_PublishPuzzleInfo{_activityId, _picId}, false,
       std::move(onSuccess), std::move(onFail));
}
void Messager::PublishPuzzleList(std::int32_t _activityId, Ok onSuccess, Fail onFail) {
  // The path is puzzleGiveInfo, close to the puzzleGive that PuzzleGive posts to; the first is a
  // repeatable lookup, the second is not repeated.
  Call("activity/puzzleGiveInfo", Req_PublishPuzzleList{_activityId}, true, std::move(onSuccess),
       std::move(onFail));
}
void Messager::PuzzleGive(std::int32_t _activityId, std::int64_t _friendUid, Ok onSuccess,
                          Fail onFail) {
  Call("activity/puzzleGive", Req_PuzzleGive{_activityId, _friendUid}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::ActivityAward(std::int32_t _activityId, Ok onSuccess, Fail onFail) {
  Call("activity/award", Req_ActivityAward{_activityId}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::RandPic(std::int32_t _activityId, Ok onSuccess, Fail onFail) {
  Call("activity/randPic", Req_RandPic{_activityId}, false, std::move(onSuccess),
       std::move(onFail));
}
void Messager::ActivityTopGradingRankList(std::int32_t _activityId, Ok onSuccess, Fail onFail) {
  // Reuses Req_ActivityInfo, since the activity id is the only argument.
  Call("topGrading/rankList", Req_ActivityInfo{_activityId}, true, std::move(onSuccess),
       std::move(onFail));
}
void Messager::ActivityTopGradingUploadPoint(std::int32_t _activityId, std::int32_t _point,
                                             Ok onSuccess, Fail onFail) {
  // Shares its payload type with ActivityTargetCompleteUploadPoint; only the path tells the
  // service which kind of activity the points belong to.
  Call("topGrading/uploadPoint", Req_ActivityUploadPoint{_activityId, _point}, true,
       std::move(onSuccess), std::move(onFail));
}
void Messager::ActivityTargetCompleteAwardInfo(std::int32_t _activityId, Ok onSuccess,
                                               Fail onFail) {
  Call("targetComplete/awardInfo", Req_ActivityInfo{_activityId}, true, std::move(onSuccess),
       std::move(onFail));
}
void Messager::ActivityTargetCompleteUploadPoint(std::int32_t _activityId, std::int32_t _point,
                                                 Ok onSuccess, Fail onFail) {
  Call("targetComplete/uploadPoint", Req_ActivityUploadPoint{_activityId, _point}, true,
       std::move(onSuccess), std::move(onFail));
}
void Messager::ActivityTargetCompleteGetAward(std::int32_t _activityId, std::int32_t _gradingId,
                                              Ok onSuccess, Fail onFail) {
  // Not retried, unlike the upload and the awardInfo lookup of the same group, because a lost
  // reply may hide an award already given.
  Call("targetComplete/getAward", Req_ActivityGetAward{_activityId, _gradingId}, false,
       std::move(onSuccess), std::move(onFail));
}
void Messager::Match(std::int32_t _count, std::int64_t _matchValue, std::int32_t _floatPercent,
                     bool _isIncludeMyself, Ok onSuccess, Fail onFail) {
  // The payload is filled by position. _count and _floatPercent have the same type, so swapping
  // them would still compile.
  Call("match/match", Req_Match{_count, _matchValue, _floatPercent, _isIncludeMyself}, true,
       std::move(onSuccess), std::move(onFail));
}
void Messager::MatchAwardInfo(Ok onSuccess, Fail onFail) {
  Call("ladder/awardInfo", Req{}, true, std::move(onSuccess), std::move(onFail));
}
void Messager::MatchAwardGet(const std::string& _gradingName, Ok onSuccess, Fail onFail) {
  // Names the grading by text, where ActivityTargetCompleteGetAward sends an id.
  Call("ladder/awardGet", Req_MatchAwardGet{_gradingName}, false, std::move(onSuccess),
       std::move(onFail));
}

}  // namespace marivex::net
