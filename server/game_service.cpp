/*
 * Turns one request envelope into one reply envelope, independent of the transport that carries
 * it. Handle parses the body, checks the caller's signature, picks a member function by path and
 * wraps its Reply through Envelope, so refusals and successes leave in the same shape. A uid of 0
 * stands for a caller who has not signed in: it skips the signature and player checks, and
 * handlers that need a player refuse it themselves. Members are set at construction and only read
 * afterwards, so concurrent calls share nothing that changes except the store.
 */
#include "server/game_service.h"

#include <array>
#include <chrono>
#include <utility>

#include "net/envelope.h"
#include "net/signature.h"
#include "server/rank_tree.h"

namespace marivex::service {
namespace {

using net::Json;

// Every endpoint of the protocol; the ones not in the served table answer kNotServed.
constexpr std::array kKnownPaths = {"msg/heartbeat",
                                    "role/findByUserId",
                                    "role/registry",
                                    "role/update",
                                    "role/uploadKVChip",
                                    "friend/list",
                                    "friend/applyList",
                                    "friend/agreedApply",
                                    "friend/apply",
                                    "friend/recommendList",
                                    "friend/recommendRefresh",
                                    "friend/recommendApplyBatch",
                                    "friend/giveEnergy",
                                    "friend/giveEnergyBatch",
                                    "enemy/enemyList",
                                    "enemy/addEnemy",
                                    "rank/rankList",
                                    "rank/uploadRank",
                                    "friend/rank",
                                    "mail/list",
                                    "mail/read",
                                    "mail/getAttachment",
                                    "mail/del",
                                    "msg/addMarqueeMessage",
                                    "msg/sendMessage",
                                    "activity/list",
                                    "activity/puzzleInfo",
                                    "activity/usePic",
                                    "activity/giftPuzzle",
                                    "activity/publishPuzzleInfo",
                                    "activity/puzzleGiveInfo",
                                    "activity/puzzleGive",
                                    "activity/award",
                                    "activity/randPic",
                                    "topGrading/rankList",
                                    "topGrading/uploadPoint",
                                    "targetComplete/awardInfo",
                                    "targetComplete/uploadPoint",
                                    "targetComplete/getAward",
                                    "match/match",
                                    "ladder/awardInfo",
                                    "ladder/awardGet"};

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Code points of valid UTF-8 text (the JSON parser has already refused invalid UTF-8), or -1
// when the text holds a control character.
int PrintableCodePoints(std::string_view text) {
  // Counts every byte except UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts, A9 does
  // not, giving 1. Empty text gives 0, so callers that require text test for less than 1 and
  // callers that allow empty text test for less than 0.
  int count = 0;
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return -1;
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Turns only a RecordError into false and a message for the client. Any other exception passes
// through the handler to Handle, which answers kInternal. After false, callers use the error and
// leave the payload alone.
template <net::Record T>
bool ReadPayload(const Json& data, T& payload, std::string& error) {
  try {
    net::ReadRecord(data, payload, "$.data");
    return true;
  } catch (const net::RecordError& refused) {
    error = refused.what();
    return false;
  }
}

}  // namespace

// The store is held by reference and must outlive the service; the key and the activities are
// moved in and owned here.
GameService::GameService(PlayerStore& store, std::string serviceKey,
                         std::vector<net::DataActivity> activities, ServiceLimits limits)
    : store_(store),
      serviceKey_(std::move(serviceKey)),
      activities_(std::move(activities)),
      limits_(limits) {}

// Nothing is stored per player: the same key and uid give the same secret each time, and uid 42 is
// hashed as the text "42". Changing the service key therefore changes the secret of every player
// at once.
std::string GameService::SecretFor(std::int64_t uid) const {
  return net::HmacSha256Hex(serviceKey_, std::to_string(uid));
}

// Paths match exactly, without a leading slash and with case significant. An endpoint becomes
// callable by its row here; kKnownPaths only affects the wording of a kNotServed reply.
GameService::Handler GameService::HandlerFor(std::string_view path) const {
  static const std::array<std::pair<std::string_view, Handler>, 7> kServed = {{
      {"msg/heartbeat", &GameService::Heart},
      {"role/findByUserId", &GameService::FindByUserId},
      {"role/registry", &GameService::RoleRegistry},
      {"role/update", &GameService::UpdatePlayerInfo},
      {"rank/rankList", &GameService::RankList},
      {"rank/uploadRank", &GameService::UploadRank},
      {"activity/list", &GameService::ActivityList},
  }};
  for (const auto& [served, handler] : kServed) {
    if (served == path) return handler;
  }
  return nullptr;
}

std::string GameService::Envelope(const Reply& reply) const {
  net::Resp resp;
  resp.code = reply.code;
  // A description is sent with failures only, so text a handler puts in a kOk reply would be
  // dropped.
  if (reply.code != kOk) resp.desc = reply.desc;
  resp.time = NowMs();
  resp.data = reply.data;
  return resp.Text();
}

std::string GameService::Refusal(std::int32_t code, std::string_view desc) const {
  return Envelope({code, std::string(desc), std::nullopt});
}

// The HMAC key is the 32 bytes that the hex secret encodes, not its 64 characters; a client keying
// with the text would get a different digest. The result of HexToBytes is used unchecked because
// SecretFor yields hex.
bool GameService::SignatureHolds(const std::string& signedText, std::int64_t uid,
                                 const std::string& sign) const {
  if (!net::IsSecretText(sign)) return false;
  const std::optional<std::string> key = net::HexToBytes(SecretFor(uid));
  return net::SameSecretText(net::HmacSha256Hex(*key, signedText), sign);
}

GameService::Outcome GameService::Handle(std::string_view path, std::string_view body) {
  // The HTTP front passes "/role/update" and the table holds "role/update". One slash at most is
  // removed, so "//role/update" finds no handler.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  Outcome outcome;
  // Fills the shared outcome and returns a copy, so a uid already recorded stays in the outcome of
  // a refusal.
  auto refuse = [&](std::int32_t code, std::string desc) {
    outcome.code = code;
    outcome.body = Refusal(code, desc);
    return outcome;
  };
  // Checked before parsing, so an oversized body costs no parse. A body of exactly the limit,
  // 65536 bytes by default, passes.
  if (body.size() > limits_.bodyBytes) return refuse(kTooLarge, "the request body is too large");
  std::string error;
  const std::optional<net::RequestGameMsg> msg = net::RequestGameMsg::Parse(body, &error);
  if (!msg) return refuse(kMalformed, "malformed request: " + error);
  // Recorded before the signature is checked so that the log can name the claimed uid of a refused
  // call. On a refusal it is a claim, not a proven identity.
  outcome.uid = msg->uid;
  if (msg->uid < 0) return refuse(kMalformed, "malformed request: $.uid is negative");
  // Comes before the endpoint lookup: a wrong signature answers kBadSignature even when the path
  // is not served.
  if (msg->uid != 0 && !SignatureHolds(msg->SignedText(), msg->uid, msg->sign)) {
    return refuse(kBadSignature, "the request signature does not verify");
  }
  const Handler handler = HandlerFor(path);
  if (handler == nullptr) {
    const bool known = std::find(kKnownPaths.begin(), kKnownPaths.end(), path) != kKnownPaths.end();
    return refuse(kNotServed, known ? "not served: " + std::string(path)
                                    : "not served: no endpoint " + std::string(path));
  }
  Reply reply;
  try {
    // A valid signature does not prove that the player exists, since a secret can be derived for
    // any number. The lookup sits inside the try so that a failing store also gets an envelope.
    if (msg->uid != 0 && !store_.FindByUid(msg->uid)) {
      reply = {kUnknownPlayer, "no player with this uid", std::nullopt};
    } else {
      reply = (this->*handler)(msg->uid, msg->data);
    }
  } catch (const std::exception&) {
    // The client gets this fixed text in place of the exception's message. Assigning the whole
    // reply also leaves no data behind from the attempt.
    reply = {kInternal, "the service could not complete the request", std::nullopt};
  }
  outcome.code = reply.code;
  outcome.body = Envelope(reply);
  return outcome;
}

// The full record that both FindByUserId and RoleRegistry answer with. The secret comes from the
// same derivation SignatureHolds uses, so requests signed with it verify.
Json GameService::PlayerRecord(const StoredPlayer& player) const {
  net::PlayerInfo info;
  info.uid = player.uid;
  info.userId = player.userId;
  info.code = PlayerCode(player.uid);
  info.nickname = player.nickname;
  info.face = player.face;
  info.matchValue = player.matchValue;
  if (player.userData) {
    // Stored only after it was read as game data, so it reads again.
    info.userData = net::JsonParser::ToObject<net::PlayerData>(*player.userData);
  }
  info.secret = SecretFor(player.uid);
  return net::WriteRecord(info);
}

// The payload is ignored, but a nonzero uid has already passed Handle's signature and player
// checks, so a heartbeat also confirms that the caller's identity still holds.
GameService::Reply GameService::Heart(std::int64_t, const Json&) {
  return {kOk, "", net::WriteRecord(net::DataHeart{})};
}

GameService::Reply GameService::FindByUserId(std::int64_t, const Json& data) {
  net::Req_FindByUserId request;
  std::string error;
  if (!ReadPayload(data, request, error)) return {kMalformed, "malformed request: " + error, {}};
  if (!request.userId) return {kInvalidField, "userId is missing", {}};
  const std::optional<StoredPlayer> player = store_.FindByUserId(*request.userId);
  // kNotFound concerns the user id being looked up; kUnknownPlayer is kept for the uid of the
  // caller, so a client can tell the two apart.
  if (!player) return {kNotFound, "no player is registered under this user id", {}};
  return {kOk, "", PlayerRecord(*player)};
}

GameService::Reply GameService::RoleRegistry(std::int64_t, const Json& data) {
  net::Req_RoleRegistry request;
  std::string error;
  if (!ReadPayload(data, request, error)) return {kMalformed, "malformed request: " + error, {}};
  // The user id is limited in bytes, the nickname below in code points: by default 16 times "é" is
  // a valid nickname although it takes 32 bytes.
  if (!request.userId || request.userId->empty() || request.userId->size() > limits_.userIdBytes ||
      PrintableCodePoints(*request.userId) < 0) {
    return {kInvalidField, "userId must be 1 to 128 printable bytes", {}};
  }
  // A missing nickname becomes empty text, which counts 0 and is refused by the same test as an
  // empty or unprintable one.
  const std::string nickname = request.nickname.value_or("");
  const int length = PrintableCodePoints(nickname);
  if (length < 1 || length > limits_.nicknameCodePoints) {
    return {kInvalidField, "the nickname must be 1 to 16 printable characters", {}};
  }
  const std::string face = request.face.value_or("0");
  if (face.size() > limits_.faceBytes || PrintableCodePoints(face) < 0) {
    return {kInvalidField, "face is too long", {}};
  }
  // A second registration of a known user id answers the player already registered, so a
  // registration whose reply was lost can be sent again without making a second player.
  return {kOk, "", PlayerRecord(store_.Register(*request.userId, nickname, face))};
}

// A partial update: fields absent from the request stay unset in the change. Every check runs
// before the single store call, so a refused field leaves the stored player as it was, including
// fields that were valid.
GameService::Reply GameService::UpdatePlayerInfo(std::int64_t uid, const Json& data) {
  if (uid == 0) return {kUnknownPlayer, "sign in before updating the player", {}};
  net::Req_RoleUpdate request;
  std::string error;
  if (!ReadPayload(data, request, error)) return {kMalformed, "malformed request: " + error, {}};
  PlayerChange change;
  change.matchValue = request.matchValue;
  if (request.nickname) {
    const int length = PrintableCodePoints(*request.nickname);
    if (length < 1 || length > limits_.nicknameCodePoints) {
      return {kInvalidField, "the nickname must be 1 to 16 printable characters", {}};
    }
    change.nickname = request.nickname;
  }
  if (request.face) {
    if (request.face->size() > limits_.faceBytes || PrintableCodePoints(*request.face) < 0) {
      return {kInvalidField, "face is too long", {}};
    }
    change.face = request.face;
  }
  // The text "null" is treated like an absent field, so it neither fails the check nor sets
  // userData in the change.
  if (request.userData && *request.userData != "null") {
    try {
      const auto gameData = net::JsonParser::CheckResult<net::PlayerData>(*request.userData);
      // Stores the parsed record written out again, not the client's own text. PlayerRecord relies
      // on this when it reads the text back.
      change.userData = net::JsonParser::ToString(gameData);
    } catch (const std::exception& refused) {
      return {kInvalidField, std::string("userData is not game data: ") + refused.what(), {}};
    }
  }
  // Handle's lookup and this update are separate store calls, so the result is still checked here.
  if (!store_.Update(uid, change)) return {kUnknownPlayer, "no player with this uid", {}};
  return {kOk, "", std::nullopt};
}

// Does not refuse uid 0, so the ranking can be requested before signing in; the store then
// receives 0 as the caller.
GameService::Reply GameService::RankList(std::int64_t uid, const Json& data) {
  net::Req_RankList request;
  std::string error;
  if (!ReadPayload(data, request, error)) return {kMalformed, "malformed request: " + error, {}};
  if (request.rankType != net::Config::RANK_POINT_TYPE_0) {
    return {kInvalidField, "unknown rank type", {}};
  }
  const RankView view = store_.Ranking(uid, limits_.topRows, limits_.aroundRows);
  net::DataRankListWorld world;
  auto convert = [](const RankedRow& row) {
    // The values are positional and must follow the field order of DataRank. PlayerCode is applied
    // to the uid as in PlayerRecord, so a player shows the same code in both places.
    return net::DataRank{row.rank,  row.uid, row.nickname, row.face, PlayerCode(row.uid),
                         row.point, 0};
  };
  for (const RankedRow& row : view.top) world.top.push_back(convert(row));
  for (const RankedRow& row : view.my) world.my.push_back(convert(row));
  return {kOk, "", net::WriteRecord(world)};
}

GameService::Reply GameService::UploadRank(std::int64_t uid, const Json& data) {
  if (uid == 0) return {kUnknownPlayer, "sign in before uploading a score", {}};
  net::Req_UploadRank request;
  std::string error;
  if (!ReadPayload(data, request, error)) return {kMalformed, "malformed request: " + error, {}};
  if (request.rankType != net::Config::RANK_POINT_TYPE_0) {
    return {kInvalidField, "unknown rank type", {}};
  }
  // Zero is accepted as a score.
  if (request.point < 0) return {kInvalidField, "point must not be negative", {}};
  // False is answered as a missing player, so it must not come to mean that a score was merely too
  // low to replace the best one.
  if (!store_.UploadBest(uid, request.point))
    return {kUnknownPlayer, "no player with this uid", {}};
  return {kOk, "", std::nullopt};
}

GameService::Reply GameService::ActivityList(std::int64_t, const Json&) {
  net::DataActivityList list;
  // Copies the list given at construction; a changed activity file shows up only after the service
  // is started again.
  list.arrayData = activities_;
  return {kOk, "", net::WriteRecord(list)};
}

}  // namespace marivex::service
