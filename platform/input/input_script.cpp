#include "platform/input/input_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/text_file.h"

namespace marivex {

namespace {

// Without the slack, a sum that falls just short of a due time would delay a command by a whole
// frame.
constexpr double kTimeSlack = 1e-6;  // seconds: sums of frame times are not exact

// Covers the commands whose arguments are all numbers; key and screenshot take words, so ParseLine
// handles them before it searches the table.
struct CommandShape {
  std::string_view name;
  ScriptCommand::Kind kind;
  int numbers;  // how many numbers follow the name
  std::string_view usage;
};

constexpr CommandShape kShapes[] = {
    {"wait", ScriptCommand::Kind::Wait, 1, "wait SECONDS"},
    {"tap", ScriptCommand::Kind::Tap, 2, "tap X Y"},
    {"down", ScriptCommand::Kind::Down, 2, "down X Y"},
    {"move", ScriptCommand::Kind::Move, 2, "move X Y"},
    {"up", ScriptCommand::Kind::Up, 2, "up X Y"},
    {"drag", ScriptCommand::Kind::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
    {"quit", ScriptCommand::Kind::Quit, 0, "quit"},
};

// Strips "\r" as well, so lines that end in CRLF parse like the others.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(" \t", at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it: find_first_of then gives npos, which min turns into the
    // end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

bool ReadNumber(std::string_view word, float& value) {
  const char* end = word.data() + word.size();
  const auto [stop, failure] = std::from_chars(word.data(), end, value);
  // The whole word must be used up, so "12px" fails. from_chars also reads "inf" and "nan", which
  // isfinite turns away.
  return failure == std::errc() && stop == end && std::isfinite(value);
}

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Fills `command` from the numbers of a line of shape `shape`; returns why not, or "".
std::string ReadNumbers(const CommandShape& shape, const std::vector<std::string_view>& words,
                        ScriptCommand& command) {
  const int given = static_cast<int>(words.size()) - 1;
  // The count is checked first because the loop below indexes `words` by the shape's count.
  if (given != shape.numbers) {
    return Quoted(shape.name) + " is written " + std::string(shape.usage) + " (" +
           std::to_string(shape.numbers) + " numbers), this line has " + std::to_string(given);
  }
  // Five is the largest count in kShapes (drag); a shape with more numbers needs a longer array.
  float numbers[5] = {};
  for (int i = 0; i < shape.numbers; ++i) {
    if (!ReadNumber(words[static_cast<std::size_t>(i) + 1], numbers[i]))
      return Quoted(words[static_cast<std::size_t>(i) + 1]) + " is not a number";
  }
  switch (shape.kind) {
    case ScriptCommand::Kind::Wait:
      command.seconds = numbers[0];
      break;
    case ScriptCommand::Kind::Drag:
      command.from = {numbers[0], numbers[1]};
      command.to = {numbers[2], numbers[3]};
      command.seconds = numbers[4];
      break;
    // One point serves tap, down, move and up; quit reads no numbers and gets zeros.
    default:
      command.from = command.to = {numbers[0], numbers[1]};
      break;
  }
  if (command.seconds < 0.0f) return "a time cannot be negative";
  return "";
}

// Parses one non-empty line; returns why it is wrong, or "".
std::string ParseLine(std::string_view text, ScriptCommand& command) {
  const std::vector<std::string_view> words = Words(text);
  const std::string_view name = words.front();
  if (name == "key") {
    command.kind = ScriptCommand::Kind::Key;
    const std::optional<HostKey> key = words.size() == 2 ? HostKeyNamed(words[1]) : std::nullopt;
    if (!key) return "'key' is written key F11, key F12 or key Escape";
    command.key = *key;
    return "";
  }
  if (name == "type") {
    command.kind = ScriptCommand::Kind::Type;
    command.text = std::string(Trim(text.substr(name.size())));
    if (command.text.empty()) return "'type' is written type TEXT";
    return "";
  }
  if (name == "screenshot") {
    command.kind = ScriptCommand::Kind::Screenshot;
    command.path = std::string(Trim(text.substr(name.size())));
    if (command.path.empty()) return "'screenshot' is written screenshot PATH";
    return "";
  }
  if (name == "autoplay") {
    command.kind = ScriptCommand::Kind::Autoplay;
    const bool sound = words.size() == 2 && (words[1] == "on" || words[1] == "off");
    if (!sound) return "'autoplay' is written autoplay on or autoplay off";
    command.on = words[1] == "on";
    return "";
  }
  for (const CommandShape& shape : kShapes) {
    if (shape.name != name) continue;
    command.kind = shape.kind;
    return ReadNumbers(shape, words, command);
  }
  return "unknown command " + Quoted(name) +
         " (known: wait, tap, down, move, up, drag, key, type, screenshot, autoplay, quit)";
}

}  // namespace

ScriptParse ParseInputScript(std::string_view text) {
  ScriptParse parse;
  int lineNumber = 0;
  std::size_t at = 0;
  // `at` ends up one past the size after the last line, which stops the loop. A text that ends in
  // a newline gives one more empty line, which is skipped.
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    ScriptCommand command;
    command.line = lineNumber;
    if (std::string why = ParseLine(line, command); !why.empty()) {
      parse.commands.clear();
      parse.error = "line " + std::to_string(lineNumber) + ": " + why;
      return parse;
    }
    parse.commands.push_back(std::move(command));
  }
  return parse;
}

ScriptParse LoadInputScript(const std::filesystem::path& file) {
  std::string text, error;
  if (!ReadTextFile(file, text, error)) {
    ScriptParse parse;
    parse.error = "the script " + file.string() + " " + error;
    return parse;
  }
  return ParseInputScript(text);
}

void ScriptRunner::Step(float frameSeconds, ScriptActions& actions) {
  if (!quit_ && FinishGesture(actions)) {
    // A tap or a drag just begun holds the rest back until the next frame.
    while (!quit_ && drag_ == nullptr && !tapUpPending_ && next_ < commands_.size() &&
           now_ + kTimeSlack >= readyAt_) {
      // Several commands can run in one frame: a down and a move in a row both go out at once.
      Run(commands_[next_++], actions);
    }
  }
  now_ += frameSeconds;
}

bool ScriptRunner::finished() const {
  // A script that ends in a tap or a drag is not finished until the pointer has been released.
  return quit_ || (next_ >= commands_.size() && drag_ == nullptr && !tapUpPending_);
}

// Moves a drag or a tap on; true when no gesture holds the script back this frame.
bool ScriptRunner::FinishGesture(ScriptActions& actions) {
  // The release does not hold the script back, so the command after a tap runs in the same frame
  // as the tap's release.
  if (tapUpPending_) {
    tapUpPending_ = false;
    actions.PointerUp(tapAt_.x, tapAt_.y);
  }
  if (drag_ == nullptr) return true;
  const double elapsed = now_ - dragStart_;
  // A drag of 0 seconds never gets in here, so the division is by a positive time. With frames of
  // 0.04 s, a drag of 0.1 s moves to t = 0.4, then 0.8, and ends in the third frame after its
  // press.
  if (elapsed + kTimeSlack < drag_->seconds) {
    const auto t = static_cast<float>(elapsed / drag_->seconds);
    const glm::vec2 at = glm::mix(drag_->from, drag_->to, t);
    actions.PointerMove(at.x, at.y);
    return false;
  }
  actions.PointerMove(drag_->to.x, drag_->to.y);
  actions.PointerUp(drag_->to.x, drag_->to.y);
  drag_ = nullptr;
  readyAt_ = now_;
  return true;
}

void ScriptRunner::Run(const ScriptCommand& command, ScriptActions& actions) {
  switch (command.kind) {
    case ScriptCommand::Kind::Wait:
      readyAt_ = now_ + command.seconds;
      break;
    case ScriptCommand::Kind::Tap:
      actions.PointerDown(command.from.x, command.from.y);
      tapAt_ = command.from;
      tapUpPending_ = true;
      break;
    case ScriptCommand::Kind::Down:
      actions.PointerDown(command.from.x, command.from.y);
      break;
    case ScriptCommand::Kind::Move:
      actions.PointerMove(command.from.x, command.from.y);
      break;
    case ScriptCommand::Kind::Up:
      actions.PointerUp(command.from.x, command.from.y);
      break;
    case ScriptCommand::Kind::Drag:
      actions.PointerDown(command.from.x, command.from.y);
      drag_ = &command;
      dragStart_ = now_;
      break;
    case ScriptCommand::Kind::Key:
      actions.Key(command.key);
      break;
    case ScriptCommand::Kind::Type:
      actions.Type(command.text);
      break;
    case ScriptCommand::Kind::Screenshot:
      actions.Screenshot(command.path);
      break;
    case ScriptCommand::Kind::Autoplay:
      actions.Autoplay(command.on);
      break;
    case ScriptCommand::Kind::Quit:
      actions.Quit();
      quit_ = true;
      break;
  }
}

}  // namespace marivex
