// The online game played in the real game window by script, against a real marivex-service on
// 127.0.0.1 on a free port: the ranking and the rank on game over are checked in the pictures,
// the rank itself against what the service holds when asked as another device would, and
// against the replies the game logged.
//
// Every run uses seed 1 and 0.05 s frames: a ball nobody steers dies within 4 s of the tap to
// start, with 3 points. The service's replies come in wall time, so the pictures of a screen that
// waits for one are taken as a series and the first that shows the answer is read. The ranking's
// rows are 83.5 pixels apart from y = 217 at 540 × 960.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/service_calls.h"
#include "support/service_process.h"
#include "window/scripted_game.h"

namespace marivex {
namespace {

constexpr const char* kStart = "270 700";          // the home face's tap area
constexpr const char* kRankingButton = "56 338";   // the home face's ranking button
constexpr const char* kRankingBack = "65 72";      // the ranking's back button
constexpr const char* kNicknameField = "270 383";  // the registration popup's input field
constexpr const char* kAgreement = "188 515";      // its privacy-policy toggle
constexpr const char* kAccept = "270 660";         // its OK button
constexpr int kSeedOneScore = 3;                   // the points of seed 1's first death
// Pictures 0.25 s apart: of a screen waiting for the service (the frames run faster than the
// wall clock, so this leaves the reply about a second of wall time), and of game over.
constexpr int kAnswerPictures = 20;
constexpr int kOverPictures = 24;

constexpr int kFirstRowTop = 217;
constexpr double kRowPitch = 83.5;

// --- what the pictures show

bool RankingBackdrop(const Rgb& c) {
  return c.r == 234 && c.g == 241 && c.b == 251;
}
bool RowHighlight(const Rgb& c) {
  return c.r == 255 && c.g == 235 && c.b == 127;
}
bool Ink(const Rgb& c) {  // the dark blue of texts on the light screens
  return c.r < 90 && c.g < 100 && c.b < 130 && c.b > c.r;
}

// The ranking screen: its pale backdrop above the list and beside the rows.
bool RankingScreen(const Png& shot) {
  return shot.Count(0, 130, 540, 140, RankingBackdrop) == 540 * 10 &&
         shot.Count(0, 200, 20, 960, RankingBackdrop) > 600;
}

// The places in the list (0 for the first row) of the highlighted rows that start on screen
// before the "My Rank" separator, read down the column left of the rank numbers.
std::vector<int> HighlightedRows(const Png& shot) {
  std::vector<int> rows;
  for (int y = kFirstRowTop - 4; y < shot.height; ++y) {
    if (!RowHighlight(shot.At(40, y)) || RowHighlight(shot.At(40, y - 1))) continue;
    const int place = static_cast<int>(std::lround((y - kFirstRowTop) / kRowPitch));
    // Past the separator the rows stand off the first ones' pitch.
    if (std::abs(y - kFirstRowTop - place * kRowPitch) > 3) break;
    rows.push_back(place);
  }
  return rows;
}

// Rows of the list drawn at all (white or highlighted), read in the first row's place.
bool AnyRow(const Png& shot) {
  return !RankingBackdrop(shot.At(40, kFirstRowTop + 30));
}

// The screen's words on a dark card at the foot of the empty list.
bool TipCard(const Png& shot) {
  const auto card = [](const Rgb& c) {
    return c.r < 70 && c.g < 80 && c.b < 110 && c.b > c.r + 15;
  };
  const auto letters = [](const Rgb& c) { return c.r > 230 && c.g > 230 && c.b > 230; };
  return !AnyRow(shot) && shot.Count(40, 760, 500, 890, card) > 40000 &&
         shot.Count(40, 760, 500, 890, letters) > 1500;
}

// The registration popup: its white card over the dimmed screen.
bool RegistrationPopup(const Png& shot) {
  const auto dimmed = [](const Rgb& c) { return c.r < 120 && c.g < 130 && c.b < 140; };
  const auto white = [](const Rgb& c) { return c.r > 240 && c.b > 245; };
  return shot.Count(0, 760, 540, 960, dimmed) > 540 * 200 * 9 / 10 &&
         shot.Count(60, 250, 480, 700, white) > 150000;
}
// The dark letters of a typed nickname at the start of the field (its placeholder is grey).
int TypedLetters(const Png& shot) {
  return shot.Count(90, 365, 300, 405, Ink);
}

// Game over's band between the score card and the revive button, where the rank lines stand:
// the number of its pixels that pass `test`.
template <typename Test>
int InRankBand(const Png& shot, Test test) {
  return shot.Count(20, 465, 520, 610, test);
}
// The white "World rank" line (and the pill's white words).
bool RankLine(const Png& shot) {
  return GameOverCard(shot) &&
         InRankBand(shot, [](const Rgb& c) { return c.r > 180 && c.g > 180 && c.b > 180; }) > 600;
}
// The blue pill with the points that climb a rank (none at the top).
bool ClimbPill(const Png& shot) {
  return GameOverCard(shot) && InRankBand(shot, Navy) > 5000;
}
// The gold count of places moved beside the rank, shown only when the rank has moved.
bool PlacesMoved(const Png& shot) {
  return InRankBand(shot, [](const Rgb& c) { return c.r > 150 && c.g > 110 && c.b < 60; }) > 30;
}

// --- the service, asked as another device would

std::optional<net::PlayerInfo> FindPlayer(const test::ServiceProcess& service,
                                          const std::string& deviceId) {
  const net::Resp resp =
      test::Post(service, "role/findByUserId", test::Body(net::Req_FindByUserId{deviceId}));
  if (resp.code != 0) return std::nullopt;
  return net::JsonParser::ToObject<net::PlayerInfo>(resp.DataText());
}

// The player's row in the ranking the service answers it with.
std::optional<net::DataRank> ServiceRow(const test::ServiceProcess& service,
                                        const net::PlayerInfo& player) {
  const net::Resp resp =
      test::Post(service, "rank/rankList",
                 test::Body(net::Req_RankList{1}, player.uid, player.secret.value_or("")));
  const auto list = net::JsonParser::ToObject<net::DataRankListWorld>(resp.DataText());
  if (!list) return std::nullopt;
  for (const net::DataRank& row : list->my)
    if (row.uid == player.uid) return row;
  return std::nullopt;
}

// --- what the game logged

// The replies the game logged for calls to `path`, in order: each call's "GetNetGameMsg url : "
// line, then its "NetworkFunc --- " reply.
std::vector<std::string> LoggedReplies(const std::string& out, const std::string& path) {
  std::vector<std::string> replies;
  std::istringstream lines(out);
  bool wanted = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("GetNetGameMsg url : ", 0) == 0) {
      wanted = line.size() >= path.size() &&
               line.compare(line.size() - path.size(), path.size(), path) == 0;
    } else if (wanted && line.rfind("NetworkFunc --- ", 0) == 0) {
      replies.push_back(line.substr(std::string("NetworkFunc --- ").size()));
      wanted = false;
    }
  }
  return replies;
}

