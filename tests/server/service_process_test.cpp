#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <barrier>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "net/envelope.h"
#include "server/game_service.h"
#include "support/service_calls.h"
#include "support/service_process.h"
#include "support/temp_folder.h"
#include "support/throwaway_postgres.h"

namespace marivex::service {
namespace {

using net::JsonParser;
using test::ServiceProcess;

using test::Body;
using test::Post;
using test::Register;

TEST(ServiceProcess, RefusesBadBodiesAndKeepsServing) {
  test::TempFolder data;
  ServiceProcess service({"--data", data.path().string()});
  ASSERT_GT(service.Port(), 0);
  // 200 * 1024 is 204800 bytes. The body is not JSON either, so kTooLarge here also shows that
  // size is judged ahead of content.
  EXPECT_EQ(Post(service, "rank/rankList", std::string(200 * 1024, 'x')).code, kTooLarge);
  EXPECT_EQ(Post(service, "rank/rankList", "{\"ver\":").code, kMalformed);
  EXPECT_EQ(Post(service, "rank/rankList", "\x01\x02\xff").code, kMalformed);
  // The body is well formed, so the refusal can come only from the path.
  EXPECT_EQ(Post(service, "friend/list", Body(net::Req{})).code, kNotServed);
  {
    httplib::Client client("127.0.0.1", service.Port());
    const auto result = client.Get("/rank/rankList");
    ASSERT_TRUE(result);
    const auto resp = net::Resp::Parse(result->body);
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->code, kNotServed);
  }
  // A connection dropped halfway through a body.
  {
    httplib::Client client("127.0.0.1", service.Port());
    // The header promises 1000 bytes while the body holds 17. The one-second read timeout bounds
    // the client's wait for a reply, and the result is ignored because only the service's survival
    // matters.
    httplib::Headers headers = {{"Content-Length", "1000"}};
    client.set_read_timeout(1, 0);
    client.Post("/rank/rankList", headers, "{\"ver\":\"1.0.5_en\"", "application/json");
  }
  // An ordinary request after all the bad ones proves that the process is still serving.
  EXPECT_EQ(Post(service, "rank/rankList", Body(net::Req_RankList{1})).code, kOk);
  EXPECT_EQ(service.Stop(SIGTERM), 0);
  // Stop has to come first: it reaps the child, which lets RemainingOutput join the reader thread
  // and return the complete log. Read earlier, the text could lack its last lines.
  const std::string log = service.RemainingOutput();
  EXPECT_NE(log.find("POST /rank/rankList uid=0 code=1002"), std::string::npos) << log;
  EXPECT_NE(log.find("stopped"), std::string::npos) << log;
}

// A crowd arriving at once is queued by the kernel and served, not dropped at the door.
TEST(ServiceProcess, AnswersAHundredClientsConnectingAtOnce) {
  test::TempFolder data;
  ServiceProcess service({"--data", data.path().string(), "--quiet"});
  ASSERT_GT(service.Port(), 0);
  constexpr int kClients = 100;
  // The count must equal the number of threads, or arrive_and_wait would never release them.
  std::barrier start(kClients);
  // Each thread writes its own element, so no lock is needed, and the joins come before the
  // reading. A client that gets no reply leaves -1, which counts as a failure.
  std::vector<int> codes(kClients, -1);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      httplib::Client client("127.0.0.1", service.Port());
      const std::string body =
          Body(net::Req_RoleRegistry{"crowd-" + std::to_string(i), "Ann", "0"});
      // The body is built before the wait, so that after the release the threads do nothing but
      // connect and post.
      start.arrive_and_wait();
      const auto result = client.Post("/role/registry", body, "application/octet-stream");
      const auto resp = result ? net::Resp::Parse(result->body) : std::nullopt;
      codes[i] = resp ? resp->code : -1;
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), kOk), kClients);
}

TEST(ServiceProcess, MakesAnOwnerOnlyKeyAndKeepsItAcrossStarts) {
  test::TempFolder data;
  std::string firstSecret;
  {
    ServiceProcess service({"--data", data.path().string()});
    // The inner block ends here, and the destructor kills the first process before the second one
    // opens the same folder.
    firstSecret = Register(service, "device-1").secret.value_or("");
  }
  struct stat info {};
  ASSERT_EQ(stat((data.path() / "service.key").c_str(), &info), 0);
  // The mask drops the file type bits from st_mode; 0600 leaves reading and writing to the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600);
  ServiceProcess again({"--data", data.path().string()});
  EXPECT_EQ(Register(again, "device-1").secret, firstSecret);
}

TEST(ServiceProcess, RefusesAKeyFileThatIsNoKey) {
  test::TempFolder data;
  // The stream is a temporary, closed at the end of this statement, so the content is on disk
  // before the service starts.
  std::ofstream(data.path() / "bad.key") << "secret";
  ServiceProcess service(
      {"--data", data.path().string(), "--key-file", (data.path() / "bad.key").string()});
  // The port stays 0 when the output ends without a "listening on" line.
  EXPECT_EQ(service.Port(), 0);
  // Status 1 means that the service gave up by itself; death by the signal would come back as
  // -SIGTERM.
  EXPECT_EQ(service.Stop(SIGTERM), 1);
}

