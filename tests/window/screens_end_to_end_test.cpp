// The screens around the run, played in the real game window by script: pictures of the screens
// are checked by their regions, the player's progress by its store and its analytics log.
//
// Every run uses seed 1 and 0.05 s frames, so each replays frame for frame. On seed 1 a ball
// nobody steers breaks a few numbers and dies about 4 s after the tap to start, with two
// lives left and 3 points; the game's own pilot ("autoplay on") plays the tutorial to its end in
// under 25 s and, after it, 25 s of a run worth more than 100 points. A tuning that moves these
// moments fails these tests at the step that no longer lines up: time their scripts anew. Button
// places are the UI's (750 units wide) at 540 × 960 pixels.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "window/scripted_game.h"

namespace marivex {
namespace {

constexpr const char* kStart = "270 700";    // the home face's tap area, also the resume tap
constexpr const char* kRevive = "341 661";   // the game over's revive button
constexpr const char* kRestart = "270 900";  // the game over's "tap to start" strip
constexpr const char* kAdClose = "482 58";   // the advertisement card's close button
constexpr float kAdSeconds = 5.0f;           // the simulated network's countdown

// --- what the pictures show

// The sky of the loading backdrop fills the top with no logo, no card and no HUD.
bool LoadingBackdrop(const Png& shot) {
  const int pale = shot.Count(0, 0, 540, 420, [](const Rgb& c) { return c.r > 240 && c.g > 220; });
  return pale == 540 * 420;
}
// The right and wrong marks over the next row at the tutorial's first stop.
bool TutorialMarks(const Png& shot) {
  return shot.Count(195, 318, 345, 358, KerbRed) > 400 &&
         shot.Count(250, 318, 290, 358, Navy) > 200;
}
// The points and the combo of each obstacle (gold) at the second stop, over the dimmed run.
bool TutorialPoints(const Png& shot) {
  return shot.Count(190, 328, 350, 365, Gold) > 150 && !LoadingBackdrop(shot);
}
// The revive button, right of its ring, in colour (a life is left) or grey (none is).
bool ReviveButtonLive(const Png& shot) {
  return shot.Count(200, 630, 480, 690, Navy) > 5000;
}
bool ReviveButtonGrey(const Png& shot) {
  return shot.Count(200, 630, 480, 690, Grey) > 10000;
}
// The gold badge of the card's countdown, gone once the countdown has ended.
bool AdCountdown(const Png& shot) {
  return shot.Count(235, 705, 305, 775, Gold) > 1500;
}
// The counter's coins at the top right, pixel by pixel.
std::vector<bool> CounterDigits(const Png& shot) {
  std::vector<bool> mask;
  for (int y = 35; y < 80; ++y)
    for (int x = 430; x < 505; ++x) mask.push_back(NearWhite(shot.At(x, y)));
  return mask;
}
// A coin on its way from the card to the counter, over the card's upper part and beside it
// (the card's own coins stand lower).
bool CoinInFlight(const Png& shot) {
  return shot.Count(240, 80, 470, 360, Gold) > 150;
}
// The playing face: the HUD's ball-number badge at the top left and no card over it.
bool PlayingFace(const Png& shot) {
  return shot.Count(30, 40, 115, 120, Navy) > 2500 && !GameOverCard(shot) && !AdCard(shot);
}

// The white of the HUD's score digits, pixel by pixel (also under the tutorial's dimming, which
// leaves them bluish white over a yellower sky).
std::vector<bool> ScoreDigits(const Png& shot) {
  std::vector<bool> mask;
  for (int y = 55; y < 145; ++y)
    for (int x = 180; x < 360; ++x) {
      const Rgb c = shot.At(x, y);
      mask.push_back(c.g > 200 && c.b > 200);
    }
  EXPECT_GT(std::count(mask.begin(), mask.end(), true), 500) << "no score digits drawn";
  return mask;
}

// The value of `param` ("life", "score") at each death, in order.
std::vector<std::string> AtDeaths(const std::vector<Logged>& lines, const std::string& param) {
  std::vector<std::string> values;
  for (const Logged& line : lines)
    if (line.event == "PalyerDead" && line.param == param) values.push_back(line.value);
  return values;
}

// --- the scripted game

class ScreensEndToEnd : public ScriptedGame {
 protected:
  fs::path RemoteParameters(int resurrection) const {
    const fs::path file = File("remote.json");
    std::ofstream(file) << R"({"Resurrection": )" << resurrection << "}";
    return file;
  }
};

// A first launch: the loading backdrop, the home face, then the pilot plays the tutorial
// through its two stops to its end, which the store remembers.
TEST_F(ScreensEndToEnd, AFirstLaunchGoesThroughLoadingAndHomeIntoTheTutorialToItsEnd) {
  Wait(0.05f)
      .Shot("loading")
      .Wait(2)
      .Shot("home")
      .Line("autoplay on")
      .Series("tutorial", 100, 0.25f);
  const Outcome outcome = Play();
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  const Png loading = Picture("loading");
  ASSERT_EQ(loading.width, 540);
  EXPECT_TRUE(LoadingBackdrop(loading));
  EXPECT_FALSE(HomeFace(loading));
  const Png home = Picture("home");
  EXPECT_TRUE(HomeFace(home));
  EXPECT_FALSE(LoadingBackdrop(home));

  const std::optional<int> marks = First("tutorial", 100, TutorialMarks);
  ASSERT_TRUE(marks) << "the first stop's marks were never shown";
  const std::optional<int> points = First("tutorial", 100, TutorialPoints, *marks + 1);
  ASSERT_TRUE(points) << "the second stop's points were never shown";
  EXPECT_FALSE(TutorialMarks(Picture("tutorial" + std::to_string(*points))));
  EXPECT_EQ(StoredValue(Store(), "IsGuide"), "False");
}

// Before its end the tutorial is still owed: quitting at the first stop leaves it to be played.
TEST_F(ScreensEndToEnd, TheFirstStopWaitsForATapAndTheTutorialIsStillOwed) {
  Wait(2).Tap(kStart).Wait(3).Shot("stop").Wait(2).Shot("still");
  ASSERT_EQ(Play().status, 0);
  EXPECT_TRUE(TutorialMarks(Picture("stop")));
  EXPECT_TRUE(TutorialMarks(Picture("still")));
  EXPECT_EQ(ScoreDigits(Picture("stop")), ScoreDigits(Picture("still")))
      << "the run is paused at the stop";
  EXPECT_NE(StoredValue(Store(), "IsGuide"), "False");
}

// A death with lives left, the revive video watched to the end of its countdown: the run goes on
// from the same score, one life fewer at the next death.
TEST_F(ScreensEndToEnd, AWatchedReviveVideoRevivesWithTheScoreAndTheLivesKept) {
  StoreTutorialDone(DataDir());
  Wait(2).Tap(kStart).Wait(3).Shot("playing").Wait(2).Shot("over");
  Tap(kRevive).Wait(1).Shot("card").Wait(kAdSeconds).Shot("card-ended");
  // The revive lands a moment after the card closes; the run then waits for a tap.
  Tap(kAdClose).Wait(1).Shot("revived").Tap(kStart).Wait(1).Shot("rolling");
  Series("later", 40, 0.25f);
  const Outcome outcome = Play();
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  EXPECT_TRUE(PlayingFace(Picture("playing")));
  const Png over = Picture("over");
  EXPECT_TRUE(GameOverCard(over));
  EXPECT_TRUE(ReviveButtonLive(over));
  EXPECT_TRUE(AdCard(Picture("card")));
  EXPECT_TRUE(AdCountdown(Picture("card")));
  EXPECT_TRUE(AdCard(Picture("card-ended"))) << "the card waits for its close button";
  EXPECT_FALSE(AdCountdown(Picture("card-ended")));

  const Png revived = Picture("revived");
  EXPECT_TRUE(PlayingFace(revived));
  EXPECT_EQ(ScoreDigits(revived), ScoreDigits(Picture("playing"))) << "the score is kept";
  EXPECT_NE(Picture("rolling").rgba, revived.rgba) << "the run rolls on after the tap";

  const std::optional<int> nextDeath = First("later", 40, GameOverCard);
  ASSERT_TRUE(nextDeath) << "no second death in 10 s of a ball nobody steers";
  EXPECT_TRUE(ReviveButtonLive(Picture("later" + std::to_string(*nextDeath))));

  const std::vector<Logged> log = Analytics(DataDir());
  EXPECT_EQ(CountLogged(log, "FinishAD", "Type", "Revive"), 1);
  EXPECT_EQ(AtDeaths(log, "life"), (std::vector<std::string>{"2", "1"}));
  const std::vector<std::string> scores = AtDeaths(log, "score");
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0], "3");
  EXPECT_GT(std::stoi(scores[1]), 3) << "the second death counts on from the first";
  EXPECT_EQ(StoredValue(Store(), "ReStartTimes"), std::nullopt) << "revived, not restarted";
}