// The rank of `uid` in the rows round the player of a logged ranking reply.
std::optional<int> LoggedRank(const std::string& reply, std::int64_t uid) {
  const auto resp = net::Resp::Parse(reply);
  if (!resp) return std::nullopt;
  const auto list = net::JsonParser::ToObject<net::DataRankListWorld>(resp->DataText());
  if (!list) return std::nullopt;
  for (const net::DataRank& row : list->my)
    if (row.uid == uid) return row.rank;
  return std::nullopt;
}

// --- the scripted game against the service

class OnlineEndToEnd : public ScriptedGame {
 protected:
  void SetUp() override {
    ScriptedGame::SetUp();
    service_ = std::make_unique<test::ServiceProcess>(
        std::vector<std::string>{"--data", File("service").string()});
    ASSERT_GT(service_->Port(), 0) << "marivex-service did not start";
    StoreTutorialDone(DataDir());
  }
  // The service goes before the folder that holds its database.
  void TearDown() override {
    service_.reset();
    ScriptedGame::TearDown();
  }

  // Three players ahead of anyone who has not played: 900, 500 and 2 points.
  void RankOthers() {
    test::RankedPlayer(*service_, "device-bertha", "Bertha", 900);
    test::RankedPlayer(*service_, "device-cyril", "Cyril", 500);
    test::RankedPlayer(*service_, "device-dora", "Dora", 2);
  }

