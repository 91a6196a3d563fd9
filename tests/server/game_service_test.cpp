#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "net/envelope.h"
#include "net/signature.h"
#include "server/game_service.h"
#include "server/player_store.h"
#include "server/rank_tree.h"
#include "support/temp_folder.h"
#include "support/throwaway_postgres.h"

namespace marivex::service {
namespace {

using net::JsonParser;

// One PostgreSQL server for the whole program; each test takes a database of its own.
test::ThrowawayPostgres& Postgres() {
  // Built on the first call, so a run filtered to the Sqlite cases never constructs the server.
  static test::ThrowawayPostgres server;
  return server;
}

enum class Backend { Sqlite, Postgres };

class GameServiceTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ++counter_;
    if (GetParam() == Backend::Sqlite) {
      store_ = OpenSqlitePlayerStore(folder_.path());
    } else {
      // A failed assertion here makes gtest skip the test body but still run TearDown, where
      // resetting the empty pointers does nothing.
      ASSERT_TRUE(Postgres().Running()) << "the throw-away PostgreSQL server did not start";
      store_ = OpenPostgresPlayerStore(Postgres().Database("t" + std::to_string(counter_)), 2);
    }
    // The activity list is empty, and HeartAndActivitiesAnswer counts on that when it expects an
    // empty arrayData.
    service_ = std::make_unique<GameService>(*store_, std::string(32, 'k'),
                                             std::vector<net::DataActivity>{});
  }
  void TearDown() override {
    // The service was built on *store_, so it has to go before the store does.
    service_.reset();
    store_.reset();
  }

  // Sign runs even when the secret is empty. The defaults, uid 0 and no secret, make a call
  // without a player, which role/registry accepts; a registered uid with an empty secret is
  // answered with kBadSignature.
  template <net::Record T>
  std::string Body(const T& payload, std::int64_t uid = 0, const std::string& secret = "") {
    net::RequestGameMsg msg(payload, net::EnvelopeVersion(false), uid, 7);
    msg.Sign(secret);
    return msg.Text();
  }

  // EXPECT is used because gtest's ASSERT macros need a function that returns void. An answer that
  // does not parse therefore fails the test, and the caller goes on with a default Resp.
  net::Resp Call(std::string_view path, const std::string& body) {
    const auto resp = net::Resp::Parse(service_->Handle(path, body).body);
    EXPECT_TRUE(resp);
    return resp.value_or(net::Resp{});
  }

  // A userId that is already registered gives back the existing player, with its old nickname. If
  // the data does not parse, the result is a default PlayerInfo.
  net::PlayerInfo Register(const std::string& userId, const std::string& nickname) {
    const net::Resp resp =
        Call("role/registry", Body(net::Req_RoleRegistry{userId, nickname, "0"}));
    EXPECT_EQ(resp.code, kOk) << resp.desc.value_or("");
    return JsonParser::ToObject<net::PlayerInfo>(resp.DataText()).value_or(net::PlayerInfo{});
  }

  // Returns the code instead of checking it, so a test can also expect a refusal, such as
  // kInvalidField for -1. The player's secret must hold a value, as it is dereferenced.
  std::int32_t Upload(const net::PlayerInfo& player, std::int32_t point) {
    return Call("rank/uploadRank", Body(net::Req_UploadRank{1, point}, player.uid, *player.secret))
        .code;
  }

  // A null player sends uid 0 unsigned, which is answered with the top rows and an empty "my".
  // Data that does not parse throws from value(), and gtest reports that as a failure.
  net::DataRankListWorld Ranking(const net::PlayerInfo* player) {
    const net::Resp resp =
        player ? Call("rank/rankList", Body(net::Req_RankList{1}, player->uid, *player->secret))
               : Call("rank/rankList", Body(net::Req_RankList{1}));
    EXPECT_EQ(resp.code, kOk);
    return JsonParser::ToObject<net::DataRankListWorld>(resp.DataText()).value();
  }

  // Static, because gtest makes a new fixture object for each test. Sqlite tests use up numbers
  // too, so the PostgreSQL database names may skip a number but do not repeat within a run.
  static inline int counter_ = 0;
  // Declared before store_, so it is destroyed after it: the store does not outlive its folder.
  test::TempFolder folder_{"marivex-service-test"};
  std::unique_ptr<PlayerStore> store_;
  std::unique_ptr<GameService> service_;
};

