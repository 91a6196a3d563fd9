#pragma once

// The request and reply envelopes every service call is wrapped in, and the client constants.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/json_parser.h"
#include "net/records.h"

namespace marivex::net {

struct Config {
  static constexpr std::string_view VER = "1.0.5";
  static constexpr std::string_view CN = "cn";
  static constexpr std::string_view EN = "en";
  static constexpr std::string_view ZH = "zh";
  static constexpr std::string_view TW = "tw";
  static constexpr std::string_view TGGACHANNELID = "TapTap";
  static constexpr std::int32_t RANK_POINT_TYPE_0 = 1;
};

// "1.0.5_cn" when the interface language is Chinese, else "1.0.5_en".
std::string EnvelopeVersion(bool chinese);

struct RequestGameMsg {
  std::string ver;
  std::int64_t uid = 0;   // the signed-in player, 0 when nobody is
  std::int64_t time = 0;  // the millisecond component (0..999) of the local clock; no timestamp
  std::string sign;       // HMAC of SignedText() under the player's secret; "" when uid is 0
  Json data = Json::object();

  RequestGameMsg() = default;
  template <Record T>
  RequestGameMsg(const T& payload, std::string version, std::int64_t playerUid,
                 std::int64_t millisecond)
      : ver(std::move(version)), uid(playerUid), time(millisecond), data(WriteRecord(payload)) {}

  // The envelope as JSON: ver, uid, time, sign, data, in that order.
  Json ToJson() const;
  std::string Text() const { return CompactText(ToJson()); }
  // What the signature covers: ver + "|" + uid + "|" + time + "|" + the compact text of data.
  std::string SignedText() const;
  // Fills sign from the player's secret (64 hex digits); leaves it "" for uid 0.
  void Sign(std::string_view secretHex);

  // Reads an envelope strictly: every member of its type, data an object.
  static std::optional<RequestGameMsg> Parse(std::string_view text, std::string* error);
};

// The reply envelope.
struct Resp {
  std::int32_t code = 0;  // 0 success; anything else a refusal
  NullableString desc;
  std::int64_t time = 0;     // service time, milliseconds since the Unix epoch (UTC)
  std::optional<Json> data;  // an object, or none for absent or null

  Json ToJson() const;
  std::string Text() const { return CompactText(ToJson()); }
  // The success text: the compact text of data, or "" when there is none.
  std::string DataText() const { return data ? CompactText(*data) : std::string(); }

  // A reply without a code is refused as well as one that is not JSON or has a data member that
  // is not an object: no envelope means the caller's failure path, never a silent success.
  static std::optional<Resp> Parse(std::string_view text);
};

// The typed replies: the envelope with its data read as the endpoint's result record.
template <Record Data>
struct TypedResp {
  std::int32_t code = 0;
  NullableString desc;
  std::int64_t time = 0;
  std::optional<Data> data;
  static constexpr auto kFields =
      std::tuple{Field{"code", &TypedResp::code}, Field{"desc", &TypedResp::desc},
                 Field{"time", &TypedResp::time}, Field{"data", &TypedResp::data}};
};

using Resp_Heart = TypedResp<DataHeart>;
using Resp_GetPlayerInfo = TypedResp<PlayerInfo>;
using Resp_RoleUpdate = TypedResp<Req>;
using Resp_FriendList = TypedResp<DataFriendList>;
using Resp_FriendApplyList = TypedResp<DataFriendApplyList>;
using Resp_FriendRecommendList = TypedResp<DataFriendRecommendList>;
using Resp_RecommendApplyBatch = TypedResp<DataRecommendApplyBatchList>;
using Resp_FriendGiveEnergy = TypedResp<DataFriendGiveEnergy>;
using Resp_EnemyList = TypedResp<DataEnemyList>;
using Resp_RankListWorld = TypedResp<DataRankListWorld>;
using Resp_RankListFriend = TypedResp<DataRankList>;
using Resp_ActivityList = TypedResp<DataActivityList>;
using Resp_PuzzleInfo = TypedResp<DataPuzzleInfo>;
using Resp_UsePic = TypedResp<DataUsePic>;
using Resp_PublishPuzzleList = TypedResp<DataPublishPuzzleList>;
using Resp_PuzzleGive = TypedResp<DataPuzzleGive>;
using Resp_ActivityAward = TypedResp<DataAward>;
using Resp_RandPic = TypedResp<DataRandPic>;
using Resp_Match = TypedResp<DataMatchList>;

}  // namespace marivex::net
