/*
 * Drives the service client through its callbacks, first against a real service process, then
 * against a server that records the bytes it was sent, and last through session state with no
 * traffic. Calls only start a request; replies, retries and heartbeats arrive while the test runs
 * frames, so a test has to pump the loop before it looks at a result. Game time comes from those
 * frames, which lets the tests measure retry and heartbeat intervals. The player set in
 * PlayerManager decides the uid and secret that later calls are signed with.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "client_fixture.h"
#include "net/game_info_manager.h"
#include "net/net_engine_manager.h"
#include "support/service_process.h"
#include "support/temp_folder.h"

namespace marivex::net {
namespace {

// One answer to one call.
struct Answer {
  bool succeeded = false;
  bool failed = false;
  // The data of a success or the words of a failure, depending on which flag is set.
  std::string text;
  // The callback holds a pointer to this Answer, so the object must stay where it is until the
  // call has been answered. The same goes for Fail.
  Messager::Ok Ok() {
    return [this](const std::string& data) {
      succeeded = true;
      text = data;
    };
  }
  Messager::Fail Fail() {
    return [this](const std::string& data) {
      failed = true;
      text = data;
    };
  }
  bool Arrived() const { return succeeded || failed; }
};

// The client against a real marivex-service.
class ServiceClientTest : public ::testing::Test {
 protected:
  // The service and the client get separate subfolders, so the client's secret file and the
  // service's data never mix.
  ServiceClientTest()
      : service_({"--data", (data_.path() / "service").string()}),
        client_(std::make_unique<Client>(service_.BaseUrl(), data_.path() / "client")) {}

  // Starts the call and runs frames until one of its callbacks fires. On a timeout the expectation
  // fails and the Answer comes back with neither flag set, so callers check succeeded or failed
  // themselves.
  Answer Wait(const std::function<void(Answer&)>& call) {
    Answer answer;
    call(answer);
    EXPECT_TRUE(client_->RunUntil([&] { return answer.Arrived(); }));
    return answer;
  }

  // Registers a device and makes the new player the current one, so that later calls go out under
  // its uid. The returned record has no secret; that is read through players.Secret().
  PlayerInfo Register(const std::string& device, const std::string& nickname) {
    Messager& messager = client_->messager;
    const Answer answer =
        Wait([&](Answer& a) { messager.RoleRegistry(device, nickname, "0", a.Ok(), a.Fail()); });
    EXPECT_TRUE(answer.succeeded) << answer.text;
    EXPECT_TRUE(client_->players.AdoptPlayer(answer.text));
    return client_->players.SelfInfo();
  }

  // Asks as the current player, without the loading indicator. A reply that cannot be read gives
  // an empty list, so size checks in the tests fail instead of crashing.
  DataRankListWorld Ranking() {
    const Answer answer = Wait([&](Answer& a) {
      client_->messager.RankList(Config::RANK_POINT_TYPE_0, false, a.Ok(), a.Fail());
    });
    EXPECT_TRUE(answer.succeeded) << answer.text;
    return JsonParser::ToObject<DataRankListWorld>(answer.text).value_or(DataRankListWorld{});
  }

  // Returns false for a refusal without failing the test itself, so callers decide what the result
  // means.
  bool Upload(int point) {
    const Answer answer = Wait([&](Answer& a) {
      client_->messager.UploadRank(Config::RANK_POINT_TYPE_0, point, false, a.Ok(), a.Fail());
    });
    return answer.succeeded;
  }

  // A fresh launch of the game on the same data folder.
  void Relaunch() {
    // The reset is needed: the assignment alone would build the new client while the old one was
    // still alive on the same folder.
    client_.reset();
    client_ = std::make_unique<Client>(service_.BaseUrl(), data_.path() / "client");
  }

  // The declaration order matters: the folder must exist before the service is started in it, and
  // the client is destroyed before the service and the folder it uses.
  test::TempFolder data_;
  test::ServiceProcess service_;
  std::unique_ptr<Client> client_;
};

TEST_F(ServiceClientTest, RegistrationThenRankingThenAnUploadMovesTheRank) {
  test::LogCapture log;
  const PlayerInfo rival = Register("rival-device", "Rival");
  ASSERT_TRUE(Upload(500));
  // Drops the rival as the current player, so that the next registration does not go out under its
  // uid.
  client_->players.SetSelfInfo(PlayerInfo{});

  const PlayerInfo me = Register("my-device", "小球");
  EXPECT_NE(me.uid, rival.uid);
  EXPECT_EQ(me.nickname, "小球");
  EXPECT_FALSE(me.secret);  // kept apart from the record
  ASSERT_EQ(client_->players.Secret().size(), 64u);

  DataRankListWorld world = Ranking();
  ASSERT_EQ(world.top.size(), 1u);
  EXPECT_EQ(world.top[0].uid, rival.uid);
  EXPECT_TRUE(world.my.empty());  // not ranked before the first upload

  ASSERT_TRUE(Upload(100));
  world = Ranking();
  // With two ranked players the list holds both in rank order: the rival's 500 first, then this
  // player's 100. The upload of 900 below swaps them.
  ASSERT_EQ(world.my.size(), 2u);
  EXPECT_EQ(world.my[1].uid, me.uid);
  EXPECT_EQ(world.my[1].rank, 2);

  ASSERT_TRUE(Upload(900));
  world = Ranking();
  EXPECT_EQ(world.top[0].uid, me.uid);
  EXPECT_EQ(world.my[0].uid, me.uid);
  EXPECT_EQ(world.my[0].rank, 1);
  EXPECT_EQ(world.my[1].rank, 2);

  // The secret never reaches the log, and it is kept owner-only.
  EXPECT_FALSE(Logged(log, client_->players.Secret()));
  // Shows that a record with a secret really was logged, with the value masked; without this the
  // check above would also pass on an empty log.
  EXPECT_TRUE(Logged(log, "\"secret\":\"(hidden)\""));
  struct stat info {};
  ASSERT_EQ(stat(client_->players.SecretFile().c_str(), &info), 0);
  // The mask removes the file type bits, leaving the permissions alone to compare.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  ASSERT_EQ(stat((data_.path() / "client").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700);
  // Each successful reply reset the service clock to the service's time.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // The clock is cut to whole seconds and moves only with frames, so it can trail the system time
  // a little; 5000 ms leaves room for that.
  EXPECT_NEAR(static_cast<double>(client_->serviceClock.getCurrentDateTimeLong()),
              static_cast<double>(now), 5000.0);
}

TEST_F(ServiceClientTest, QuickLoginFindsAKnownDevice) {
  const PlayerInfo registered = Register("known-device", "Ann");
  ASSERT_TRUE(Upload(42));
  const std::string secret = client_->players.Secret();
  Relaunch();
  // Nobody is logged in after a launch, although the secret file is still in the client's folder.
  EXPECT_EQ(client_->players.SelfInfo().uid, 0);

  auto store = MakeMemoryStore();
  NetEngineManager engine(
      {client_->messager, client_->loop.timers(), *store, client_->loading, client_->warning},
      "known-device");
  // Both managers must be ready once the engine has been built, before any call is made.
  EXPECT_TRUE(client_->warning.initialised());
  EXPECT_TRUE(client_->loading.initialised());
  const Answer found = Wait(
      [&](Answer& a) { client_->messager.FindByUserId(engine.LookupKey(), a.Ok(), a.Fail()); });
  ASSERT_TRUE(found.succeeded) << found.text;
  ASSERT_TRUE(client_->players.AdoptPlayer(found.text));
  EXPECT_EQ(client_->players.SelfInfo().uid, registered.uid);
  // Signatures are checked against the secret belonging to the uid, so the relaunched client has
  // to end up with the same one as before.
  EXPECT_EQ(client_->players.Secret(), secret);
  EXPECT_EQ(Ranking().my.at(0).point, 42);

  // An unknown device reaches the failure path with the service's words; SelfInfo stays.
  const Answer missing =
      Wait([&](Answer& a) { client_->messager.FindByUserId("unknown-device", a.Ok(), a.Fail()); });
  EXPECT_TRUE(missing.failed);
  EXPECT_FALSE(missing.text.empty());
  EXPECT_EQ(client_->players.SelfInfo().uid, registered.uid);
}

// Sends an upload that names one player's uid but is signed with another player's secret. The
// service must check the signature against the secret of the uid named in the envelope and leave
// the score alone.
TEST_F(ServiceClientTest, AForgedUidIsRefused) {
  const PlayerInfo victim = Register("victim", "Victim");
  ASSERT_TRUE(Upload(10));
  client_->players.SetSelfInfo(PlayerInfo{});
  Register("attacker", "Mallory");
  // Claim the victim's uid while holding only the attacker's own secret.
  PlayerInfo forged = victim;
  forged.secret = std::nullopt;
  const std::string attackerSecret = client_->players.Secret();
  // Giving the record a secret makes the client sign with it, so the request is well formed apart
  // from whose secret was used.
  PlayerInfo claim = forged;
  claim.secret = attackerSecret;
  client_->players.SetSelfInfo(claim);
  // Makes sure the client took over the foreign uid; otherwise the upload would be an ordinary one
  // and the refusal would prove nothing.
  ASSERT_EQ(client_->players.SelfInfo().uid, victim.uid);
  const Answer answer = Wait([&](Answer& a) {
    client_->messager.UploadRank(Config::RANK_POINT_TYPE_0, 99999, false, a.Ok(), a.Fail());
  });
  EXPECT_TRUE(answer.failed);
  EXPECT_NE(answer.text.find("signature"), std::string::npos) << answer.text;
  // Goes back to no player first, so that the ranking is not itself requested under the foreign
  // uid. The score must still be 10, not 99999.
  client_->players.SetSelfInfo(PlayerInfo{});
  EXPECT_EQ(Ranking().top.at(0).point, 10);
}

TEST_F(ServiceClientTest, RefusedBodiesGetTheirCodeAndTheServiceGoesOn) {
  const Answer tooLong = Wait([&](Answer& a) {
    // A nickname of 40 characters is over what the service accepts.
    client_->messager.RoleRegistry("d", std::string(40, 'n'), "0", a.Ok(), a.Fail());
  });
  EXPECT_TRUE(tooLong.failed);
  // A refusal without a failure callback shows the service's words as a type-0 toast.
  std::vector<Warning> toasts;
  client_->warning.onWarning.Add([&](const Warning& w) { toasts.push_back(w); });
  client_->messager.FriendList(nullptr, nullptr);
  // With no callbacks there is no Answer to wait for, so the test waits until no call is in
  // flight.
  ASSERT_TRUE(client_->Settle());
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].type, WarningManager::WARNING_TYPE_0);
  EXPECT_NE(toasts[0].text.find("not served"), std::string::npos);
  // The same device as in the refused registration, which must therefore have left nothing behind
  // that blocks a second attempt.
  Register("d", "Ann");
  EXPECT_TRUE(Upload(3));
}

// ---- against a stand-in server, for the bytes on the wire and the failure paths

TEST(MessagerWire, SendsTheEnvelopeExactlyAndWithoutTheIndicator) {
  // Declared before the client, so it outlives it.
  CaptureServer server;
  test::TempFolder folder;
  Client client(server.BaseUrl(), folder.path());
  // A fixed time makes the envelope predictable byte for byte.
  client.messager.millisecondNow = [] { return std::int64_t{123}; };
  int indicatorChanges = 0;
  // Counts showing and hiding alike, so one call that uses the indicator gives two changes.
  client.loading.onLoadingShown.Add([&](bool) { ++indicatorChanges; });
  client.messager.RankList(1, false, nullptr, nullptr);
  client.messager.FriendList(nullptr, nullptr);
  ASSERT_TRUE(client.Settle());
  // Nothing is in flight after Settle, so the recorded lists can be read here without the server's
  // lock.
  ASSERT_EQ(server.bodies.size(), 2u);
  // Without a player the uid is 0 and the signature stays empty. The version ends in _en or _cn
  // according to the client's language flag.
  EXPECT_EQ(server.bodies[0],
            R"({"ver":"1.0.5_en","uid":0,"time":123,"sign":"","data":{"rankType":1}})");
  EXPECT_EQ(server.paths[0], "/rank/rankList");
  EXPECT_EQ(server.bodies[1], R"({"ver":"1.0.5_en","uid":0,"time":123,"sign":"","data":{}})");
  EXPECT_EQ(server.contentTypes[0], "application/octet-stream");
  EXPECT_EQ(server.accepts[0], "*/*");
  // Only the friend list showed the indicator, and its reply hid it.
  EXPECT_EQ(indicatorChanges, 2);
  EXPECT_FALSE(client.loading.NoHide());

  // The language is asked for through a callback when a message is built, so the change applies to
  // the next call without a new Messager.
  client.chinese = true;
  PlayerInfo player;
  player.uid = 77;
  player.secret = std::string(64, 'b');
  // Only the uid and secret are stored at this point. The name, face and data set afterwards reach
  // the service through the argument of UpdatePlayerInfo.
  client.players.SetSelfInfo(player);
  player.nickname = "Ann";
  player.face = "0";
  player.userData = PlayerData{1, 0, 0, 0, 0};
  client.messager.UpdatePlayerInfo(player, nullptr, nullptr);
  ASSERT_TRUE(client.Settle());
  // Builds the same envelope by hand and signs it with the same secret, so comparing the texts
  // checks the field order and the signature together. The player data travels as JSON text inside
  // a string field, not as a nested object.
  RequestGameMsg expected(
      Req_RoleUpdate{std::string("Ann"), std::string("0"), 0,
                     std::string(R"({"level":1,"money":0,"demond":0,"energy":0,"score":0})")},
      "1.0.5_cn", 77, 123);
  expected.Sign(std::string(64, 'b'));
  ASSERT_EQ(server.bodies.size(), 3u);
  EXPECT_EQ(server.bodies[2], expected.Text());
  EXPECT_EQ(expected.sign.size(), 64u);
}

