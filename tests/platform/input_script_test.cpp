#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/input_script.h"

namespace marivex {
namespace {

using Kind = ScriptCommand::Kind;

TEST(InputScriptParse, ReadsEveryCommand) {
  const ScriptParse parse = ParseInputScript(
      "# start the run\n"
      "tap 270 800\n"
      "\n"
      "wait 1.5   # let it roll\n"
      "down 10 20\n"
      "move 11.5 21\n"
      "up 12 22\n"
      "drag 100 700 440 700 2\n"
      "key F11\n"
      "key F12\n"
      "key Escape\n"
      "type  Rollo 小球  \n"
      "screenshot shots/road one.png\n"
      "autoplay on\n"
      "autoplay off\n"
      "quit\n");
  ASSERT_TRUE(parse.ok()) << parse.error;
  ASSERT_EQ(parse.commands.size(), 14u);
  const std::vector<Kind> kinds = {Kind::Tap,      Kind::Wait, Kind::Down,       Kind::Move,
                                   Kind::Up,       Kind::Drag, Kind::Key,        Kind::Key,
                                   Kind::Key,      Kind::Type, Kind::Screenshot, Kind::Autoplay,
                                   Kind::Autoplay, Kind::Quit};
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(parse.commands[i].kind, kinds[i]) << i;
  EXPECT_EQ(parse.commands[0].line, 2);
  EXPECT_EQ(parse.commands[0].from, glm::vec2(270, 800));
  EXPECT_FLOAT_EQ(parse.commands[1].seconds, 1.5f);
  EXPECT_EQ(parse.commands[1].line, 4);
  EXPECT_EQ(parse.commands[3].from, glm::vec2(11.5f, 21));
  EXPECT_EQ(parse.commands[5].from, glm::vec2(100, 700));
  EXPECT_EQ(parse.commands[5].to, glm::vec2(440, 700));
  EXPECT_FLOAT_EQ(parse.commands[5].seconds, 2.0f);
  EXPECT_EQ(parse.commands[6].key, HostKey::ToggleFullscreen);
  EXPECT_EQ(parse.commands[7].key, HostKey::Screenshot);
  EXPECT_EQ(parse.commands[8].key, HostKey::Escape);
  EXPECT_EQ(parse.commands[9].text, "Rollo 小球");
  EXPECT_EQ(parse.commands[10].path, "shots/road one.png");
  EXPECT_TRUE(parse.commands[11].on);
  EXPECT_FALSE(parse.commands[12].on);
}

TEST(InputScriptParse, AcceptsWindowsLineEndsAndAnEmptyScript) {
  EXPECT_TRUE(ParseInputScript("").ok());
  // If the carriage returns were left in, the last word of each line would be read as "2\r" or
  // "quit\r".
  const ScriptParse parse = ParseInputScript("tap 1 2\r\nquit\r\n");
  ASSERT_TRUE(parse.ok()) << parse.error;
  EXPECT_EQ(parse.commands.size(), 2u);
}

struct BadLine {
  std::string script;
  std::string error;
};

void PrintTo(const BadLine& badLine, std::ostream* out) {
  *out << testing::PrintToString(badLine.script);
}

class InputScriptBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(InputScriptBadLine, NamesTheLineAndWhatIsWrong) {
  const ScriptParse parse = ParseInputScript(GetParam().script);
  EXPECT_FALSE(parse.ok());
  // One bad line rejects the whole script: the valid tap before "jump 3" is not kept either, so a
  // broken script never plays halfway.
  EXPECT_TRUE(parse.commands.empty());
  EXPECT_EQ(parse.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptBadLine,
    testing::Values(
        BadLine{"tap 1 2\njump 3",
                "line 2: unknown command 'jump' (known: wait, tap, down, "
                "move, up, drag, key, type, screenshot, autoplay, quit)"},
        BadLine{"tap 1", "line 1: 'tap' is written tap X Y (2 numbers), this line has 1"},
        BadLine{"\n\ndrag 1 2 3 4",
                "line 3: 'drag' is written drag X1 Y1 X2 Y2 SECONDS (5 "
                "numbers), this line has 4"},
        BadLine{"wait soon", "line 1: 'soon' is not a number"},
        BadLine{"move 1 2x", "line 1: '2x' is not a number"},
        BadLine{"wait nan", "line 1: 'nan' is not a number"},
        BadLine{"wait -1", "line 1: a time cannot be negative"},
        BadLine{"drag 0 0 1 1 -2", "line 1: a time cannot be negative"},
        BadLine{"quit now", "line 1: 'quit' is written quit (0 numbers), this line has 1"},
        BadLine{"key F1", "line 1: 'key' is written key F11, key F12 or key Escape"},
        BadLine{"key", "line 1: 'key' is written key F11, key F12 or key Escape"},
        BadLine{"screenshot   # nothing", "line 1: 'screenshot' is written screenshot PATH"},
        BadLine{"type   # nothing", "line 1: 'type' is written type TEXT"},
        BadLine{"autoplay", "line 1: 'autoplay' is written autoplay on or autoplay off"},
        BadLine{"autoplay yes", "line 1: 'autoplay' is written autoplay on or autoplay off"}));

TEST(InputScriptLoad, MissingFileIsAnError) {
  const ScriptParse parse = LoadInputScript("/nonexistent/marivex/script.txt");
  EXPECT_FALSE(parse.ok());
  EXPECT_NE(parse.error.find("/nonexistent/marivex/script.txt"), std::string::npos);
}

// Writes down what the script did, frame by frame.
class RecordedActions : public ScriptActions {
 public:
  int frame = 0;
  std::vector<std::string> log;