TEST_P(GameServiceTest, RegistrationIssuesASecretAndASecondRegistrationIsALookup) {
  const net::PlayerInfo first = Register("device-a", "Ann");
  EXPECT_GT(first.uid, 0);
  EXPECT_EQ(first.nickname, "Ann");
  EXPECT_EQ(first.face, "0");
  ASSERT_TRUE(first.secret);
  EXPECT_TRUE(net::IsSecretText(*first.secret));
  // The service can work the secret out again from the uid alone; the forgery test uses this to
  // sign for a uid nobody holds.
  EXPECT_EQ(*first.secret, service_->SecretFor(first.uid));

  const net::PlayerInfo again = Register("device-a", "Other");
  EXPECT_EQ(again.uid, first.uid);
  EXPECT_EQ(again.nickname, "Ann");
  EXPECT_NE(Register("device-b", "Bo").uid, first.uid);
}

TEST_P(GameServiceTest, LookupFindsTheRegisteredDeviceOnly) {
  const net::PlayerInfo ann = Register("device-a", "Ann");
  const net::Resp found = Call("role/findByUserId", Body(net::Req_FindByUserId{"device-a"}));
  ASSERT_EQ(found.code, kOk);
  const auto player = JsonParser::ToObject<net::PlayerInfo>(found.DataText());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->uid, ann.uid);
  EXPECT_EQ(player->secret, ann.secret);
  const net::Resp missing = Call("role/findByUserId", Body(net::Req_FindByUserId{"device-z"}));
  EXPECT_EQ(missing.code, kNotFound);
  EXPECT_TRUE(missing.desc);
}

// The codes tell the cases apart: a wrong signature on a registered uid gives kBadSignature, while
// uid 0, or a correct signature on an unregistered uid, gives kUnknownPlayer.
TEST_P(GameServiceTest, ForgedRequestsAreRefusedWithoutActing) {
  const net::PlayerInfo ann = Register("device-a", "Ann");
  const net::PlayerInfo bo = Register("device-b", "Bo");
  ASSERT_EQ(Upload(ann, 10), kOk);
  const std::string forged[] = {
      Body(net::Req_UploadRank{1, 999}, ann.uid, *bo.secret),  // another player's secret
      Body(net::Req_UploadRank{1, 999}, ann.uid, ""),          // unsigned
      Body(net::Req_UploadRank{1, 999}, ann.uid, std::string(64, '0')),
  };
  for (const std::string& body : forged) {
    EXPECT_EQ(Call("rank/uploadRank", body).code, kBadSignature) << body;
  }
  // A signature made for one payload does not carry over to another.
  net::RequestGameMsg signedLow(net::Req_UploadRank{1, 11}, net::EnvelopeVersion(false), ann.uid,
                                7);
  signedLow.Sign(*ann.secret);
  // The copy keeps the signature made for 11 points while its payload now says 999.
  net::RequestGameMsg tampered = signedLow;
  tampered.data["point"] = 999;
  EXPECT_EQ(Call("rank/uploadRank", tampered.Text()).code, kBadSignature);
  // Still the 10 of the first upload, so neither 999 nor 11 reached the store. Bo has no score, so
  // Ann's row is the only one.
  EXPECT_EQ(Ranking(&ann).my.at(0).point, 10);
  // Unsigned calls that need a player are refused too.
  EXPECT_EQ(Call("rank/uploadRank", Body(net::Req_UploadRank{1, 5})).code, kUnknownPlayer);
  // A well-signed uid that was never registered.
  EXPECT_EQ(
      Call("rank/uploadRank", Body(net::Req_UploadRank{1, 5}, 4242, service_->SecretFor(4242)))
          .code,
      kUnknownPlayer);
}