TEST(MessagerWire, RetriesOnceThreeSecondsOfGameTimeAfterARefusedConnection) {
  test::TempFolder folder;
  // Nothing listens on this port, so each connection is refused at once instead of timing out.
  Client client("http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/",
                folder.path());
  test::LogCapture log;
  std::vector<std::string> unreachable;
  client.messager.onUnreachable.Add([&](const std::string& url) { unreachable.push_back(url); });
  Answer answer;
  client.messager.RankList(1, true, answer.Ok(), answer.Fail());

  // The log line marks the moment the first try failed and its retry was scheduled, which is where
  // the measured delay starts.
  ASSERT_TRUE(client.RunUntil([&] { return CountLines(log, "retry 1") == 1; }));
  const float failedAt = client.loop.clock().time;
  EXPECT_TRUE(client.loading.NoHide());  // the indicator stays up while the retry waits
  ASSERT_TRUE(client.RunUntil([&] { return CountLines(log, "GetNetGameMsg url : ") == 2; }));
  const float retriedAt = client.loop.clock().time;
  EXPECT_GE(retriedAt - failedAt, Messager::kRetryDelaySeconds - 0.001f);
  // The retry can only start on a frame, so it may come up to two frames late: with a delay of 3 s
  // the limit is about 3.033 s. The lower bound allows for float rounding.
  EXPECT_LE(retriedAt - failedAt, Messager::kRetryDelaySeconds + 2 * Client::kFrameSeconds);

  ASSERT_TRUE(client.RunUntil([&] { return !unreachable.empty(); }));
  // At 1/60 s each, 400 frames come to about 6.7 s of game time, more than twice the retry delay,
  // so a third try would have shown up by then.
  for (int i = 0; i < 400; ++i) client.Frame();  // no third try, no callback
  EXPECT_EQ(CountLines(log, "GetNetGameMsg url : "), 2);
  EXPECT_EQ(CountLines(log, "Error downloading: "), 2);
  EXPECT_EQ(CountLines(log, "retry "), 1);
  EXPECT_EQ(CountLines(log, "Time Used : "), 2);
  // A service that cannot be reached is reported through onUnreachable alone, once and with the
  // endpoint's path; the failure callback is kept for replies that did arrive.
  EXPECT_FALSE(answer.Arrived());
  EXPECT_FALSE(client.loading.NoHide());
  EXPECT_EQ(unreachable, std::vector<std::string>{"rank/rankList"});
  // Both tries sent the same bytes.
  std::vector<std::string> sent;
  // One such line is logged for each send, so two equal lines mean two equal requests.
  for (const std::string& line : log.infos) {
    if (line.rfind("GetNetGameMsg url : ", 0) == 0) sent.push_back(line);
  }
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], sent[1]);
}

