// Registration in the real game window by script: the nickname is typed the keyboard's way
// (SDL's text events), and the service comes to hold it.

#include <memory>
#include <string>

#include "net/json_parser.h"
#include "net/records.h"
#include "platform/storage/key_value_store.h"
#include "support/service_calls.h"
#include "support/service_process.h"
#include "support/temp_folder.h"
#include "window/game_process.h"

namespace marivex {
namespace {

// Places at 540 × 960 pixels: the home face's ranking button, and the registration popup's
// nickname field, agreement toggle and accept button.
constexpr const char* kRankButton = "56 338";
constexpr const char* kNameField = "270 383";
constexpr const char* kToggle = "188 515";
constexpr const char* kAccept = "270 660";

class RegistrationWindow : public GameProcess {};

TEST_F(RegistrationWindow, ANameTypedInTheWindowRegistersAndTheRankingHoldsIt) {
  test::TempFolder serviceData("registration-window-service");
  test::ServiceProcess service({"--data", serviceData.path().string(), "--quiet"});
  ASSERT_GT(service.Port(), 0);
  fs::create_directories(DataDir());
  OpenSqliteStore(DataDir())->SetString("IsGuide", "False");
  const std::string name = "小球 Rollo";
  const fs::path script =
      WriteScript(std::string("wait 3\n") + "tap " + kRankButton + "\nwait 4\n" + "tap " +
                  kNameField + "\ntype " + name + "\nwait 0.5\n" + "tap " + kToggle +
                  "\nwait 0.5\n" + "tap " + kAccept + "\nwait 4\nquit\n");
  const Outcome outcome = Run("--seed 1 --fixed-dt 0.05 --service-url " + service.BaseUrl() +
                                  " --script " + script.string(),
                              HaveXvfb() ? Display::Xvfb : Display::Offscreen);
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  const net::PlayerInfo reader = test::Register(service, "reader", "Reader");
  const net::Resp resp =
      test::Post(service, "rank/rankList",
                 test::Body(net::Req_RankList{1}, reader.uid, reader.secret.value_or("")));
  ASSERT_EQ(resp.code, 0);
  const auto ranking = net::JsonParser::ToObject<net::DataRankListWorld>(resp.DataText());
  ASSERT_TRUE(ranking);
  bool held = false;
  for (const net::DataRank& row : ranking->top) held = held || row.nickname == name;
  EXPECT_TRUE(held) << resp.DataText() << "\n" << outcome.err;
}

}  // namespace
}  // namespace marivex