TEST_P(GameServiceTest, RankingRanksTiesTogetherAndShowsTheRowsAroundTheCaller) {
  std::vector<net::PlayerInfo> players;
  const std::int32_t scores[] = {50, 80, 80, 20, 90, 10, 80, 30};
  for (std::size_t i = 0; i < std::size(scores); ++i) {
    players.push_back(Register("d" + std::to_string(i), "p" + std::to_string(i)));
    ASSERT_EQ(Upload(players.back(), scores[i]), kOk);
  }
  const net::DataRankListWorld world = Ranking(&players[0]);
  ASSERT_EQ(world.top.size(), 8u);
  // A rank is one more than the number of players with a higher score. Sorted, the scores are 90,
  // 80, 80, 80, 50, 30, 20, 10: the three 80s share rank 2, and 50 has four above it, so it gets
  // rank 5.
  const std::int32_t expectedTopRanks[] = {1, 2, 2, 2, 5, 6, 7, 8};
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(world.top[i].rank, expectedTopRanks[i]) << i;
  EXPECT_EQ(world.top[0].point, 90);
  EXPECT_EQ(world.top[1].uid, players[1].uid);  // ties in registration order
  // "my": five rows above the caller (score 50, rank 5), the caller, the rows below.
  ASSERT_EQ(world.my.size(), 8u);
  // Only four rows stand above the caller, so the window starts at the very top and the caller
  // sits at index 4. That is why "my" holds the same eight rows as the top list.
  EXPECT_EQ(world.my[4].uid, players[0].uid);
  EXPECT_EQ(world.my[4].rank, 5);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(world.my[i].rank, world.top[i].rank) << i;
  EXPECT_EQ(world.my[4].code, PlayerCode(players[0].uid));
  // Without a player only the top rows.
  EXPECT_TRUE(Ranking(nullptr).my.empty());
  // An unranked player has no "my" rows.
  const net::PlayerInfo fresh = Register("fresh", "new");
  // Registering alone does not put a player in the ranking; the first upload does.
  EXPECT_TRUE(Ranking(&fresh).my.empty());
}

TEST_P(GameServiceTest, UploadKeepsTheBestAndMovesTheRank) {
  const net::PlayerInfo ann = Register("a", "Ann");
  const net::PlayerInfo bo = Register("b", "Bo");
  ASSERT_EQ(Upload(ann, 100), kOk);
  ASSERT_EQ(Upload(bo, 200), kOk);
  // The last of "my" is the lowest row here: Ann's 100 under Bo's 200.
  EXPECT_EQ(Ranking(&ann).my.back().rank, 2);
  ASSERT_EQ(Upload(ann, 300), kOk);
  net::DataRankListWorld world = Ranking(&ann);
  EXPECT_EQ(world.my.front().uid, ann.uid);
  EXPECT_EQ(world.my.front().rank, 1);
  ASSERT_EQ(Upload(ann, 5), kOk);  // a lower score leaves the best
  world = Ranking(&bo);
  EXPECT_EQ(world.top[0].point, 300);
  EXPECT_EQ(world.my.back().rank, 2);
}

TEST_P(GameServiceTest, UpdateSavesTheGameData) {
  net::PlayerInfo ann = Register("a", "Ann");
  // The game data travels as JSON text inside a string field, and the lookup returns it as an
  // object.
  net::Req_RoleUpdate update{std::string("Anna"), std::string("3"), 12,
                             JsonParser::ToString(net::PlayerData{4, 5, 6, 7, 8})};
  ASSERT_EQ(Call("role/update", Body(update, ann.uid, *ann.secret)).code, kOk);
  const auto player = JsonParser::ToObject<net::PlayerInfo>(
      Call("role/findByUserId", Body(net::Req_FindByUserId{"a"})).DataText());
  ASSERT_TRUE(player && player->userData);
  EXPECT_EQ(player->nickname, "Anna");
  EXPECT_EQ(player->face, "3");
  EXPECT_EQ(player->matchValue, 12);
  EXPECT_EQ(player->userData->score, 8);
  // The envelope is still well formed and only the text inside it has a wrong type, so the code is
  // kInvalidField and not kMalformed.
  update.userData = "{\"level\":\"x\"}";
  EXPECT_EQ(Call("role/update", Body(update, ann.uid, *ann.secret)).code, kInvalidField);
}