// The length of the leading list is the operator's choice; the rows round the caller stay.
TEST(ServiceProcess, TopRowsSetsTheLengthOfTheLeadingList) {
  for (const int rows : {2, 50}) {
    test::TempFolder data;
    std::vector<std::string> arguments = {"--data", data.path().string(), "--quiet"};
    if (rows != 50) arguments.insert(arguments.end(), {"--top-rows", std::to_string(rows)});
    ServiceProcess service(arguments);
    ASSERT_GT(service.Port(), 0);
    net::PlayerInfo last;
    for (int i = 0; i < 4; ++i) {
      last = Register(service, "device-" + std::to_string(i));
      ASSERT_EQ(Post(service, "rank/uploadRank",
                     Body(net::Req_UploadRank{1, 100 * (i + 1)}, last.uid, *last.secret))
                    .code,
                kOk);
    }
    const net::Resp ranking =
        Post(service, "rank/rankList", Body(net::Req_RankList{1}, last.uid, *last.secret));
    const auto world = JsonParser::ToObject<net::DataRankListWorld>(ranking.DataText());
    ASSERT_TRUE(world);
    EXPECT_EQ(world->top.size(), static_cast<std::size_t>(std::min(rows, 4))) << rows;
    ASSERT_FALSE(world->my.empty());
    EXPECT_EQ(world->top.front().point, 400);
  }
  test::TempFolder data;
  ServiceProcess refused({"--data", data.path().string(), "--top-rows", "0"});
  EXPECT_EQ(refused.Port(), 0);
  EXPECT_NE(refused.Stop(SIGTERM), 0);
}

// Every acknowledged write is there after the process is killed without warning.
void ExpectWritesSurviveKill(const std::vector<std::string>& arguments) {
  // Declared outside the block because the uid and secret must outlast the first process to sign
  // the request to the second.
  net::PlayerInfo player;
  {
    ServiceProcess service(arguments);
    ASSERT_GT(service.Port(), 0);
    player = Register(service, "survivor");
    ASSERT_EQ(Post(service, "rank/uploadRank",
                   Body(net::Req_UploadRank{1, 4321}, player.uid, *player.secret))
                  .code,
              kOk);
    // Stop returns once the child is reaped, so the two processes never overlap. SIGKILL cannot be
    // caught, which leaves the service no chance to flush anything late.
    EXPECT_EQ(service.Stop(SIGKILL), -SIGKILL);
  }
  ServiceProcess restarted(arguments);
  const net::Resp ranking =
      Post(restarted, "rank/rankList", Body(net::Req_RankList{1}, player.uid, *player.secret));
  ASSERT_EQ(ranking.code, kOk);
  const auto world = JsonParser::ToObject<net::DataRankListWorld>(ranking.DataText());
  ASSERT_TRUE(world);
  ASSERT_EQ(world->my.size(), 1u);
  EXPECT_EQ(world->my[0].point, 4321);
  EXPECT_EQ(world->my[0].rank, 1);
}

TEST(ServiceProcess, SqliteWritesSurviveKill) {
  test::TempFolder data;
  ExpectWritesSurviveKill({"--data", data.path().string()});
}

TEST(ServiceProcess, PostgresWritesSurviveKill) {
  test::ThrowawayPostgres postgres;
  ASSERT_TRUE(postgres.Running());
  test::TempFolder data;
  // Only the service is killed. The database server keeps running, so its fsync=off setting has no
  // bearing on the result.
  ExpectWritesSurviveKill(
      {"--data", data.path().string(), "--postgres", postgres.Database("killed")});
}

// Instances on one database with one key serve the same players: nothing lives in an instance.
TEST(ServiceProcess, PostgresInstancesShareTheirState) {
  test::ThrowawayPostgres postgres;
  ASSERT_TRUE(postgres.Running());
  test::TempFolder data;
  std::ofstream(data.path() / "shared.key") << std::string(64, 'c') << "\n";
  const std::string conninfo = postgres.Database("shared");
  const std::vector<std::string> arguments = {"--data",     data.path().string(),
                                              "--postgres", conninfo,
                                              "--key-file", (data.path() / "shared.key").string()};
  ServiceProcess first(arguments);
  ServiceProcess second(arguments);
  // Registration goes to one instance and the signed upload to the other, which therefore has to
  // accept a secret it did not hand out.
  const net::PlayerInfo player = Register(first, "roaming");
  ASSERT_EQ(
      Post(second, "rank/uploadRank", Body(net::Req_UploadRank{1, 77}, player.uid, *player.secret))
          .code,
      kOk);
  const auto found = JsonParser::ToObject<net::PlayerInfo>(
      Post(second, "role/findByUserId", Body(net::Req_FindByUserId{"roaming"})).DataText());
  ASSERT_TRUE(found);
  EXPECT_EQ(found->uid, player.uid);
  EXPECT_EQ(found->secret, player.secret);
  // The ranking is read from the first instance although the score went in through the second, so
  // a ranking cached per process would fail here.
  const auto world = JsonParser::ToObject<net::DataRankListWorld>(
      Post(first, "rank/rankList", Body(net::Req_RankList{1})).DataText());
  ASSERT_TRUE(world);
  ASSERT_EQ(world->top.size(), 1u);
  EXPECT_EQ(world->top[0].point, 77);
}

}  // namespace
}  // namespace marivex::service