// Unlike the ranking call above, a registration is given up after the first refused connection and
// reported as unreachable straight away.
TEST(MessagerWire, ARegistrationIsNotSentTwice) {
  test::TempFolder folder;
  Client client("http://127.0.0.1:" + std::to_string(test::ClosedLoopbackPort()) + "/",
                folder.path());
  test::LogCapture log;
  bool unreachable = false;
  client.messager.onUnreachable.Add([&](const std::string&) { unreachable = true; });
  client.messager.RoleRegistry("d", "Ann", "0", nullptr, nullptr);
  ASSERT_TRUE(client.RunUntil([&] { return unreachable; }));
  // 300 frames are about 5 s of game time, past the 3 s after which a retry would have been sent.
  for (int i = 0; i < 300; ++i) client.Frame();
  EXPECT_EQ(CountLines(log, "GetNetGameMsg url : "), 1);
  EXPECT_EQ(CountLines(log, "retry "), 0);
}

TEST(MessagerWire, RepliesThatAreNoEnvelopeTakeTheFailurePath) {
  CaptureServer server;
  test::TempFolder folder;
  Client client(server.BaseUrl(), folder.path());
  std::vector<Warning> toasts;
  client.warning.onWarning.Add([&](const Warning& w) { toasts.push_back(w); });
  struct Case {
    const char* reply;
    // Missing data still counts as a success when the code is 0, but a missing code, or data that
    // is an array, makes the whole reply unreadable.
    bool success;
  };
  const Case cases[] = {
      {R"({"code":0,"time":5,"data":{"inTime":["a"]}})", true},
      {R"({"code":0,"time":5})", true},
      {R"({"time":5,"data":{}})", false},  // no code
      {R"({"code":0,"data":[1]})", false},
      {"<html>oops</html>", false},
      {R"({"code":7,"desc":"busy"})", false},
  };
  for (const Case& c : cases) {
    // The previous call has been answered by now, so the server is idle while its reply text is
    // changed.
    server.reply = c.reply;
    test::LogCapture log;
    Answer answer;
    client.messager.MailList(answer.Ok(), answer.Fail());
    ASSERT_TRUE(client.RunUntil([&] { return answer.Arrived(); })) << c.reply;
    EXPECT_EQ(answer.succeeded, c.success) << c.reply;
    // The "busy" reply is left out because it is a valid envelope with a refusal code; only
    // unreadable replies get the fixed text and the two log lines.
    if (!c.success && std::string(c.reply).find("busy") == std::string::npos) {
      EXPECT_EQ(answer.text, "the service's reply could not be read");
      EXPECT_EQ(CountLines(log, "Json To Object Err: "), 2);
    }
  }
  server.reply = R"({"code":7,"desc":"busy"})";
  client.messager.MailList(nullptr, nullptr);
  ASSERT_TRUE(client.Settle());
  // Exactly one toast also shows that the failed calls in the loop raised none, since those had a
  // failure callback.
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "busy");
  // A successful reply with "time" 0 sets the service clock to the epoch.
  server.reply = R"({"code":0,"time":0})";
  // Starts from a late time so that the reset to 0 is visible. The limit of 1000 ms leaves room
  // for the frames run after the reply.
  client.serviceClock.initDefaultDateTime(1700000000000);
  client.messager.MailList(nullptr, nullptr);
  ASSERT_TRUE(client.Settle());
  EXPECT_LT(client.serviceClock.getCurrentDateTimeLong(), 1000);
}

