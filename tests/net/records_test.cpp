/*
 * Checks the JSON text that requests, records and replies are written to and read from, by
 * comparing exact strings, so member order and spacing count as part of the format. A request goes
 * from a payload record through RequestGameMsg to its text, is signed over a separate joined
 * string, and can be parsed back. Records go through JsonParser in both directions, and replies
 * through Resp. Refused input must give an empty result, and for requests and records an error
 * text or log lines as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/envelope.h"
#include "net/json_parser.h"
#include "net/records.h"
#include "support/log_capture.h"

namespace marivex::net {
namespace {

TEST(RequestEnvelope, WritesTheMembersInOrderCompactly) {
  Req_RankList payload;
  payload.rankType = 1;
  const RequestGameMsg msg(payload, EnvelopeVersion(false), 0, 437);
  EXPECT_EQ(msg.Text(), R"({"ver":"1.0.5_en","uid":0,"time":437,"sign":"","data":{"rankType":1}})");
}

// The uid is 2^53 + 1, which a double cannot hold, so a writer that passed it through floating
// point would print a different last digit. The unset face must appear as null rather than be left
// out.
TEST(RequestEnvelope, WritesUnsetStringsAsNullAndTextAsUtf8) {
  Req_RoleRegistry payload;
  payload.userId = "device-1";
  payload.nickname = "小球";
  const RequestGameMsg msg(payload, EnvelopeVersion(true), 9007199254740993, 5);
  EXPECT_EQ(msg.Text(),
            "{\"ver\":\"1.0.5_cn\",\"uid\":9007199254740993,\"time\":5,\"sign\":\"\",\"data\":"
            "{\"userId\":\"device-1\",\"nickname\":\"小球\",\"face\":null}}");
}

TEST(RequestEnvelope, EmptyPayloadIsAnEmptyObject) {
  const RequestGameMsg msg(Req{}, EnvelopeVersion(false), 3, 0);
  EXPECT_EQ(msg.Text(), R"({"ver":"1.0.5_en","uid":3,"time":0,"sign":"","data":{}})");
}

TEST(RequestEnvelope, GameDataTravelsAsJsonText) {
  Req_RoleUpdate update;
  update.nickname = "a";
  update.face = "0";
  // The player data is serialised first and stored as a string, so serialising the update escapes
  // its quotes. A receiver has to parse userData a second time.
  update.userData = JsonParser::ToString(PlayerData{1, 0, 0, 0, 0});
  EXPECT_EQ(JsonParser::ToString(update),
            R"({"nickname":"a","face":"0","matchValue":0,"userData":"{\"level\":1,\"money\":0,)"
            R"(\"demond\":0,\"energy\":0,\"score\":0}"})");
}

TEST(RequestEnvelope, SignatureCoversVersionUidTimeAndData) {
  Req_UploadRank payload{1, 250};
  RequestGameMsg msg(payload, EnvelopeVersion(false), 42, 17);
  // The four parts are joined with a bar in this order, and the data part is the same compact JSON
  // as in the envelope. Any change in member order would change the signature.
  EXPECT_EQ(msg.SignedText(), R"(1.0.5_en|42|17|{"rankType":1,"point":250})");
  msg.Sign(std::string(64, 'a'));
  EXPECT_EQ(msg.sign.size(), 64u);
  const std::string first = msg.sign;
  // The key stays the same here, so only the new time can make the second signature differ from
  // the first.
  msg.time = 18;
  msg.Sign(std::string(64, 'a'));
  EXPECT_NE(msg.sign, first);
  // With uid 0 there is no signature, and signing again must clear the one left from the earlier
  // call rather than keep it.
  msg.uid = 0;
  msg.Sign(std::string(64, 'a'));
  EXPECT_EQ(msg.sign, "");
}

TEST(RequestEnvelope, ParsesWhatItWrites) {
  Req_SendMessage payload{77, std::string("hi")};
  const RequestGameMsg sent(payload, EnvelopeVersion(true), 5, 999);
  std::string error;
  const auto parsed = RequestGameMsg::Parse(sent.Text(), &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->Text(), sent.Text());
}

TEST(RequestEnvelope, RefusesWronglyTypedMembers) {
  // Each row breaks one rule. 1.5 is a number but not an integer, 18446744073709551615 is 2^64 - 1
  // and too large for a signed 64-bit uid, and the last row stops inside a key.
  const char* cases[] = {
      R"({"ver":1,"uid":0,"time":0,"sign":"","data":{}})",
      R"({"ver":"v","uid":"0","time":0,"sign":"","data":{}})",
      R"({"ver":"v","uid":1.5,"time":0,"sign":"","data":{}})",
      R"({"ver":"v","uid":0,"time":0,"sign":"","data":[]})",
      R"({"ver":"v","uid":18446744073709551615,"time":0,"sign":"","data":{}})",
      R"([1,2])",
      R"({"ver":"v","uid":0,"time":0,"sign":"","da)",
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(RequestGameMsg::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(Records, RoundTripKeepsEveryMember) {
  DataRankListWorld world;
  world.top.push_back({1, 10, std::string("ann"), std::string("0"), std::string("C1"), 900, 3});
  // The unset nickname and the missing text after it are written as null and must come back unset,
  // not as empty strings.
  world.my.push_back({7, 11, std::nullopt, std::string("2"), std::nullopt, 12, 0});
  const std::string text = JsonParser::ToString(world);
  const auto back = JsonParser::ToObject<DataRankListWorld>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(JsonParser::ToString(*back), text);
  EXPECT_EQ(back->my[0].nickname, std::nullopt);

  PlayerInfo player;
  player.uid = 5;
  player.nickname = "Björk";
  player.userData = PlayerData{1, 2, 3, 4, 5};
  const auto playerBack = JsonParser::ToObject<PlayerInfo>(JsonParser::ToString(player));
  ASSERT_TRUE(playerBack);
  EXPECT_EQ(playerBack->userData->score, 5);
  EXPECT_EQ(playerBack->nickname, "Björk");
}

TEST(Records, ReadByNameInAnyOrderIgnoringUnknownMembers) {
  // Unknown members are skipped at both levels: extra inside an entry and other beside the lists.
  const auto list = JsonParser::ToObject<DataTopGroupRankList>(
      R"({"top":[{"rank":2,"uid":4,"extra":true}],"my":[],"other":{"x":1}})");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->top.size(), 1u);
  EXPECT_EQ(list->top[0].rank, 2);
  EXPECT_EQ(list->top[0].uid, 4);
  EXPECT_TRUE(list->my.empty());
}

TEST(Records, AbsentMembersKeepTheirDefaults) {
  const auto award = JsonParser::ToObject<DataAward>(R"({"gold":5})");
  ASSERT_TRUE(award);
  EXPECT_EQ(award->energy, 0);
  EXPECT_FALSE(award->awardItems);
  // An explicit null for a list reads as an empty list, just as an absent one would.
  const auto list = JsonParser::ToObject<DataActivityList>(R"({"arrayData":null})");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->arrayData.empty());
}

TEST(Records, WronglyTypedOrMalformedInputIsRefusedAndLogged) {
  struct Case {
    const char* text;
    const char* member;  // named in the error line
  };
  // 2147483648 is one more than a 32-bit int can hold, so it is refused instead of wrapping. Text
  // that is not valid JSON or not valid UTF-8 has no member path, so its line speaks of parse.
  const Case cases[] = {
      {R"({"uid":"12"})", "$.uid"},
      {R"({"uid":12.5})", "$.uid"},
      {R"({"userData":{"level":2147483648}})", "$.userData.level"},
      {R"({"userData":"{}"})", "$.userData"},
      {R"({"nickname":7})", "$.nickname"},
      {R"({"matchValue":true})", "$.matchValue"},
      {R"([])", "$"},
      {R"({"uid":1,)", "parse"},
      {"{\"nickname\":\"\xff\"}", "parse"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps the count of two lines from adding up over the loop.
    test::LogCapture log;
    EXPECT_FALSE(JsonParser::ToObject<PlayerInfo>(c.text)) << c.text;
    ASSERT_EQ(log.errors.size(), 2u) << c.text;
    EXPECT_EQ(log.errors[0].rfind("Json To Object Err: ", 0), 0u);
    EXPECT_NE(log.errors[0].find(c.member), std::string::npos) << log.errors[0];
  }
}

TEST(ReplyEnvelope, SuccessTextIsTheDataOrEmpty) {
  const auto withData = Resp::Parse(R"({"code":0,"desc":null,"time":5,"data":{"b":1,"a":2}})");
  ASSERT_TRUE(withData);
  // b stays before a, so the data keeps the order it arrived in and is not sorted by key.
  EXPECT_EQ(withData->DataText(), R"({"b":1,"a":2})");
  const auto nullData = Resp::Parse(R"({"code":0,"time":5,"data":null})");
  ASSERT_TRUE(nullData);
  EXPECT_EQ(nullData->DataText(), "");
  // A refusal is still a valid envelope: time and data may be absent, and the caller reads the
  // reason from code and desc.
  const auto refusal = Resp::Parse(R"({"code":1003,"desc":"bad signature"})");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->code, 1003);
  EXPECT_EQ(refusal->desc, "bad signature");
}

TEST(ReplyEnvelope, RefusesWhatIsNotAnEnvelope) {
  const char* cases[] = {R"({"time":5,"data":{}})",  R"({"code":0,"data":[1]})",
                         R"({"code":0,"data":"x"})", R"({"code":"0"})",
                         R"(<html>502</html>)",      ""};
  for (const char* text : cases) EXPECT_FALSE(Resp::Parse(text)) << text;
}

TEST(ReplyEnvelope, RefusesNestingDeeperThanAnyRecordButReadsBracketsInStrings) {
  auto nested = [](int depth) {
    return R"({"code":0,"time":5,"data":{"x":)" + std::string(depth, '[') +
           std::string(depth, ']') + "}}";
  };
  // The envelope and its data object already take two levels, so 62 arrays reach 64, the deepest
  // accepted, and 63 reach 65. A million must be refused too, without using up the stack.
  EXPECT_TRUE(Resp::Parse(nested(62)));
  EXPECT_FALSE(Resp::Parse(nested(63)));
  EXPECT_FALSE(Resp::Parse(nested(1'000'000)));
  const std::string brackets(200, '[');
  // The escaped quote does not end the string, so the bracket after it is still text and adds no
  // depth.
  const auto text = Resp::Parse(R"({"code":0,"data":{"s":")" + brackets + R"(\"["}})");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->data->at("s"), brackets + "\"[");
}

TEST(ReplyEnvelope, WritesCodeDescTimeDataInOrder) {
  Resp resp;
  resp.code = 0;
  resp.time = 12;
  resp.data = Json::object();
  EXPECT_EQ(resp.Text(), R"({"code":0,"desc":null,"time":12,"data":{}})");
}

}  // namespace
}  // namespace marivex::net