TEST_P(GameServiceTest, BadBodiesAreRefusedWithACodeAndTheServiceGoesOn) {
  struct Case {
    const char* path;
    std::string body;
    std::int32_t code;
  };
  // One character over the limit. The Chinese name registered below has 16 characters in 48 bytes
  // and is accepted.
  const std::string longName(17, 'n');
  // Brackets nested far deeper than any record, within the size limit: refused, not a crash.
  const std::string deep = R"({"ver":"1.0.5_en","uid":0,"time":7,"sign":"","data":{"x":)" +
                           std::string(30000, '[') + std::string(30000, ']') + "}}";
  // Text that is not valid JSON or UTF-8, or a field of the wrong type, gives kMalformed, as does
  // a negative uid. Well-typed values that are not allowed, such as rankType 2 or an empty
  // nickname, give kInvalidField. In the case with the long face, the name has exactly 16
  // characters, so the refusal can only come from the face.
  const Case cases[] = {
      {"rank/rankList", "", kMalformed},
      {"rank/rankList", "{\"ver\":\"1.0.5_en\",\"uid\":0,\"time\":7,\"sign\":\"\",\"data\":{\"rank",
       kMalformed},
      {"rank/rankList", R"({"ver":"1.0.5_en","uid":"0","time":7,"sign":"","data":{}})", kMalformed},
      {"rank/rankList", R"({"ver":"1.0.5_en","uid":0,"time":7,"sign":"","data":[]})", kMalformed},
      {"rank/rankList", R"({"ver":"1.0.5_en","uid":-3,"time":7,"sign":"","data":{}})", kMalformed},
      {"rank/rankList", R"({"ver":"1.0.5_en","uid":0,"time":7,"sign":"","data":{"rankType":"1"}})",
       kMalformed},
      {"rank/rankList", R"({"ver":"1.0.5_en","uid":0,"time":7,"sign":"","data":{"rankType":2}})",
       kInvalidField},
      {"role/registry", Body(net::Req_RoleRegistry{"d", longName, "0"}), kInvalidField},
      {"role/registry", Body(net::Req_RoleRegistry{"d", "", "0"}), kInvalidField},
      {"role/registry", Body(net::Req_RoleRegistry{"d", "a\nb", "0"}), kInvalidField},
      {"role/registry", Body(net::Req_RoleRegistry{std::nullopt, "Ann", "0"}), kInvalidField},
      {"role/registry",
       "{\"ver\":\"v\",\"uid\":0,\"time\":7,\"sign\":\"\",\"data\":{\"userId\":\"d\","
       "\"nickname\":\"\xc3\x28\"}}",
       kMalformed},
      {"role/registry",
       Body(net::Req_RoleRegistry{"d", std::string(16, 'n'), std::string(17, '1')}), kInvalidField},
      {"friend/list", Body(net::Req{}), kNotServed},
      {"mail/getAttachment", Body(net::Req_MailRead{3}), kNotServed},
      {"no/such", Body(net::Req{}), kNotServed},
      {"rank/rankList", std::string(service_->Limits().bodyBytes + 1, ' '), kTooLarge},
      {"rank/rankList", deep, kMalformed},
  };
  for (const Case& c : cases) {
    const net::Resp resp = Call(c.path, c.body);
    EXPECT_EQ(resp.code, c.code) << c.path << " " << c.body;
    EXPECT_TRUE(resp.desc && !resp.desc->empty()) << c.body;
  }
  // The nickname limit counts characters, not bytes.
  EXPECT_EQ(Register("zh", "一二三四五六七八九十一二三四五六").nickname,
            "一二三四五六七八九十一二三四五六");
  // The same service instance has taken all the bad bodies by now and must still register and rank
  // a player.
  const net::PlayerInfo ann = Register("a", "Ann");
  EXPECT_EQ(Upload(ann, -1), kInvalidField);
  EXPECT_EQ(Upload(ann, 1), kOk);
}

TEST_P(GameServiceTest, HeartAndActivitiesAnswer) {
  const net::Resp heart = Call("msg/heartbeat", Body(net::Req_Heart{}));
  EXPECT_EQ(heart.code, kOk);
  EXPECT_EQ(heart.DataText(), R"({"inTime":[],"world":[]})");
  // The leading slash is deliberate: this path must reach the same call as one without it.
  const net::Resp activities = Call("/activity/list", Body(net::Req{}));
  EXPECT_EQ(activities.code, kOk);
  EXPECT_EQ(activities.DataText(), R"({"arrayData":[]})");
  // The answer carries a clock in milliseconds since 1970; a value in seconds would be about a
  // thousand times smaller and fail.
  EXPECT_GT(heart.time, 1600000000000);
}