TEST(MessagerWire, HeartbeatsEveryThreeSecondsAndShowsTheFirstMessage) {
  CaptureServer server;
  // Only "hello", the first inTime entry, may become a toast; "later" and the world list must not.
  server.reply = R"({"code":0,"time":5,"data":{"inTime":["hello","later"],"world":["w"]}})";
  test::TempFolder folder;
  Client client(server.BaseUrl(), folder.path());
  auto store = MakeMemoryStore();
  NetEngineManager engine(
      {client.messager, client.loop.timers(), *store, client.loading, client.warning}, "device");
  std::vector<Warning> toasts;
  client.warning.onWarning.Add([&](const Warning& w) { toasts.push_back(w); });
  // Another call's indicator is hidden by the first heartbeat that completes.
  client.loading.ShowLoading();
  engine.startHeart();
  // Stopping at 7 s falls between the beat at 6 s and the next one at 9 s, so a frame more or less
  // does not change the count.
  ASSERT_TRUE(client.RunUntil([&] { return client.loop.clock().time >= 7.0f; }));
  ASSERT_TRUE(client.Settle());
  EXPECT_EQ(server.Received(), 3u);  // at 0, 3 and 6 s
  for (const std::string& path : server.paths) EXPECT_EQ(path, "/msg/heartbeat");
  // One toast per beat: the same message is shown again each time and not suppressed as a
  // duplicate.
  ASSERT_EQ(toasts.size(), 3u);
  EXPECT_EQ(toasts[0].type, WarningManager::WARNING_TYPE_1);
  EXPECT_EQ(toasts[0].text, "hello");
  EXPECT_FALSE(client.loading.NoHide());
}

