/*
 * Declares the data exchanged with the game service as plain structs whose kFields tuple drives
 * both directions. WriteRecord walks the tuple to build a JSON object, and ReadRecord walks it to
 * fill a struct, descending into nested records, lists and optionals by member type. The C++ type
 * therefore decides what is accepted: null is fine for an optional or a list but refused for a
 * plain integer, bool or string. kFields has to follow the members it names, and a member left out
 * of it is neither written nor read.
 */
#pragma once

// The payload and result records of the game service, each listing its JSON members in wire
// order (see record_fields.h). Strings are NullableString so that a request writes a string it
// never set as null; lists read an absent or null member as empty.
//
// [Sections] player records · requests · ranking, activity and heartbeat results ·
//            social results · activity results · typed replies

#include <cstdint>
#include <tuple>
#include <vector>

#include "net/record_fields.h"

namespace marivex::net {

// ---- player records

struct PlayerData {
  // InitNewPlayerData fills this struct by position, as PlayerData{1, 0, 0, 0, 0}, so level has to
  // stay first; reordering the members changes what a new player gets.
  std::int32_t level = 0;
  std::int32_t money = 0;
  std::int32_t demond = 0;
  std::int32_t energy = 0;
  std::int32_t score = 0;
  // Written in this order, a new player's data is
  // {"level":1,"money":0,"demond":0,"energy":0,"score":0}.
  static constexpr auto kFields =
      std::tuple{Field{"level", &PlayerData::level}, Field{"money", &PlayerData::money},
                 Field{"demond", &PlayerData::demond}, Field{"energy", &PlayerData::energy},
                 Field{"score", &PlayerData::score}};
};

// Serves both as a service reply and as the signed-in player held by PlayerManager. SetSelfInfo
// takes the secret out before storing the record, so writing the stored record afterwards gives
// null there.
struct PlayerInfo {
  std::int64_t uid = 0;  // 0: nobody is signed in
  NullableString userId;
  NullableString code;
  NullableString nickname;
  NullableString face;
  std::int64_t matchValue = 0;
  // Unset when the service sends null or nothing. A present object is read into fresh data that
  // then replaces the old value, so {"level":5} gives level 5 and 0 for the rest, without merging.
  std::optional<PlayerData> userData;
  // The per-player signing key the service hands out with the record; never logged or shown.
  NullableString secret;
  // secret is listed so that it can be read from a reply. The listing also makes WriteRecord write
  // it, so reset it before writing out a PlayerInfo.
  static constexpr auto kFields = std::tuple{
      Field{"uid", &PlayerInfo::uid},           Field{"userId", &PlayerInfo::userId},
      Field{"code", &PlayerInfo::code},         Field{"nickname", &PlayerInfo::nickname},
      Field{"face", &PlayerInfo::face},         Field{"matchValue", &PlayerInfo::matchValue},
      Field{"userData", &PlayerInfo::userData}, Field{"secret", &PlayerInfo::secret}};
};

// ---- requests

// The payload of endpoints that send no fields: written as {}.
struct Req {
  // An empty tuple still satisfies the Record concept, which WriteRecord needs; the object simply
  // gets no members.
  static constexpr auto kFields = std::tuple{};
};
using Req_Heart = Req;

// Unset and empty differ on the wire: an unset userId is written as null, an empty string as "".
struct Req_FindByUserId {
  NullableString userId;
  static constexpr auto kFields = std::tuple{Field{"userId", &Req_FindByUserId::userId}};
};

// Every listed member is written, so a registration without a face sends "face":null instead of
// leaving the member out.
struct Req_RoleRegistry {
  NullableString userId;
  NullableString nickname;
  NullableString face;
  static constexpr auto kFields = std::tuple{Field{"userId", &Req_RoleRegistry::userId},
                                             Field{"nickname", &Req_RoleRegistry::nickname},
                                             Field{"face", &Req_RoleRegistry::face}};
};

// WriteRecord has no notion of an unchanged field: what the caller leaves alone goes out as null,
// or as 0 for matchValue.
struct Req_RoleUpdate {
  NullableString nickname;
  NullableString face;
  std::int64_t matchValue = 0;
  // Sent as a JSON string, so its quotes are escaped: "userData":"{\"level\":1,...}".
  // PlayerInfo::userData is a nested object instead, and the two forms are not interchangeable.
  NullableString userData;  // the JSON text of a PlayerData, or null
  static constexpr auto kFields =
      std::tuple{Field{"nickname", &Req_RoleUpdate::nickname}, Field{"face", &Req_RoleUpdate::face},
                 Field{"matchValue", &Req_RoleUpdate::matchValue},
                 Field{"userData", &Req_RoleUpdate::userData}};
};

// keys[i] belongs to values[i]. The lists are written independently, so the caller must append to
// both together: {"a","b"} with {1,"x"} becomes {"keys":["a","b"],"values":[1,"x"]}.
struct Req_RoleUpdateKVChip {
  std::vector<std::string> keys;
  // Json elements pass through unconverted, which lets a number, a string and an object share one
  // list.
  std::vector<Json> values;  // values of mixed kinds, pairwise with keys
  static constexpr auto kFields = std::tuple{Field{"keys", &Req_RoleUpdateKVChip::keys},
                                             Field{"values", &Req_RoleUpdateKVChip::values}};
};

// isAgreed starts as false, so a caller that fills in just friendUid sends a false answer.
struct Req_FriendAgreedApply {
  std::int64_t friendUid = 0;
  bool isAgreed = false;
  static constexpr auto kFields = std::tuple{Field{"friendUid", &Req_FriendAgreedApply::friendUid},
                                             Field{"isAgreed", &Req_FriendAgreedApply::isAgreed}};
};

// Identifies the player by the text code, where Req_FriendAgreedApply uses the numeric friendUid.
struct Req_FriendApply {
  NullableString code;
  static constexpr auto kFields = std::tuple{Field{"code", &Req_FriendApply::code}};
};

// The elements are plain strings, so none can be null, unlike the single code of Req_FriendApply.
struct Req_RecommendApplyBatch {
  std::vector<std::string> codes;
  static constexpr auto kFields = std::tuple{Field{"codes", &Req_RecommendApplyBatch::codes}};
};

// friendUid has the 64-bit width of PlayerInfo::uid; a narrower type would cut off large uids.
struct Req_FriendGiveEnergy {
  std::int64_t friendUid = 0;
  static constexpr auto kFields = std::tuple{Field{"friendUid", &Req_FriendGiveEnergy::friendUid}};
};

// An enemyUid left at 0 is still sent, and 0 is the value PlayerInfo uses for nobody, so set it
// first.
struct Req_AddEnemy {
  std::int64_t enemyUid = 0;
  static constexpr auto kFields = std::tuple{Field{"enemyUid", &Req_AddEnemy::enemyUid}};
};

// rankType is written as given, with no range check here, and as 0 when the caller does not set
// it.
struct Req_RankList {
  std::int32_t rankType = 0;
  static constexpr auto kFields = std::tuple{Field{"rankType", &Req_RankList::rankType}};
};

// point has the same 32-bit width as DataRank::point, so a value that fits here also fits there.
struct Req_UploadRank {
  std::int32_t rankType = 0;
  std::int32_t point = 0;
  static constexpr auto kFields = std::tuple{Field{"rankType", &Req_UploadRank::rankType},
                                             Field{"point", &Req_UploadRank::point}};
};

// mid is 64 bits here and in Req_MailDelete, while DataMail holds it in 32, so copying one from a
// DataMail widens it and loses nothing.
struct Req_MailRead {
  std::int64_t mid = 0;
  static constexpr auto kFields = std::tuple{Field{"mid", &Req_MailRead::mid}};
};

// Takes a list even for one mail: mid 7 alone is written as {"mids":[7]}, and no mail at all as
// {"mids":[]}, not null.
struct Req_MailDelete {
  std::vector<std::int64_t> mids;
  static constexpr auto kFields = std::tuple{Field{"mids", &Req_MailDelete::mids}};
};

// Pass the text unescaped; the JSON library escapes it when the object is turned into text.
struct Req_AddMarqueeMessage {
  NullableString content;
  static constexpr auto kFields = std::tuple{Field{"content", &Req_AddMarqueeMessage::content}};
};

// receiveUid names the other player. The sender is not a member here, as the signed-in uid goes
// into every request.
struct Req_SendMessage {
  std::int64_t receiveUid = 0;
  NullableString content;
  static constexpr auto kFields = std::tuple{Field{"receiveUid", &Req_SendMessage::receiveUid},
                                             Field{"content", &Req_SendMessage::content}};
};

// activityId has the type of DataActivity::activityId, so an id taken from an activity record can
// be passed on unchanged.
struct Req_ActivityInfo {
  std::int32_t activityId = 0;
  static constexpr auto kFields = std::tuple{Field{"activityId", &Req_ActivityInfo::activityId}};
};

// A picId left at 0 looks the same on the wire as a chosen 0, so the caller has to set it
// explicitly.
struct Req_UsePic {
  std::int32_t activityId = 0;
  std::int32_t picId = 0;
  static constexpr auto kFields =
      std::tuple{Field{"activityId", &Req_UsePic::activityId}, Field{"picId", &Req_UsePic::picId}};
};

// friendUid, the 64-bit player id, sits between two 32-bit members. Initialising by position must
// follow that order: {activityId, friendUid, picId}.
struct Req_GivePic {
  std::int32_t activityId = 0;
  std::int64_t friendUid = 0;
  std::int32_t picId = 0;
  static constexpr auto kFields =
      std::tuple{Field{"activityId", &Req_GivePic::activityId},
                 Field{"friendUid", &Req_GivePic::friendUid}, Field{"picId", &Req_GivePic::picId}};
};

// Has the members of Req_UsePic but is a distinct type, so overloads and templates can tell the
// two requests apart.
struct Req_PublishPuzzleInfo {
  std::int32_t activityId = 0;
  std::int32_t picId = 0;
  static constexpr auto kFields =
      std::tuple{Field{"activityId", &Req_PublishPuzzleInfo::activityId},
                 Field{"picId", &Req_PublishPuzzleInfo::picId}};
};

struct Req_PublishPuzzleList {
  std::int32_t activityId = 0;
  static constexpr auto kFields =
      std::tuple{Field{"activityId", &Req_PublishPuzzleList::activityId}};
};

// Unlike Req_GivePic, this names no picId: just the activity and the friend are sent.
struct Req_PuzzleGive {
  std::int32_t activityId = 0;
  std::int64_t friendUid = 0;
  static constexpr auto kFields = std::tuple{Field{"activityId", &Req_PuzzleGive::activityId},
                                             Field{"friendUid", &Req_PuzzleGive::friendUid}};
};

// Has the same shape as Req_ActivityInfo, Req_PublishPuzzleList and Req_RandPic. Being a separate
// struct, unlike the Req_Heart alias, it can gain a member without altering the others.
struct Req_ActivityAward {
  std::int32_t activityId = 0;
  static constexpr auto kFields = std::tuple{Field{"activityId", &Req_ActivityAward::activityId}};
};

struct Req_RandPic {
  std::int32_t activityId = 0;
  static constexpr auto kFields = std::tuple{Field{"activityId", &Req_RandPic::activityId}};
};

// point is signed and nothing here clamps it, so a negative number is written as it is.
struct Req_ActivityUploadPoint {
  std::int32_t activityId = 0;
  std::int32_t point = 0;
  static constexpr auto kFields =
      std::tuple{Field{"activityId", &Req_ActivityUploadPoint::activityId},
                 Field{"point", &Req_ActivityUploadPoint::point}};
};

// gradingId has the type of DataActivityMission::gradingId; Req_MatchAwardGet instead identifies
// its award by gradingName.
struct Req_ActivityGetAward {
  std::int32_t activityId = 0;
  std::int32_t gradingId = 0;
  static constexpr auto kFields = std::tuple{Field{"activityId", &Req_ActivityGetAward::activityId},
                                             Field{"gradingId", &Req_ActivityGetAward::gradingId}};
};

// Untouched members go out too: a default request is
// {"count":0,"matchValue":0,"floatPercent":0,"isIncludeMyself":false}.
struct Req_Match {
  std::int32_t count = 0;
  std::int64_t matchValue = 0;
  std::int32_t floatPercent = 0;
  bool isIncludeMyself = false;
  static constexpr auto kFields =
      std::tuple{Field{"count", &Req_Match::count}, Field{"matchValue", &Req_Match::matchValue},
                 Field{"floatPercent", &Req_Match::floatPercent},
                 Field{"isIncludeMyself", &Req_Match::isIncludeMyself}};
};

// gradingName is nullable in DataMatchAward as well, so an unset name copied from there goes out
// as null.
struct Req_MatchAwardGet {
  NullableString gradingName;
  static constexpr auto kFields = std::tuple{Field{"gradingName", &Req_MatchAwardGet::gradingName}};
};

// ---- ranking, activity and heartbeat results

struct DataRank {
  // Reads as 0 when the service sends no rank, so 0 does not prove that a rank was given.
  std::int32_t rank = 0;
  std::int64_t uid = 0;
  NullableString nickname;
  NullableString face;
  NullableString code;
  std::int32_t point = 0;
  std::int32_t point_ext = 0;
  // The strings are the wire names. If one stops matching, as "pointExt" for "point_ext" would,
  // nothing is reported and the field keeps its default.
  static constexpr auto kFields =
      std::tuple{Field{"rank", &DataRank::rank},          Field{"uid", &DataRank::uid},
                 Field{"nickname", &DataRank::nickname},  Field{"face", &DataRank::face},
                 Field{"code", &DataRank::code},          Field{"point", &DataRank::point},
                 Field{"point_ext", &DataRank::point_ext}};
};

// my is a list just like top and either may be empty, so check the size before taking the first
// element.
struct DataRankListWorld {
  std::vector<DataRank> top;
  std::vector<DataRank> my;
  static constexpr auto kFields =
      std::tuple{Field{"top", &DataRankListWorld::top}, Field{"my", &DataRankListWorld::my}};
};

// The element of DataActivityList. One member of the wrong JSON type makes the read throw for the
// whole list, not just for this entry.
struct DataActivity {
  std::int32_t activityId = 0;
  NullableString type;
  NullableString subType;
  // The reader has to parse this text: "1000" is one second after the epoch. A bare JSON number is
  // refused. Parse into 64 bits, since present-day values in milliseconds exceed 32.
  NullableString openTime;   // milliseconds since the Unix epoch, as decimal text
  NullableString closeTime;  // same form
  NullableString img;
  NullableString name;
  NullableString info;
  bool startShow = false;
  NullableString clickLink;
  std::int32_t awardMax = 0;
  std::int32_t completeCount = 0;
  std::int32_t awardCount = 0;
  // An absent member leaves 0, not -1, so the two cases look different to a reader.
  std::int32_t point = 0;  // -1 from the service: not set
  static constexpr auto kFields = std::tuple{Field{"activityId", &DataActivity::activityId},
                                             Field{"type", &DataActivity::type},
                                             Field{"subType", &DataActivity::subType},
                                             Field{"openTime", &DataActivity::openTime},
                                             Field{"closeTime", &DataActivity::closeTime},
                                             Field{"img", &DataActivity::img},
                                             Field{"name", &DataActivity::name},
                                             Field{"info", &DataActivity::info},
                                             Field{"startShow", &DataActivity::startShow},
                                             Field{"clickLink", &DataActivity::clickLink},
                                             Field{"awardMax", &DataActivity::awardMax},
                                             Field{"completeCount", &DataActivity::completeCount},
                                             Field{"awardCount", &DataActivity::awardCount},
                                             Field{"point", &DataActivity::point}};
};

// Wraps the list because ReadRecord accepts an object, not an array, at the top:
// {"arrayData":[...]} is read and a bare [...] is refused. Errors give the position, such as
// .arrayData[2].uid for the third entry.
template <class Element>
struct DataList {
  std::vector<Element> arrayData;
  // Inside the template, DataList names the current instantiation, so each element type gets its
  // own kFields.
  static constexpr auto kFields = std::tuple{Field{"arrayData", &DataList::arrayData}};
};

using DataActivityList = DataList<DataActivity>;

// OnHeartComplete shows the first element of inTime. A reply of {} is valid and leaves both lists
// empty, so no toast appears.
struct DataHeart {
  // The elements are plain strings: a null element is refused, although a null list is accepted.
  std::vector<std::string> inTime;  // messages to show at once
  std::vector<std::string> world;   // messages for the scrolling banner
  static constexpr auto kFields =
      std::tuple{Field{"inTime", &DataHeart::inTime}, Field{"world", &DataHeart::world}};
};

// ---- social results

struct DataFriend {
  std::int64_t uid = 0;
  std::int32_t giveStatus = 0;
  NullableString nickname;
  NullableString face;
  NullableString code;
  static constexpr auto kFields =
      std::tuple{Field{"uid", &DataFriend::uid}, Field{"giveStatus", &DataFriend::giveStatus},
                 Field{"nickname", &DataFriend::nickname}, Field{"face", &DataFriend::face},
                 Field{"code", &DataFriend::code}};
};

// The player's id is called friendUid here but uid in DataFriend, so code handling both cannot
// share one member name.
struct DataFriendApply {
  std::int64_t friendUid = 0;
  NullableString nickname;
  NullableString face;
  NullableString code;
  // Reading enforces no date format; whatever text arrives is kept.
  NullableString date;
  static constexpr auto kFields = std::tuple{
      Field{"friendUid", &DataFriendApply::friendUid},
      Field{"nickname", &DataFriendApply::nickname}, Field{"face", &DataFriendApply::face},
      Field{"code", &DataFriendApply::code}, Field{"date", &DataFriendApply::date}};
};

// isSendCode reads as false when the service leaves it out.
struct DataFriendRecommend {
  std::int64_t uid = 0;
  NullableString nickname;
  NullableString face;
  NullableString code;
  bool isSendCode = false;
  static constexpr auto kFields = std::tuple{
      Field{"uid", &DataFriendRecommend::uid}, Field{"nickname", &DataFriendRecommend::nickname},
      Field{"face", &DataFriendRecommend::face}, Field{"code", &DataFriendRecommend::code},
      Field{"isSendCode", &DataFriendRecommend::isSendCode}};
};

// An absent result reads as 0, the same as a 0 that was sent, and code may be unset, so test it
// before matching on it.
struct DataRecommendApplyBatch {
  std::int32_t result = 0;
  NullableString code;
  static constexpr auto kFields = std::tuple{Field{"result", &DataRecommendApplyBatch::result},
                                             Field{"code", &DataRecommendApplyBatch::code}};
};

// count must be a JSON integer: 3 is read, while 3.0 and "3" are refused.
struct DataEnemy {
  std::int64_t uid = 0;
  NullableString nickname;
  NullableString face;
  NullableString code;
  std::int32_t count = 0;
  static constexpr auto kFields =
      std::tuple{Field{"uid", &DataEnemy::uid}, Field{"nickname", &DataEnemy::nickname},
                 Field{"face", &DataEnemy::face}, Field{"code", &DataEnemy::code},
                 Field{"count", &DataEnemy::count}};
};

struct DataMatch {
  std::int64_t uid = 0;
  NullableString userId;
  NullableString code;
  NullableString nickname;
  NullableString face;
  // 32 bits, unlike the matchValue of PlayerInfo and Req_Match: 2147483647 is accepted, while
  // 2147483648 makes ReadInteger refuse the record.
  std::int32_t matchValue = 0;
  std::int32_t tmpItem = 0;
  static constexpr auto kFields =
      std::tuple{Field{"uid", &DataMatch::uid},        Field{"userId", &DataMatch::userId},
                 Field{"code", &DataMatch::code},      Field{"nickname", &DataMatch::nickname},
                 Field{"face", &DataMatch::face},      Field{"matchValue", &DataMatch::matchValue},
                 Field{"tmpItem", &DataMatch::tmpItem}};
};

struct DataFriendGiveEnergy {
  std::int32_t energyCount = 0;
  // Entry 2 belongs to the third friend, so sorting or filtering the friend list before applying
  // these would give statuses to the wrong friends. Compare the sizes first.
  std::vector<std::int32_t> giveStatus;  // one per friend, in the order of the friend list
  static constexpr auto kFields =
      std::tuple{Field{"energyCount", &DataFriendGiveEnergy::energyCount},
                 Field{"giveStatus", &DataFriendGiveEnergy::giveStatus}};
};

// itemNum precedes itemId, so initialising by position takes the number first: {5, 12} is itemNum
// 5 and itemId 12.
struct DataAwardItem {
  std::int32_t itemNum = 0;
  std::int32_t itemId = 0;
  static constexpr auto kFields = std::tuple{Field{"itemNum", &DataAwardItem::itemNum},
                                             Field{"itemId", &DataAwardItem::itemId}};
};

// Nested in DataMail, DataActivityMission and DataMatchAward, so a change here alters what all
// three accept.
struct DataAward {
  std::int32_t gold = 0;
  std::int32_t energy = 0;
  // Absent on the wire is told apart from empty: only a present list counts as a reward.
  std::optional<std::vector<DataAwardItem>> awardItems;
  // For awardItems, null gives no list while [] gives a list without entries; on writing they come
  // out as null and [] again.
  static constexpr auto kFields =
      std::tuple{Field{"gold", &DataAward::gold}, Field{"energy", &DataAward::energy},
                 Field{"awardItems", &DataAward::awardItems}};
};

struct DataMail {
  std::int32_t mid = 0;
  NullableString title;
  NullableString content;
  std::int64_t sendUid = 0;
  std::int32_t status = 0;
  NullableString sendNickname;
  NullableString createtime;
  std::int32_t drawId = 0;
  // Null leaves this unset, but {} gives a present award with gold 0 and energy 0, so test for
  // presence first and look at the amounts after.
  std::optional<DataAward> drawInfo;
  bool isGet = false;
  static constexpr auto kFields = std::tuple{Field{"mid", &DataMail::mid},
                                             Field{"title", &DataMail::title},
                                             Field{"content", &DataMail::content},
                                             Field{"sendUid", &DataMail::sendUid},
                                             Field{"status", &DataMail::status},
                                             Field{"sendNickname", &DataMail::sendNickname},
                                             Field{"createtime", &DataMail::createtime},
                                             Field{"drawId", &DataMail::drawId},
                                             Field{"drawInfo", &DataMail::drawInfo},
                                             Field{"isGet", &DataMail::isGet}};
};

using DataFriendList = DataList<DataFriend>;
using DataFriendApplyList = DataList<DataFriendApply>;
using DataFriendRecommendList = DataList<DataFriendRecommend>;
using DataRecommendApplyBatchList = DataList<DataRecommendApplyBatch>;
using DataEnemyList = DataList<DataEnemy>;
using DataRankList = DataList<DataRank>;
using DataMailList = DataList<DataMail>;
using DataMatchList = DataList<DataMatch>;

// ---- activity results

struct DataPuzzleGift {
  std::int32_t id = 0;
  std::int64_t friendUid = 0;
  NullableString face;
  NullableString nickname;
  bool status = false;
  std::int32_t picId = 0;
  // A number here, while code in the player records is text; a quoted "12" is refused.
  std::int32_t code = 0;
  NullableString createTime;
  static constexpr auto kFields = std::tuple{
      Field{"id", &DataPuzzleGift::id},         Field{"friendUid", &DataPuzzleGift::friendUid},
      Field{"face", &DataPuzzleGift::face},     Field{"nickname", &DataPuzzleGift::nickname},
      Field{"status", &DataPuzzleGift::status}, Field{"picId", &DataPuzzleGift::picId},
      Field{"code", &DataPuzzleGift::code},     Field{"createTime", &DataPuzzleGift::createTime}};
};

// havePics and usePics are read separately and may differ in length, for example when one is
// absent, so check a piece index against each list before using it.
struct DataPuzzleInfo {
  std::int32_t awardCount = 0;
  std::int32_t completeCount = 0;
  std::int32_t completeCountUp = 0;
  // A JSON integer, in contrast to the decimal text of DataActivity::closeTime, so a quoted number
  // is refused.
  std::int64_t overTime = 0;
  std::int64_t publishTime = 0;
  std::vector<std::int32_t> havePics;  // pieces owned, by piece index
  std::vector<std::int32_t> usePics;   // 1 where the piece is placed, by piece index
  std::vector<DataPuzzleGift> gift;
  static constexpr auto kFields =
      std::tuple{Field{"awardCount", &DataPuzzleInfo::awardCount},
                 Field{"completeCount", &DataPuzzleInfo::completeCount},
                 Field{"completeCountUp", &DataPuzzleInfo::completeCountUp},
                 Field{"overTime", &DataPuzzleInfo::overTime},
                 Field{"publishTime", &DataPuzzleInfo::publishTime},
                 Field{"havePics", &DataPuzzleInfo::havePics},
                 Field{"usePics", &DataPuzzleInfo::usePics},
                 Field{"gift", &DataPuzzleInfo::gift}};
};

// reqUid and reqNickname carry a prefix that face does not; kFields has to repeat these wire names
// exactly.
struct DataPublishPuzzleListItem {
  std::int64_t reqUid = 0;
  NullableString reqNickname;
  NullableString face;
  std::int32_t pic = 0;
  std::int32_t count = 0;
  static constexpr auto kFields =
      std::tuple{Field{"reqUid", &DataPublishPuzzleListItem::reqUid},
                 Field{"reqNickname", &DataPublishPuzzleListItem::reqNickname},
                 Field{"face", &DataPublishPuzzleListItem::face},
                 Field{"pic", &DataPublishPuzzleListItem::pic},
                 Field{"count", &DataPublishPuzzleListItem::count}};
};

// A missing friendGiveInfos and an empty one look the same here, whereas DataAward::awardItems
// keeps the two apart.
struct DataPublishPuzzleList {
  std::int32_t awardGold = 0;
  std::vector<DataPublishPuzzleListItem> friendGiveInfos;
  static constexpr auto kFields =
      std::tuple{Field{"awardGold", &DataPublishPuzzleList::awardGold},
                 Field{"friendGiveInfos", &DataPublishPuzzleList::friendGiveInfos}};
};

// The flags are read independently and a missing one is false, so test each one instead of
// inferring it from the other.
struct DataUsePic {
  bool usePicResult = false;
  bool isPuzzleComplete = false;
  static constexpr auto kFields =
      std::tuple{Field{"usePicResult", &DataUsePic::usePicResult},
                 Field{"isPuzzleComplete", &DataUsePic::isPuzzleComplete}};
};

// A missing gold reads as 0 and cannot be told from a gift that earned nothing.
struct DataPuzzleGive {
  std::int32_t gold = 0;
  static constexpr auto kFields = std::tuple{Field{"gold", &DataPuzzleGive::gold}};
};

// img can be unset even when id is present, so test it before dereferencing.
struct DataRandPic {
  std::int32_t id = 0;
  NullableString img;
  static constexpr auto kFields =
      std::tuple{Field{"id", &DataRandPic::id}, Field{"img", &DataRandPic::img}};
};

// Holds the same members as DataRank in another order. Reading goes by name, so either order
// parses, but WriteRecord and initialising by position follow the order given here.
struct DataTopGroupRank {
  std::int64_t uid = 0;
  NullableString code;
  NullableString nickname;
  NullableString face;
  std::int32_t point = 0;
  std::int32_t point_ext = 0;
  std::int32_t rank = 0;
  static constexpr auto kFields = std::tuple{Field{"uid", &DataTopGroupRank::uid},
                                             Field{"code", &DataTopGroupRank::code},
                                             Field{"nickname", &DataTopGroupRank::nickname},
                                             Field{"face", &DataTopGroupRank::face},
                                             Field{"point", &DataTopGroupRank::point},
                                             Field{"point_ext", &DataTopGroupRank::point_ext},
                                             Field{"rank", &DataTopGroupRank::rank}};
};

// my precedes top, the reverse of DataRankListWorld. Both have the same type, so swapping them
// when initialising by position still compiles.
struct DataTopGroupRankList {
  std::vector<DataTopGroupRank> my;
  std::vector<DataTopGroupRank> top;
  static constexpr auto kFields =
      std::tuple{Field{"my", &DataTopGroupRankList::my}, Field{"top", &DataTopGroupRankList::top}};
};

struct DataActivityMission {
  std::int32_t gradingId = 0;
  std::int32_t value = 0;  // activity points this step needs
  std::int32_t drawId = 0;
  bool isGet = false;
  // A wrong type deep inside refuses the whole reply, with an error path ending in, for example,
  // .drawInfo.awardItems[0].itemId.
  std::optional<DataAward> drawInfo;
  static constexpr auto kFields = std::tuple{Field{"gradingId", &DataActivityMission::gradingId},
                                             Field{"value", &DataActivityMission::value},
                                             Field{"drawId", &DataActivityMission::drawId},
                                             Field{"isGet", &DataActivityMission::isGet},
                                             Field{"drawInfo", &DataActivityMission::drawInfo}};
};

using DataActivityMissionList = DataList<DataActivityMission>;

// isGetAward and awardInfo are read independently, so a true isGetAward does not guarantee that
// awardInfo is set.
struct DataMatchAward {
  NullableString gradingName;
  bool isGetAward = false;
  std::optional<DataAward> awardInfo;
  static constexpr auto kFields = std::tuple{Field{"gradingName", &DataMatchAward::gradingName},
                                             Field{"isGetAward", &DataMatchAward::isGetAward},
                                             Field{"awardInfo", &DataMatchAward::awardInfo}};
};

// A single object with its own list, not a DataList, so the entries are looked up under
// roleGradingsAwards and not under arrayData.
struct DataMatchAwardInfo {
  NullableString seasonName;
  NullableString maxGradingName;
  std::int32_t maxGradingPoint = 0;
  std::vector<DataMatchAward> roleGradingsAwards;
  static constexpr auto kFields =
      std::tuple{Field{"seasonName", &DataMatchAwardInfo::seasonName},
                 Field{"maxGradingName", &DataMatchAwardInfo::maxGradingName},
                 Field{"maxGradingPoint", &DataMatchAwardInfo::maxGradingPoint},
                 Field{"roleGradingsAwards", &DataMatchAwardInfo::roleGradingsAwards}};
};

}  // namespace marivex::net