  // The device the game runs as, kept in the data folder as the game itself keeps it.
  void UseDevice(const std::string& deviceId) const {
    fs::create_directories(DataDir());
    std::ofstream(DataDir() / "device_id") << deviceId << "\n";
  }
  std::string Device() const {
    std::string id;
    std::ifstream(DataDir() / "device_id") >> id;
    return id;
  }

  static std::string LastOver() { return "over" + std::to_string(kOverPictures - 1); }

  Outcome PlayOnline() { return Play("--service-url " + service_->BaseUrl()); }

  // A run started from the home face, to the pictures of its game over.
  ScriptedGame& PlayARun() { return Tap(kStart).Wait(4).Series("over", kOverPictures, 0.25f); }

  std::unique_ptr<test::ServiceProcess> service_;
};

// A device the service knows is signed in by its lookup: its ranking highlights its row in second
// place, and after a run below its best the game over shows the same rank, unmoved, which is the
// rank the service holds.
TEST_F(OnlineEndToEnd, AKnownPlayerSeesTheRankingPlaysAndSeesTheRankTheServiceHolds) {
  RankOthers();
  const std::string device = "6b0e3c2a-51f4-4d8e-9a27-c1d3e5f70812";
  const net::PlayerInfo ann = test::RankedPlayer(*service_, device, "Ann", 600);
  UseDevice(device);
  Wait(2).Tap(kRankingButton).Series("ranking", kAnswerPictures, 0.25f).Tap(kRankingBack).Wait(1);
  PlayARun();
  const Outcome outcome = PlayOnline();
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  const std::optional<int> ranking = First("ranking", kAnswerPictures, AnyRow);
  ASSERT_TRUE(ranking) << "the ranking never showed its rows";
  const Png list = Picture("ranking" + std::to_string(*ranking));
  EXPECT_TRUE(RankingScreen(list));
  EXPECT_EQ(HighlightedRows(list), std::vector<int>{1}) << "Ann's row is the second";

  const std::optional<int> over = First("over", kOverPictures, RankLine);
  ASSERT_TRUE(over) << "game over never showed the rank";
  EXPECT_TRUE(ClimbPill(Picture(LastOver()))) << "Bertha is ahead";
  EXPECT_FALSE(PlacesMoved(Picture(LastOver())));

  const std::optional<net::DataRank> held = ServiceRow(*service_, ann);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->rank, 2);
  EXPECT_EQ(held->point, 600) << "a lower score leaves the best as it was";
  const std::vector<std::string> lookups = LoggedReplies(outcome.err, "/role/findByUserId");
  ASSERT_FALSE(lookups.empty()) << "the device was never looked up";
  const auto login = net::Resp::Parse(lookups.front());
  ASSERT_TRUE(login);
  EXPECT_EQ(login->code, 0) << "the known device was not signed in";
  const std::vector<std::string> lists = LoggedReplies(outcome.err, "/rank/rankList");
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(LoggedRank(lists.back(), ann.uid), held->rank) << "the rank game over was given";
  EXPECT_FALSE(LoggedReplies(outcome.err, "/rank/uploadRank").empty()) << "the run's best was sent";
}