// ---- session state without the network

TEST(SessionState, AccountKeysAndSavedImei) {
  FrameLoop loop;
  http::Client http;
  PlayerManager players;
  LoadingManager loading;
  WarningManager warning;
  DateTimeUtils clock;
  // The address is never contacted, because no test step here makes a call; the Messager is only
  // needed to build the engine.
  Messager messager({loop, http, players, loading, warning, clock}, "http://127.0.0.1:1/",
                    [] { return false; });
  auto store = MakeMemoryStore();
  NetEngineManager engine({messager, loop.timers(), *store, loading, warning}, "dev-id");
  EXPECT_EQ(players.SelfInfo().uid, 0);
  EXPECT_EQ(engine.getImei(), "dev-id");
  EXPECT_EQ(engine.getImei(), "dev-id");
  // The suffix changes the key used to look a player up but not the key used to register one.
  engine.testAccount = "_t1";
  EXPECT_EQ(engine.LookupKey(), "dev-id_t1");
  EXPECT_EQ(engine.RegistrationKey(), "dev-id");
  // A saved value takes precedence over the device id the engine was built with.
  engine.saveImei("saved");
  EXPECT_EQ(engine.getImei(), "saved");
  EXPECT_EQ(NetEngineManager::instance(), &engine);
  EXPECT_EQ(Messager::Instance(), &messager);

  players.InitNewPlayerData();
  ASSERT_TRUE(players.SelfInfo().userData);
  EXPECT_EQ(players.SelfInfo().userData->level, 1);
  // A record without a uid, or no record at all, does not replace the player.
  EXPECT_FALSE(players.AdoptPlayer(""));
  EXPECT_FALSE(players.AdoptPlayer(R"({"uid":0,"nickname":"x"})"));
  EXPECT_TRUE(players.AdoptPlayer(R"({"uid":4,"nickname":"x"})"));
  EXPECT_EQ(players.SelfInfo().uid, 4);
}

