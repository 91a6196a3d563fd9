/*
 * Pins the text and number conversions of the net code: service times in milliseconds, the service
 * clock, remaining-time and date texts, award arithmetic and the two byte orders. The functions
 * are called directly, with no network and no frame loop; the clock moves only when a test calls
 * Update. Many cases sit on either side of a limit, because times and ids that cannot be used must
 * give an empty result, not a wrong one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "net/date_time_utils.h"
#include "net/tool_func.h"

namespace marivex::net {
namespace {

// Date texts depend on the time zone; these cases pin it.
struct TimeZone {
  // The C library picks up a changed TZ only when tzset is called, so both steps are needed here
  // and in the destructor.
  explicit TimeZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  // Leaves TZ unset, whatever it held before, so a zone lasts just as long as its enclosing block.
  ~TimeZone() {
    unsetenv("TZ");
    tzset();
  }
};

TEST(ServiceTime, ParsesOnlyDecimalTimesInRange) {
  EXPECT_EQ(ParseServiceTime("0"), 0);
  EXPECT_EQ(ParseServiceTime("1700000000000"), 1700000000000);
  // The largest accepted value; one millisecond more is among the refused texts below, as is a
  // number too long for 64 bits.
  EXPECT_EQ(ParseServiceTime("253402300799999"), 253402300799999);
  for (const char* bad :
       {"", "-1", "12a", " 12", "1.5", "253402300800000", "99999999999999999999"}) {
    EXPECT_FALSE(ParseServiceTime(bad)) << bad;
  }
}

TEST(DateTimeUtils, ClockIsResetToWholeSecondsAndAdvancedByFrames) {
  DateTimeUtils clock;
  EXPECT_EQ(DateTimeUtils::Instance(), &clock);
  // The 999 ms are dropped when the clock is set. The two updates then add 250 ms each, which
  // gives ...000500; 0.25 is exact in binary, so the comparison can be exact too.
  clock.initDefaultDateTime(1700000000999);
  EXPECT_EQ(clock.getCurrentDateTimeLong(), 1700000000000);
  clock.Update(0.25f);
  clock.Update(0.25f);
  EXPECT_EQ(clock.getCurrentDateTimeLong(), 1700000000500);
}

TEST(DateTimeUtils, RemainingTimeTextClampsAndRefusesBadTimes) {
  DateTimeUtils clock;
  clock.initDefaultDateTime(1000000000000);
  // 90000 s is 86400 + 3600, one day and one hour. 3599 s falls one second short of an hour, and
  // the text rounds down to zero hours.
  EXPECT_EQ(clock.DistanceEndTime_To_String0(std::to_string(1000000000000 + 90000 * 1000LL)),
            "1天1小时");
  EXPECT_EQ(clock.DistanceEndTime_To_String0(std::to_string(1000000000000 + 3599 * 1000LL)),
            "0天0小时");
  EXPECT_EQ(clock.DistanceEndTime_To_String0("5"), "0天0小时");
  // The number keeps its sign for a time already past, -999999999 s here, while the text above
  // stops at zero. A time that cannot be parsed gives an empty text and no number.
  EXPECT_EQ(clock.DistanceEndTime("5"), (5 - 1000000000000) / 1000);
  EXPECT_EQ(clock.DistanceEndTime_To_String0("soon"), "");
  EXPECT_EQ(clock.DistanceEndTime_To_String0(""), "");
  EXPECT_FALSE(clock.DistanceEndTime("1e9"));
}

TEST(DateTimeUtils, ConversionsRoundTrip) {
  // 999 and the time ending in 123 would come back changed if either direction dropped the
  // milliseconds.
  for (std::int64_t ms : {1LL, 999LL, 1700000000123LL, 253402300799999LL}) {
    EXPECT_EQ(DateTimeUtils::ConvertDataTime_To_Long(DateTimeUtils::ConvertLong_To_DateTime(ms)),
              ms);
  }
}

TEST(DateTimeUtils, OneTimeStringIsTheLocalDate) {
  {
    // Shanghai is eight hours ahead of UTC, so the second time, 22:13 on 14 November in UTC,
    // already falls on the 15th there. New York is behind UTC, so time 0 is still the last day of
    // 1969.
    TimeZone zone("Asia/Shanghai");
    EXPECT_EQ(DateTimeUtils::GetOneTimeString("0"), "1970年1月1日");
    EXPECT_EQ(DateTimeUtils::GetOneTimeString("1700000000000"), "2023年11月15日");
  }
  {
    TimeZone zone("America/New_York");
    EXPECT_EQ(DateTimeUtils::GetOneTimeString("0"), "1969年12月31日");
  }
  EXPECT_EQ(DateTimeUtils::GetOneTimeString("-5"), "");
  EXPECT_EQ(DateTimeUtils::GetOneTimeString("x"), "");
}

TEST(ToolFunc, TextHelpers) {
  // 125 is 2 * 60 + 5: the seconds are padded to two digits and the minutes are not.
  EXPECT_EQ(ToolFunc::ConvertInt2Time(125), "2:05");
  EXPECT_EQ(ToolFunc::ConvertInt2Time(59), "0:59");
  EXPECT_EQ(ToolFunc::ConvertInt2Time(600), "10:00");
  // The cut is at the first dot, not the last, so "a.b.c" loses both parts.
  EXPECT_EQ(ToolFunc::RemoveSuffix(std::string("a.b.c")), "a");
  EXPECT_EQ(ToolFunc::RemoveSuffix(std::string("abc")), "abc");
  EXPECT_EQ(ToolFunc::RemoveSuffix(std::nullopt), std::nullopt);
  EXPECT_TRUE(ToolFunc::ExpressionFilter("Player_01"));
  for (const char* bad : {"", "a b", "ö", "a-b", "名"})
    EXPECT_FALSE(ToolFunc::ExpressionFilter(bad));
  EXPECT_EQ(ToolFunc::RuleId2SpriteName(8), "shanghai");
  EXPECT_EQ(ToolFunc::RuleId2SpriteName(12), "jakarta");
  EXPECT_EQ(ToolFunc::RuleId2SpriteName(7), "");
  EXPECT_EQ(ToolFunc::RuleId2CupName(10), "cup3");
  EXPECT_EQ(ToolFunc::RuleId2CupName(3), "");
  EXPECT_EQ(ToolFunc::playerDataToString(std::nullopt), "null");
  EXPECT_EQ(ToolFunc::playerDataToString(PlayerData{1, 0, 0, 0, 0}),
            R"({"level":1,"money":0,"demond":0,"energy":0,"score":0})");
}

TEST(ToolFunc, AwardsFlattenGoldEnergyAndCountedItems) {
  DataAward award;
  award.gold = 5;
  // Each pair is a count followed by an item id. {0, 8} counts nothing and is dropped, so the gold
  // comes first, followed by items 7 and 9.
  award.awardItems = std::vector<DataAwardItem>{{2, 7}, {0, 8}, {1, 9}};
  const auto items = ToolFunc::GetAwardItems(award);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].itemId, ToolFunc::kGoldItemId);
  EXPECT_EQ(items[0].itemNum, 5);
  EXPECT_EQ(items[1].itemId, 7);
  EXPECT_EQ(items[2].itemId, 9);
  EXPECT_FALSE(ToolFunc::IsHaveAward(DataAward{}));
  EXPECT_FALSE(ToolFunc::IsHaveAward(std::nullopt));
  EXPECT_TRUE(ToolFunc::IsHaveAward(award));

  PlayerInfo player;
  player.userData = PlayerData{1, 2147483640, 0, 3, 0};
  award.energy = 4;
  ToolFunc::PlayerAddAward(award, player);
  EXPECT_EQ(player.userData->money, 2147483645);
  EXPECT_EQ(player.userData->energy, 7);
  // Money stands at 2147483645 after the first award; 100 more would overflow a 32-bit int, so the
  // sum has to stop at the largest value.
  award.gold = 100;
  ToolFunc::PlayerAddAward(award, player);
  EXPECT_EQ(player.userData->money, 2147483647);
}

}  // namespace
}  // namespace marivex::net

#include "net/byte_tools.h"

namespace marivex::net {
namespace {

// int2Byte and byte2Int put the lowest byte first, IntToBytes and BytesToInt the highest. A
// requested length pads with zeros or cuts off the high bytes.
TEST(ByteTools, BothByteOrdersAndShortInput) {
  using Bytes = std::vector<std::uint8_t>;
  EXPECT_EQ(ByteTools::int2Byte(0x01020304), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(ByteTools::int2Byte(0x01020304, 6), (Bytes{4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(ByteTools::int2Byte(0x01020304, 2), (Bytes{4, 3}));
  EXPECT_EQ(ByteTools::byte2Int({4, 3, 2, 1}), 0x01020304);
  EXPECT_EQ(ByteTools::IntToBytes(-2), (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
  // Reading starts at offset 1, so the bytes are 0, 0, 1, 0, which is 256 with the highest byte
  // first.
  EXPECT_EQ(ByteTools::BytesToInt({9, 0, 0, 1, 0}, 1), 256);
  EXPECT_EQ(ByteTools::getPackageLength(ByteTools::IntToBytes(123456)), 123456);
  // Fewer than four bytes from the offset on give 0, which a caller cannot tell from an encoded
  // zero.
  EXPECT_EQ(ByteTools::byte2Int({1, 2}), 0);
  EXPECT_EQ(ByteTools::BytesToInt({1, 2, 3, 4}, 2), 0);
  EXPECT_EQ(ByteTools::BytesToInt({1, 2, 3, 4}, 9), 0);
}

}  // namespace
}  // namespace marivex::net