// A new device: the ranking offers registration, the nickname typed into the popup registers
// it, its row (last, with no points yet) is highlighted, and after a run of 3 points game over
// shows the rank risen past Dora's 2 points, as the service holds it.
TEST_F(OnlineEndToEnd, ANewPlayerRegistersByTypingANicknameAndSeesItsRankRise) {
  RankOthers();
  Wait(2).Tap(kRankingButton).Series("offer", kAnswerPictures, 0.25f);
  Tap(kNicknameField).Wait(0.3f).Shot("empty").Line("type Rollo").Wait(0.3f).Shot("typed");
  Tap(kAgreement).Wait(0.3f).Tap(kAccept).Series("registered", kAnswerPictures, 0.25f);
  Tap(kRankingBack).Wait(1);
  PlayARun();
  const Outcome outcome = PlayOnline();
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  const std::optional<int> offer = First("offer", kAnswerPictures, RegistrationPopup);
  ASSERT_TRUE(offer) << "no registration was offered";
  EXPECT_LT(TypedLetters(Picture("empty")), 20);
  EXPECT_GT(TypedLetters(Picture("typed")), 300) << "the typed nickname is not in the field";

  const std::optional<int> registered = First("registered", kAnswerPictures, [](const Png& shot) {
    return !HighlightedRows(shot).empty();
  });
  ASSERT_TRUE(registered) << "the new player's row was never highlighted";
  const Png list = Picture("registered" + std::to_string(*registered));
  EXPECT_TRUE(RankingScreen(list));
  EXPECT_FALSE(RegistrationPopup(list));
  EXPECT_EQ(HighlightedRows(list), std::vector<int>{3}) << "the row after Dora's";

  const std::optional<int> over = First("over", kOverPictures, RankLine);
  ASSERT_TRUE(over) << "game over never showed the rank";
  EXPECT_TRUE(ClimbPill(Picture(LastOver()))) << "Cyril is ahead";
  EXPECT_TRUE(PlacesMoved(Picture(LastOver()))) << "the rank rose";

  const std::optional<net::PlayerInfo> rollo = FindPlayer(*service_, Device());
  ASSERT_TRUE(rollo) << "the service knows no player for the game's device";
  EXPECT_EQ(rollo->nickname, "Rollo");
  const std::optional<net::DataRank> held = ServiceRow(*service_, *rollo);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->point, kSeedOneScore);
  EXPECT_EQ(held->rank, 3);
  const std::vector<std::string> lists = LoggedReplies(outcome.err, "/rank/rankList");
  ASSERT_GE(lists.size(), 2u);
  EXPECT_EQ(LoggedRank(lists[lists.size() - 2], rollo->uid), 4) << "the rank before the run";
  EXPECT_EQ(LoggedRank(lists.back(), rollo->uid), held->rank) << "the rank game over was given";
}

// With the service stopped the game plays as it does offline: for a device the service knew,
// the ranking says it cannot reach the service instead of listing anyone, and game over shows
// no rank.
TEST_F(OnlineEndToEnd, WithTheServiceStoppedTheRankingSaysSoAndGameOverShowsNoRank) {
  const std::string device = "0d6f1e7a-2b3c-4d5e-8f90-a1b2c3d4e5f6";
  test::RankedPlayer(*service_, device, "Ann", 600);
  UseDevice(device);
  service_->Stop(SIGTERM);
  Wait(2).Tap(kRankingButton).Series("ranking", 40, 0.25f).Tap(kRankingBack).Wait(1);
  PlayARun();
  const Outcome outcome = PlayOnline();
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  const Png said = Picture("ranking39");
  EXPECT_TRUE(RankingScreen(said));
  EXPECT_TRUE(TipCard(said)) << "the ranking does not say why it is empty";
  EXPECT_FALSE(First("ranking", 40, AnyRow)) << "rows from nowhere";
  const std::optional<int> over = First("over", kOverPictures, GameOverCard);
  ASSERT_TRUE(over) << "the run never ended";
  for (int i = *over; i < kOverPictures; ++i) {
    const Png shot = Picture("over" + std::to_string(i));
    EXPECT_FALSE(RankLine(shot) || ClimbPill(shot)) << "a rank in picture " << i;
  }
  EXPECT_NE(outcome.err.find("retry "), std::string::npos) << "the game never tried the service";
}

}  // namespace
}  // namespace marivex