TEST(SessionState, WarningMeasuresAndIndicatorFlag) {
  // The longest line, ten characters, sets the width, and the number of lines sets the height.
  const Warning warning = WarningManager::Measure(0, "0123456789\nab\nc");
  EXPECT_EQ(warning.lines, 3);
  EXPECT_EQ(warning.backgroundWidth, 360.0f);
  EXPECT_EQ(warning.backgroundHeight, 150.0f);
  // These four characters take 12 bytes in UTF-8 yet measure narrower than the ten digits above,
  // so the width goes by characters and not bytes.
  EXPECT_EQ(WarningManager::Measure(1, "小球小球").backgroundWidth, 180.0f);
  LoadingManager loading;
  loading.HideLoading();
  EXPECT_FALSE(loading.NoHide());
  // The indicator is a flag and not a counter: two shows are undone by one hide, and a hide with
  // nothing shown has no effect.
  loading.ShowLoading();
  loading.ShowLoading();
  loading.HideLoading();
  EXPECT_FALSE(loading.NoHide());
}

TEST(SessionState, ActivitiesAreNormalisedAndLookedUpLastFirst) {
  DateTimeUtils clock;
  clock.initDefaultDateTime(1000000000000);
  GameInfoManager info(clock);
  EXPECT_FALSE(info.getActivityInfo(1));
  // Each entry closes 90000 s after the clock's time and has an opening time that cannot be
  // parsed; only the id, point and subtype vary.
  auto activity = [](int id, int point, const char* subType) {
    DataActivity a;
    a.activityId = id;
    a.point = point;
    a.subType = subType;
    a.closeTime = std::to_string(1000000000000 + 90000 * 1000LL);
    a.openTime = "not a time";
    return a;
  };
  // A point of -1 is replaced by a default chosen by subtype, 1 for "level" and 0 for "res_count".
  // A given point such as 5 is kept, and "puzzle_default" stays at -1.
  info.DataActivityList({activity(1, -1, "level"), activity(2, -1, "res_count"),
                         activity(3, 5, "level"), activity(4, -1, "puzzle_default"),
                         activity(1, -1, "kill_monster")});
  const auto& list = *info.DataActivityList();
  EXPECT_EQ(list[0].point, 1);
  EXPECT_EQ(list[1].point, 0);
  EXPECT_EQ(list[2].point, 5);
  EXPECT_EQ(list[3].point, -1);
  // Id 1 occurs twice, and the later entry wins.
  EXPECT_EQ(info.getActivityInfo(1)->subType, "kill_monster");
  EXPECT_EQ(info.getAcitivtyEndTime(2), "1天1小时");
  EXPECT_EQ(info.getAcitivtyBeginTime(2), "");
  EXPECT_EQ(info.getAcitivtyEndTime(9), "");
  // The closing time lies ahead, and an opening time that cannot be read does not make the
  // activity count as closed.
  EXPECT_TRUE(info.IsActivityOpen(2));
}

}  // namespace
}  // namespace marivex::net

