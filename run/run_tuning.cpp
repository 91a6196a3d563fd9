/*
 * Loads the run's tuning from a JSON file and throws a TuningError naming the file, the field and
 * the reason at the first value it refuses. LoadRunTuning parses the text and passes the root to a
 * reader for each section, and the numbers go through a type and Bounds check before they are
 * stored. The controller, track, obstacle and sound sections must be present, while the ball, the
 * looks and the render look fall back to the defaults a fresh RunTuning holds. The checks across
 * the controller's lists run last, once both lists are filled.
 */
#include "run/run_tuning.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/core/text_file.h"

namespace marivex {
namespace {

using nlohmann::json;

// Being noreturn, it lets callers carry on after a failed check without a return of their own. A
// message reads like "run.json: InfiniteTrack.HeadCP: missing".
[[noreturn]] void Fail(const std::string& source, const std::string& field,
                       const std::string& why) {
  throw TuningError(source + ": " + field + ": " + why);
}

// The result refers into `root`, which must outlive it. A section that is present but not an
// object gets the same message as an absent one.
const json& Section(const json& root, const char* name, const std::string& source) {
  if (!root.contains(name) || !root[name].is_object()) Fail(source, name, "missing section");
  return root[name];
}

// The range a value may take. The bounds sit far around the authored values (a factor of ten
// or more) and well below what the run can hold: a road of Sections x SectionCPCount control
// points is built at once, HeadCP and TailCP are swept ahead and behind, audioSources are
// opened as voices, so a figure in the billions would exhaust memory before the first frame.
struct Bounds {
  double low;
  // Always allowed itself; only the low end can be made exclusive.
  double high;
  bool lowIncluded = true;  // false: the value must lie above `low`
};

constexpr Bounds kRoadUnits{0, 100000, false};      // distances along or across the road
constexpr Bounds kRoadSpeed{0, 10000, false};       // road units per second
constexpr Bounds kSpeedPercent{0, 1000};            // percent of the current speed
constexpr Bounds kCurvationDegrees{0, 90};          // degrees per control point
constexpr Bounds kStepsOfRest{0, 1000};             // control-point steps
constexpr Bounds kControlPointsAround{1, 200};      // control points ahead of the road
constexpr Bounds kControlPointsBehind{0, 200};      // control points behind the road
constexpr Bounds kRoadSections{1, 100};             // sections of road built at once
constexpr Bounds kControlPointsPerSection{1, 100};  // control points per section
constexpr Bounds kCurvatureRun{1, 10000};           // control points sharing a bend step
constexpr Bounds kRowsOfRest{0, 1000};              // rows of rest or cleared rows
constexpr Bounds kRowsApart{0, 100000};             // rows between special rows
constexpr Bounds kSoundVoices{1, 64};               // sounds playing at once
constexpr Bounds kPhaseSeconds{0, 1e6};             // seconds of run time
constexpr Bounds kSpeedIncrement{0, 1000};          // road units per second per 0.1 s
constexpr Bounds kSweepSeconds{0, 5};  // longer, a sweep would outlast the next number change

// Prints at most six significant digits without trailing zeros, so 0.5 stays 0.5 and 1000000 shows
// as 1e+06.
std::string Shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

void CheckBounds(double value, const Bounds& bounds, const std::string& source,
                 const std::string& where) {
  // With kRoadSpeed, 0 is refused because its low end is exclusive, while 10000 passes. The test
  // states what is accepted, so a NaN would fail it too.
  const bool aboveLow = bounds.lowIncluded ? value >= bounds.low : value > bounds.low;
  if (aboveLow && value <= bounds.high) return;
  Fail(source, where,
       "must lie " + std::string(bounds.lowIncluded ? "from " : "above ") + Shown(bounds.low) +
           " to " + Shown(bounds.high) + " (got " + Shown(value) + ")");
}

// A whole number, checked against its bounds before it is narrowed, so 99999999999 is refused
// rather than wrapped into 32 bits.
double WholeNumber(const json& value, const std::string& source, const std::string& where) {
  // The JSON type decides, not the value: 5.0 is stored as a floating-point number and is refused
  // even though it is whole.
  if (!value.is_number_integer()) Fail(source, where, "must be a whole number");
  // The parser keeps non-negative integers as unsigned. Read as signed, 18446744073709551615 would
  // turn into -1 and the error would show the wrong figure. A double is exact for whole numbers up
  // to 2^53, far beyond the bounds used here.
  return value.is_number_unsigned() ? static_cast<double>(value.get<std::uint64_t>())
                                    : static_cast<double>(value.get<std::int64_t>());
}

// The type of the tuning field picks the accepted JSON: a list of floats, a whole number or any
// number. The field must exist, so callers with an optional field test for it first.
template <class T>
void Read(const json& section, const char* sectionName, const char* field, T& out,
          const Bounds& bounds, const std::string& source) {
  const std::string where = std::string(sectionName) + "." + field;
  if (!section.contains(field)) Fail(source, where, "missing");
  const json& value = section[field];
  // The branches must be chosen at compile time, because clear() and push_back() would not compile
  // for a plain number.
  if constexpr (std::is_same_v<T, std::vector<float>>) {
    if (!value.is_array()) Fail(source, where, "must be an array of numbers");
    // The file's list replaces the default one instead of extending it. An empty array is accepted
    // here.
    out.clear();
    for (const json& item : value) {
      if (!item.is_number()) Fail(source, where, "must be an array of numbers");
      // Checked as a double, before the narrowing to float can round a value onto a bound.
      CheckBounds(item.get<double>(), bounds, source, where);
      out.push_back(item.get<float>());
    }
  } else if constexpr (std::is_integral_v<T>) {
    const double whole = WholeNumber(value, source, where);
    CheckBounds(whole, bounds, source, where);
    // No bounds in this file reach above 1e6, so a 32-bit field holds the value unchanged.
    out = static_cast<T>(whole);
  } else {
    if (!value.is_number()) Fail(source, where, "must be a number");
    CheckBounds(value.get<double>(), bounds, source, where);
    out = value.get<T>();
  }
}

void ReadController(const json& root, GameControllerTuning& c, const std::string& source) {
  const char* name = "GameController";
  const json& s = Section(root, name, source);
  Read(s, name, "beatsDic", c.beatsDic, kStepsOfRest, source);
  Read(s, name, "initialDic", c.initialDic, kRoadUnits, source);
  Read(s, name, "initialVelocity", c.initialVelocity, kRoadSpeed, source);
  // Paired by index with changeInSpeedInterval; ValidateController compares the two lengths after
  // loading.
  Read(s, name, "speedChangeInterval", c.speedChangeInterval, kSpeedIncrement, source);
  Read(s, name, "changeInSpeedInterval", c.changeInSpeedInterval, kPhaseSeconds, source);
  Read(s, name, "doubleSpeedRate", c.doubleSpeedRate, kSpeedPercent, source);
  Read(s, name, "tripleSpeedRate", c.tripleSpeedRate, kSpeedPercent, source);
}

void ReadTrack(const json& root, TrackTuning& t, const std::string& source) {
  const char* name = "InfiniteTrack";
  const json& s = Section(root, name, source);
  Read(s, name, "CurvationX", t.CurvationX, kCurvationDegrees, source);
  Read(s, name, "CurvationY", t.CurvationY, kCurvationDegrees, source);
  Read(s, name, "CPStepSize", t.CPStepSize, kRoadUnits, source);
  Read(s, name, "HeadCP", t.HeadCP, kControlPointsAround, source);
  Read(s, name, "TailCP", t.TailCP, kControlPointsBehind, source);
  // At both upper limits, 100 sections of 100 control points, the road built at once has 10000
  // control points.
  Read(s, name, "Sections", t.Sections, kRoadSections, source);
  Read(s, name, "SectionCPCount", t.SectionCPCount, kControlPointsPerSection, source);
  Read(s, name, "rectShapeWidth", t.rectShapeWidth, kRoadUnits, source);
  Read(s, name, "rectShapeHeight", t.rectShapeHeight, kRoadUnits, source);
  Read(s, name, "sameAngleNum", t.sameAngleNum, kCurvatureRun, source);
}

void ReadObstacles(const json& root, ObstacleTuning& o, const std::string& source) {
  const char* name = "ObstacleController";
  const json& s = Section(root, name, source);
  Read(s, name, "changeCPNum", o.rows.changeCPNum, kRowsOfRest, source);
  Read(s, name, "speedCPNum", o.rows.speedCPNum, kRowsOfRest, source);
  // The key must match the file letter by letter; respelling it here alone would make existing
  // files fail as missing.
  Read(s, name, "reawrdSpeedCPNum", o.rows.reawrdSpeedCPNum, kRowsOfRest, source);
  Read(s, name, "resurrectionCPNum", o.resurrectionCPNum, kRowsOfRest, source);
  Read(s, name, "changeCPDistance", o.rows.changeCPDistance, kRowsApart, source);
  Read(s, name, "speedCPDistance", o.rows.speedCPDistance, kRowsApart, source);
  // This value comes from a section of its own, which is required just like ObstacleController.
  Read(Section(root, "ObstacleMove", source), "ObstacleMove", "speed", o.moveSpeed, kRoadSpeed,
       source);
}

// Optional: the ball's look has its defaults.
void ReadBall(const json& root, BallTuning& ball, const std::string& source) {
  const char* name = "PlayerController";
  // Only an absent section is skipped; one that is present but not an object still fails in
  // Section.
  if (!root.contains(name)) return;
  const json& s = Section(root, name, source);
  if (s.contains("changeNumberSeconds")) {
    Read(s, name, "changeNumberSeconds", ball.changeNumberSeconds, kSweepSeconds, source);
  }
}

// Every look has a default; the file may name others.
void ReadLooks(const json& root, RunLooks& looks, const std::string& source) {
  const char* name = "Looks";
  if (!root.contains(name)) return;
  const json& s = Section(root, name, source);
  // Each pointer leads into `looks`, so the loop writes straight to the struct. A look added to
  // RunLooks can be set from the file only once it has a pair here; unknown keys are ignored.
  const std::pair<const char*, std::string*> fields[] = {
      {"numberPlateMesh", &looks.numberPlateMesh},
      {"numberPlateMaterial", &looks.numberPlateMaterial},
      {"numberBodyMesh", &looks.numberBodyMesh},
      {"numberBodyMaterial", &looks.numberBodyMaterial},
      {"changeMesh", &looks.changeMesh},
      {"changeMaterial", &looks.changeMaterial},
      {"speedMesh", &looks.speedMesh},
      {"speedMaterial", &looks.speedMaterial},
      {"ballMesh", &looks.ballMesh},
      {"ballMaterial", &looks.ballMaterial},
      {"roadMaterial", &looks.roadMaterial}};
  for (const auto& [field, value] : fields) {
    if (!s.contains(field)) continue;
    if (!s[field].is_string()) Fail(source, std::string(name) + "." + field, "must be a text");
    *value = s[field].get<std::string>();
  }
}

constexpr Bounds kColorChannel{0, 1};
constexpr Bounds kDirectionComponent{-1, 1};
constexpr Bounds kFogDistance{0, 100000};  // road units from the camera

void ReadVector(const json& section, const char* field, glm::vec3& out, const Bounds& bounds,
                const std::string& source) {
  const std::string where = std::string("RenderLook.") + field;
  // An absent field leaves `out` at its default.
  if (!section.contains(field)) return;
  const json& value = section[field];
  // The size is checked before the loop indexes three elements; a fourth number is an error rather
  // than ignored.
  if (!value.is_array() || value.size() != 3) Fail(source, where, "must be an array of 3 numbers");
  for (int i = 0; i < 3; ++i) {
    if (!value[i].is_number()) Fail(source, where, "must be an array of 3 numbers");
    CheckBounds(value[i].get<double>(), bounds, source, where);
    out[i] = value[i].get<float>();
  }
}

// Every value has a default; the file may give others.
void ReadRenderLook(const json& root, RenderLook& look, const std::string& source) {
  const char* name = "RenderLook";
  if (!root.contains(name)) return;
  const json& s = Section(root, name, source);
  ReadVector(s, "horizonColor", look.horizonColor, kColorChannel, source);
  ReadVector(s, "towardLight", look.towardLight, kDirectionComponent, source);
  ReadVector(s, "lightColor", look.lightColor, kColorChannel, source);
  ReadVector(s, "ambientColor", look.ambientColor, kColorChannel, source);
  // The component bounds alone would let 0, 0, 0 through. The vector is stored as given, not
  // normalized: 1, 1, 1 keeps its length of about 1.73.
  if (glm::length(look.towardLight) < 1e-3f)
    Fail(source, "RenderLook.towardLight", "is no direction");
  if (s.contains("fogStart")) Read(s, name, "fogStart", look.fogStart, kFogDistance, source);
  if (s.contains("fogEnd")) Read(s, name, "fogEnd", look.fogEnd, kFogDistance, source);
  // Compared after both optional reads, so a file that gives only fogStart is measured against the
  // default fogEnd. Equal distances are refused.
  if (look.fogEnd <= look.fogStart) Fail(source, "RenderLook.fogEnd", "must lie beyond fogStart");
  if (s.contains("pictureProperties")) {
    const json& names = s["pictureProperties"];
    // An empty list is refused, so the file can replace the default names but not remove them all.
    if (!names.is_array() || names.empty()) {
      Fail(source, "RenderLook.pictureProperties", "must be an array of texts");
    }
    look.pictureProperties.clear();
    for (const json& property : names) {
      if (!property.is_string())
        Fail(source, "RenderLook.pictureProperties", "must be an array of texts");
      look.pictureProperties.push_back(property.get<std::string>());
    }
  }
}

void ValidateController(const GameControllerTuning& c, const std::string& source) {
  // Three phase ends with two increments fail; spare increments are allowed.
  if (c.speedChangeInterval.size() < c.changeInSpeedInterval.size()) {
    Fail(source, "GameController.speedChangeInterval",
         "needs an increment for each of the " + std::to_string(c.changeInSpeedInterval.size()) +
             " phase ends of changeInSpeedInterval (has " +
             std::to_string(c.speedChangeInterval.size()) + ")");
  }
  // Starting at 1 leaves an empty or single-entry list valid. Ends of 10, 20, 20 fail at i = 2,
  // because equal neighbours do not ascend.
  for (std::size_t i = 1; i < c.changeInSpeedInterval.size(); ++i) {
    if (c.changeInSpeedInterval[i] <= c.changeInSpeedInterval[i - 1]) {
      Fail(source, "GameController.changeInSpeedInterval", "phase ends must ascend");
    }
  }
}

}  // namespace

// Covers only the rules between the controller's fields; the ranges are checked while reading, not
// here.
void ValidateRunTuning(const RunTuning& tuning, const std::string& source) {
  ValidateController(tuning.controller, source);
}

RunTuning LoadRunTuning(const std::filesystem::path& file) {
  const std::string source = file.string();
  std::string text, error;
  if (!ReadTextFile(file, text, error)) Fail(source, "(file)", error);
  // The false turns off the parser's exceptions: malformed text yields a discarded value, which
  // the next line reports as a TuningError like other failures.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) Fail(source, "(file)", "is not a JSON object");
  // Filled locally and returned only after the last check, so a failed load hands the caller no
  // half-read tuning.
  RunTuning tuning;
  ReadController(root, tuning.controller, source);
  ReadTrack(root, tuning.track, source);
  ReadObstacles(root, tuning.obstacles, source);
  Read(Section(root, "GameSound", source), "GameSound", "audioSources", tuning.audioSources,
       kSoundVoices, source);
  ReadBall(root, tuning.ball, source);
  ReadLooks(root, tuning.looks, source);
  ReadRenderLook(root, tuning.renderLook, source);
  ValidateRunTuning(tuning, source);
  return tuning;
}

}  // namespace marivex