// The last death: the coin and the bonus coin fly into the counter, "Money" gains twice
// score / 100, and the restart goes through the loading backdrop to the home face. The pilot
// earns the score; the script plays the end. No interstitial follows: the operator's parameters
// (a local file) ask for one every second restart.
TEST_F(ScreensEndToEnd, TheLastDeathPaysTheCoinsTwiceAndGoesHomeThroughLoading) {
  StoreTutorialDone(DataDir());
  // The pilot plays 25 s (133 points); then the ball nobody steers dies three times: 1.3 s
  // later, about 9.7 s after the first revive and soon after the second.
  const auto revive = [this] {
    Tap(kRevive).Wait(kAdSeconds + 0.5f).Tap(kAdClose).Wait(1).Tap(kStart);
  };
  Line("autoplay on").Wait(25).Line("autoplay off").Wait(3.5f).Shot("first-death");
  revive();
  Wait(10.5f).Shot("second-death");
  revive();
  Series("end", 200, 0.1f);
  const Outcome outcome = Play("--config-url file://" + RemoteParameters(2).string());
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<Logged> log = Analytics(DataDir());
  ASSERT_EQ(AtDeaths(log, "life"), (std::vector<std::string>{"2", "1", "0"}))
      << "the deaths of seed 1 have moved: time the script anew";

  EXPECT_TRUE(GameOverCard(Picture("first-death")));
  const Png secondDeath = Picture("second-death");
  EXPECT_TRUE(GameOverCard(secondDeath));
  EXPECT_TRUE(ReviveButtonLive(secondDeath));

  const std::optional<int> lastDeath = First("end", 200, GameOverCard);
  ASSERT_TRUE(lastDeath) << "the ball nobody steers never died again";
  EXPECT_TRUE(ReviveButtonGrey(Picture("end" + std::to_string(*lastDeath)))) << "no life left";
  EXPECT_FALSE(CoinInFlight(Picture("end" + std::to_string(*lastDeath))));
  const std::optional<int> flying = First("end", 200, CoinInFlight, *lastDeath);
  ASSERT_TRUE(flying) << "no coin flew to the counter";
  EXPECT_TRUE(GameOverCard(Picture("end" + std::to_string(*flying))));
  const std::optional<int> loading = First("end", 200, LoadingBackdrop, *flying);
  ASSERT_TRUE(loading) << "the restart never showed the loading backdrop";
  const Png landed = Picture("end" + std::to_string(*loading - 1));
  EXPECT_TRUE(GameOverCard(landed));
  EXPECT_FALSE(CoinInFlight(landed));
  EXPECT_NE(CounterDigits(landed), CounterDigits(Picture("end" + std::to_string(*lastDeath))))
      << "the counter shows the new coins";
  const std::optional<int> home = First("end", 200, HomeFace, *loading);
  ASSERT_TRUE(home) << "the home face never came back";
  for (int i = *loading; i <= *home; ++i) EXPECT_FALSE(AdCard(Picture("end" + std::to_string(i))));

  const int score = StoredInt(Store(), "BestScore");
  EXPECT_GE(score, 100) << "the pilot's run is worth coins";
  EXPECT_EQ(StoredInt(Store(), "Money"), 2 * (score / 100));
  EXPECT_EQ(StoredInt(Store(), "ReStartTimes"), 1);
}