namespace marivex::net {
namespace {

TEST(SessionState, TheSecretIsKeptOwnerOnlyAndFoundAgainForTheSameUid) {
  test::TempFolder folder;
  const std::string secret(64, 'd');
  {
    // Lives in its own block so that it is gone before the second manager is built; the secret
    // found there can then only come from the folder.
    PlayerManager players(folder / "data");
    PlayerInfo info;
    info.uid = 9;
    info.secret = secret;
    players.SetSelfInfo(info);
    EXPECT_FALSE(players.SelfInfo().secret);
    EXPECT_EQ(players.Secret(), secret);
  }
  PlayerManager later(folder / "data");
  PlayerInfo same;
  same.uid = 9;
  // The record carries just the uid, and the stored secret is found by it.
  later.SetSelfInfo(same);
  EXPECT_EQ(later.Secret(), secret);
  PlayerInfo other;
  other.uid = 10;
  later.SetSelfInfo(other);
  // A secret belongs to one uid, so changing to another player must not leave the old one in use
  // for signing.
  EXPECT_EQ(later.Secret(), "");
  // A text that is no secret is not taken.
  other.secret = "not-hex";
  later.SetSelfInfo(other);
  EXPECT_EQ(later.Secret(), "");
}

}  // namespace
}  // namespace marivex::net