  void PointerDown(float x, float y) override { Add("down", x, y); }
  void PointerMove(float x, float y) override { Add("move", x, y); }
  void PointerUp(float x, float y) override { Add("up", x, y); }
  void Key(HostKey key) override {
    log.push_back(std::to_string(frame) + " key " + std::to_string(static_cast<int>(key)));
  }
  void Type(const std::string& text) override {
    log.push_back(std::to_string(frame) + " type " + text);
  }
  void Screenshot(const std::string& path) override {
    log.push_back(std::to_string(frame) + " screenshot " + path);
  }
  void Autoplay(bool on) override {
    log.push_back(std::to_string(frame) + " autoplay " + (on ? "on" : "off"));
  }
  void Quit() override { log.push_back(std::to_string(frame) + " quit"); }

 private:
  void Add(const char* what, float x, float y) {
    // Rounded to whole units so that small float errors in a drag's steps do not show up in the
    // expected texts.
    log.push_back(std::to_string(frame) + " " + what + " " + std::to_string(std::lround(x)) + " " +
                  std::to_string(std::lround(y)));
  }
};

std::vector<std::string> Play(const std::string& script, float frameSeconds, int frames) {
  const ScriptParse parse = ParseInputScript(script);
  EXPECT_TRUE(parse.ok()) << parse.error;
  ScriptRunner runner(parse.commands);
  RecordedActions actions;
  // The loop counts in actions.frame itself, so an entry carries the frame whose Step made it.
  // Stepping goes on to the given count even if the script ends sooner, which would expose stray
  // actions.
  for (actions.frame = 0; actions.frame < frames; ++actions.frame)
    runner.Step(frameSeconds, actions);
  return actions.log;
}

TEST(InputScriptRunner, TapGoesUpOnTheNextFrame) {
  // A press and its release need separate frames, but the next command may begin in the frame of
  // the release, so both taps meet in frame 1.
  EXPECT_EQ(Play("tap 5 6\ntap 7 8", 0.1f, 4),
            (std::vector<std::string>{"0 down 5 6", "1 up 5 6", "1 down 7 8", "2 up 7 8"}));
}

TEST(InputScriptRunner, WaitCountsFrameTime) {
  // 0.1 s frames: ten of them make one second despite the rounding of the sums.
  EXPECT_EQ(Play("wait 1\nscreenshot a.png\nautoplay on\nwait 0.25\nquit\ntap 1 1", 0.1f, 20),
            (std::vector<std::string>{"10 screenshot a.png", "10 autoplay on", "13 quit"}));
}

TEST(InputScriptRunner, TypedTextWaitsForTheTapBeforeItToLift) {
  EXPECT_EQ(Play("tap 5 6\ntype Ann\nwait 0.2\ntype 小球", 0.1f, 5),
            (std::vector<std::string>{"0 down 5 6", "1 up 5 6", "1 type Ann", "3 type 小球"}));
}

TEST(InputScriptRunner, DragMovesEveryFrameThenLifts) {
  // 400 units in 0.4 s make 100 per 0.1 s frame, starting the frame after the press. The last
  // move, the lift and the following key all fall in frame 4, in that order.
  EXPECT_EQ(
      Play("drag 0 100 400 100 0.4\nkey F12", 0.1f, 7),
      (std::vector<std::string>{"0 down 0 100", "1 move 100 100", "2 move 200 100",
                                "3 move 300 100", "4 move 400 100", "4 up 400 100", "4 key 1"}));
}

TEST(InputScriptRunner, ZeroLengthDragLiftsOnTheNextFrame) {
  // Even with no duration the pointer stays down until the next frame and visits the end point
  // before it lifts.
  EXPECT_EQ(Play("drag 1 2 3 4 0", 0.5f, 3),
            (std::vector<std::string>{"0 down 1 2", "1 move 3 4", "1 up 3 4"}));
}

TEST(InputScriptRunner, FinishesAfterTheLastCommandOrQuit) {
  ScriptRunner runner(ParseInputScript("tap 1 1").commands);
  RecordedActions actions;
  EXPECT_FALSE(runner.finished());
  runner.Step(0.1f, actions);
  EXPECT_FALSE(runner.finished());  // the tap is still down
  runner.Step(0.1f, actions);
  EXPECT_TRUE(runner.finished());

  ScriptRunner quitting(ParseInputScript("quit\ntap 1 1").commands);
  quitting.Step(0.1f, actions);
  EXPECT_TRUE(quitting.finished());
  quitting.Step(0.1f, actions);
  // Nothing advances the frame number in this case, so it stays 0. Quit being the last entry shows
  // that a further Step does not reach the tap behind it.
  EXPECT_EQ(actions.log.back(), "0 quit");
}

}  // namespace
}  // namespace marivex