// An interstitial follows the restart when the operator's Resurrection, served from a local
// file, asks for one after every restart; with 2 the first restart goes straight home.
TEST_F(ScreensEndToEnd, AnInterstitialFollowsTheRestartAsTheServedResurrectionSays) {
  struct Case {
    int resurrection;
    bool interstitial;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE("Resurrection " + std::to_string(c.resurrection));
    fs::remove_all(DataDir());
    StoreTutorialDone(DataDir());
    script_.clear();
    const std::string after = "after" + std::to_string(c.resurrection) + "-";
    const std::string home = "home" + std::to_string(c.resurrection);
    Wait(2).Tap(kStart).Wait(5).Shot("over").Tap(kRestart).Series(after, 30, 0.1f);
    Tap(kAdClose).Wait(2).Shot(home);
    const Outcome outcome =
        Play("--config-url file://" + RemoteParameters(c.resurrection).string());
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(GameOverCard(Picture("over")));
    EXPECT_EQ(First(after, 30, AdCard).has_value(), c.interstitial);
    EXPECT_TRUE(HomeFace(Picture(home)));
    EXPECT_EQ(CountLogged(Analytics(DataDir()), "ShowAD", "Type", "ReStart"),
              c.interstitial ? 1 : 0);
    EXPECT_EQ(StoredInt(Store(), "ReStartTimes"), 1);
  }
}

// The revive video closed before its countdown ends pays nothing: the game over stays, its
// restart still works, and the run is not revived.
TEST_F(ScreensEndToEnd, AReviveVideoClosedEarlyDoesNotRevive) {
  StoreTutorialDone(DataDir());
  Wait(2).Tap(kStart).Wait(5).Tap(kRevive).Wait(1).Shot("card").Wait(1).Tap(kAdClose);
  Wait(0.5f).Shot("skipped").Wait(2).Shot("still-over").Tap(kRestart).Wait(3).Shot("after");
  const Outcome outcome = Play("--config-url file://" + RemoteParameters(0).string());
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  EXPECT_TRUE(AdCard(Picture("card")));
  EXPECT_TRUE(AdCountdown(Picture("card"))) << "closed before the countdown's end";
  for (const char* name : {"skipped", "still-over"}) {
    SCOPED_TRACE(name);
    const Png shot = Picture(name);
    EXPECT_FALSE(AdCard(shot));
    EXPECT_TRUE(GameOverCard(shot));
    EXPECT_FALSE(PlayingFace(shot));
  }
  EXPECT_TRUE(HomeFace(Picture("after")));
  const std::vector<Logged> log = Analytics(DataDir());
  EXPECT_EQ(CountLogged(log, "SkipAD", "Type", "Revive"), 1);
  EXPECT_EQ(CountLogged(log, "FinishAD", "Type", "Revive"), 0);
  EXPECT_EQ(AtDeaths(log, "life"), (std::vector<std::string>{"2"}));
  EXPECT_EQ(StoredInt(Store(), "ReStartTimes"), 1);
}

}  // namespace
}  // namespace marivex