// The tree against a plain count, over random uploads and ties.
TEST_P(GameServiceTest, TreeRanksMatchACount) {
  // A fixed seed gives the same sequence on every run, so a failure can be repeated. With 300
  // players on 40 possible scores, ties are plentiful.
  std::mt19937 random(7);
  std::vector<std::pair<std::string, std::int32_t>> imported;
  for (int i = 0; i < 300; ++i) {
    imported.emplace_back("imported" + std::to_string(i), static_cast<std::int32_t>(random() % 40));
  }
  // The largest 32-bit score and zero put the ends of the range into the tree.
  imported.emplace_back("top", 2147483647);
  imported.emplace_back("zero", 0);
  store_->Import(imported);
  std::vector<std::pair<std::int64_t, std::int32_t>> best;
  for (const auto& [userId, score] : imported) {
    // Import is not asked for uids, so each one is looked up. The list is the plain model that the
    // tree is compared with.
    best.emplace_back(store_->FindByUserId(userId)->uid, score);
  }
  for (int i = 0; i < 100; ++i) {
    // Bound by reference, so the max below updates the model just as the store should: a best of
    // 30 stays 30 after an upload of 12, and becomes 45 after one of 45.
    auto& [uid, score] = best[random() % best.size()];
    const std::int32_t point = static_cast<std::int32_t>(random() % 60);
    ASSERT_TRUE(store_->UploadBest(uid, point));
    score = std::max(score, point);
  }
  for (int i = 0; i < 40; ++i) {
    const auto& [uid, score] = best[random() % best.size()];
    const RankView view = store_->Ranking(uid, 10, 3);
    for (const RankedRow& row : view.my) {
      const auto above = std::count_if(best.begin(), best.end(),
                                       [&](const auto& other) { return other.second > row.point; });
      EXPECT_EQ(row.rank, above + 1) << row.point;
    }
    // The caller must appear exactly once, even in the middle of a group of equal scores.
    EXPECT_EQ(std::count_if(view.my.begin(), view.my.end(),
                            [&](const RankedRow& row) { return row.uid == uid; }),
              1);
  }
  EXPECT_EQ(store_->Ranking(0, 1, 0).top.at(0).point, 2147483647);
}

INSTANTIATE_TEST_SUITE_P(Stores, GameServiceTest,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                           // gtest appends this to the test name, so one backend can be picked
                           // with a filter such as *Sqlite.
                           return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

}  // namespace
}  // namespace marivex::service

namespace marivex::service {
namespace {

// Writes back to back leave the journal's copier no pause to reach its end in; the journal must
// still start afresh now and then instead of growing with every write (it grew to 700 MB here).
TEST(SqliteStore, KeepsItsJournalBoundedUnderASteadyStreamOfWrites) {
  test::TempFolder folder{"marivex-journal"};
  std::uintmax_t longest = 0;
  {
    // The inner block closes the store before its folder is removed.
    auto store = OpenSqlitePlayerStore(folder.path());
    std::mt19937 random(3);
    std::vector<std::pair<std::string, std::int32_t>> players;
    for (int i = 0; i < 200; ++i) players.emplace_back("p" + std::to_string(i), 5);
    // The uploads below address uids 1 to 200, so they rely on a fresh store numbering the
    // imported players from 1.
    store->Import(players);
    for (int i = 0; i < 30000; ++i) {
      // Ever higher scores, so that every upload moves a player in the tree.
      ASSERT_TRUE(store->UploadBest(1 + static_cast<std::int64_t>(random() % 200),
                                    i * 100 + static_cast<std::int32_t>(random() % 100)));
      if (i % 500 == 0) {
        std::error_code error;
        // On an error file_size returns the largest uintmax_t, so a journal that cannot be
        // measured fails the check below instead of passing as empty. Sampling every 500 writes
        // gives 60 measurements.
        longest =
            std::max(longest, std::filesystem::file_size(folder.path() / "service.db-wal", error));
      }
    }
  }
  // 300 shifted left by 20 bits is 300 MiB, or 314572800 bytes.
  EXPECT_LT(longest, std::uintmax_t{300} << 20);
}

// A write that fails for want of room (here a file size limit) reports the failure as an
// exception and keeps nothing of itself. SQLite has already rolled the transaction back by then,
// so the store's own ROLLBACK fails too; that second failure must not end the process while the
// first one unwinds, and the store serves on. This imports into a store whose files may not grow
// past 64 KiB, then, with room again, imports one player; it exits 0 when the first import
// failed with an exception and the second one worked.
[[noreturn]] void ImportWithoutRoom(const std::filesystem::path& folder) {
  auto store = OpenSqlitePlayerStore(folder);
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit tight{64 << 10, limit.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &tight);
  std::vector<std::pair<std::string, std::int32_t>> players;
  for (int i = 0; i < 20000; ++i) players.emplace_back("p" + std::to_string(i), i);
  bool failed = false;
  try {
    store->Import(players);
  } catch (const std::exception&) {
    failed = true;
  }
  ::setrlimit(RLIMIT_FSIZE, &limit);
  store->Import({{"later", 7}});
  const bool serves = store->FindByUserId("later").has_value() && !store->FindByUserId("p1");
  std::_Exit(failed && serves ? 0 : 2);
}

TEST(SqliteStore, AWriteThatFindsNoRoomFailsWithAnExceptionAndTheProcessGoesOn) {
  test::TempFolder folder{"marivex-full"};
  EXPECT_EXIT(ImportWithoutRoom(folder.path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace marivex::service
