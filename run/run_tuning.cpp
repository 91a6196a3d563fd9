#include "run/run_tuning.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace marivex {
namespace {

using nlohmann::json;

constexpr float kLongestSweepSeconds = 5.0f;  // longer, it would outlast the next number change

[[noreturn]] void Fail(const std::string& source, const std::string& field,
                       const std::string& why) {
  throw TuningError(source + ": " + field + ": " + why);
}

const json& Section(const json& root, const char* name, const std::string& source) {
  if (!root.contains(name) || !root[name].is_object()) Fail(source, name, "missing section");
  return root[name];
}

template <class T>
void Read(const json& section, const char* sectionName, const char* field, T& out,
          const std::string& source) {
  const std::string where = std::string(sectionName) + "." + field;
  if (!section.contains(field)) Fail(source, where, "missing");
  const json& value = section[field];
  if constexpr (std::is_same_v<T, std::vector<float>>) {
    if (!value.is_array()) Fail(source, where, "must be an array of numbers");
    out.clear();
    for (const json& item : value) {
      if (!item.is_number()) Fail(source, where, "must be an array of numbers");
      out.push_back(item.get<float>());
    }
  } else if constexpr (std::is_integral_v<T>) {
    if (!value.is_number_integer()) Fail(source, where, "must be a whole number");
    out = value.get<T>();
  } else {
    if (!value.is_number()) Fail(source, where, "must be a number");
    out = value.get<T>();
  }
}

void ReadController(const json& root, GameControllerTuning& c, const std::string& source) {
  const char* name = "GameController";
  const json& s = Section(root, name, source);
  Read(s, name, "beatsDic", c.beatsDic, source);
  Read(s, name, "initialDic", c.initialDic, source);
  Read(s, name, "initialVelocity", c.initialVelocity, source);
  Read(s, name, "speedChangeInterval", c.speedChangeInterval, source);
  Read(s, name, "changeInSpeedInterval", c.changeInSpeedInterval, source);
  Read(s, name, "doubleSpeedRate", c.doubleSpeedRate, source);
  Read(s, name, "tripleSpeedRate", c.tripleSpeedRate, source);
}

void ReadTrack(const json& root, TrackTuning& t, const std::string& source) {
  const char* name = "InfiniteTrack";
  const json& s = Section(root, name, source);
  Read(s, name, "CurvationX", t.CurvationX, source);
  Read(s, name, "CurvationY", t.CurvationY, source);
  Read(s, name, "CPStepSize", t.CPStepSize, source);
  Read(s, name, "HeadCP", t.HeadCP, source);
  Read(s, name, "TailCP", t.TailCP, source);
  Read(s, name, "Sections", t.Sections, source);
  Read(s, name, "SectionCPCount", t.SectionCPCount, source);
  Read(s, name, "rectShapeWidth", t.rectShapeWidth, source);
  Read(s, name, "rectShapeHeight", t.rectShapeHeight, source);
  Read(s, name, "sameAngleNum", t.sameAngleNum, source);
}

void ReadObstacles(const json& root, ObstacleTuning& o, const std::string& source) {
  const char* name = "ObstacleController";
  const json& s = Section(root, name, source);
  Read(s, name, "changeCPNum", o.rows.changeCPNum, source);
  Read(s, name, "speedCPNum", o.rows.speedCPNum, source);
  Read(s, name, "reawrdSpeedCPNum", o.rows.reawrdSpeedCPNum, source);
  Read(s, name, "resurrectionCPNum", o.resurrectionCPNum, source);
  Read(s, name, "changeCPDistance", o.rows.changeCPDistance, source);
  Read(s, name, "speedCPDistance", o.rows.speedCPDistance, source);
  Read(Section(root, "ObstacleMove", source), "ObstacleMove", "speed", o.moveSpeed, source);
}

// Optional: the ball's look has its defaults.
void ReadBall(const json& root, BallTuning& ball, const std::string& source) {
  const char* name = "PlayerController";
  if (!root.contains(name)) return;
  const json& s = Section(root, name, source);
  if (s.contains("changeNumberSeconds")) {
    Read(s, name, "changeNumberSeconds", ball.changeNumberSeconds, source);
  }
}

// Every look has a default; the file may name others.
void ReadLooks(const json& root, RunLooks& looks, const std::string& source) {
  const char* name = "Looks";
  if (!root.contains(name)) return;
  const json& s = Section(root, name, source);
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

void RequireNonNegative(int32_t value, const std::string& source, const char* field) {
  if (value < 0) Fail(source, field, "must not be negative (got " + std::to_string(value) + ")");
}

void RequirePositive(float value, const std::string& source, const char* field) {
  if (!(value > 0)) Fail(source, field, "must be greater than 0");
}

void ValidateController(const GameControllerTuning& c, const std::string& source) {
  RequirePositive(c.initialVelocity, source, "GameController.initialVelocity");
  RequirePositive(c.initialDic, source, "GameController.initialDic");
  if (c.beatsDic < 0) Fail(source, "GameController.beatsDic", "must not be negative");
  if (c.speedChangeInterval.size() < c.changeInSpeedInterval.size()) {
    Fail(source, "GameController.speedChangeInterval",
         "needs an increment for each of the " + std::to_string(c.changeInSpeedInterval.size()) +
             " phase ends of changeInSpeedInterval (has " +
             std::to_string(c.speedChangeInterval.size()) + ")");
  }
  for (std::size_t i = 1; i < c.changeInSpeedInterval.size(); ++i) {
    if (c.changeInSpeedInterval[i] <= c.changeInSpeedInterval[i - 1]) {
      Fail(source, "GameController.changeInSpeedInterval", "phase ends must ascend");
    }
  }
  if (c.doubleSpeedRate < 0 || c.tripleSpeedRate < 0) {
    Fail(source, "GameController.doubleSpeedRate/tripleSpeedRate", "must not be negative");
  }
}

void ValidateTrack(const TrackTuning& t, const std::string& source) {
  RequirePositive(t.CPStepSize, source, "InfiniteTrack.CPStepSize");
  RequirePositive(t.rectShapeWidth, source, "InfiniteTrack.rectShapeWidth");
  RequirePositive(t.rectShapeHeight, source, "InfiniteTrack.rectShapeHeight");
  if (t.CurvationX < 0 || t.CurvationY < 0) Fail(source, "InfiniteTrack.Curvation", "negative");
  if (t.Sections < 1) Fail(source, "InfiniteTrack.Sections", "must be at least 1");
  if (t.SectionCPCount < 1) Fail(source, "InfiniteTrack.SectionCPCount", "must be at least 1");
  if (t.sameAngleNum < 1) Fail(source, "InfiniteTrack.sameAngleNum", "must be at least 1");
  // The ball starts at control point TailCP + 2, which must lie on the built road.
  if (t.TailCP < 0 || t.HeadCP < 1) Fail(source, "InfiniteTrack.TailCP/HeadCP", "out of range");
}

}  // namespace

void ValidateRunTuning(const RunTuning& tuning, const std::string& source) {
  ValidateController(tuning.controller, source);
  ValidateTrack(tuning.track, source);
  const ObstacleTuning& o = tuning.obstacles;
  RequireNonNegative(o.rows.changeCPNum, source, "ObstacleController.changeCPNum");
  RequireNonNegative(o.rows.speedCPNum, source, "ObstacleController.speedCPNum");
  RequireNonNegative(o.rows.reawrdSpeedCPNum, source, "ObstacleController.reawrdSpeedCPNum");
  RequireNonNegative(o.resurrectionCPNum, source, "ObstacleController.resurrectionCPNum");
  RequireNonNegative(o.rows.changeCPDistance, source, "ObstacleController.changeCPDistance");
  RequireNonNegative(o.rows.speedCPDistance, source, "ObstacleController.speedCPDistance");
  if (o.moveSpeed < 0) Fail(source, "ObstacleMove.speed", "must not be negative");
  if (tuning.audioSources < 1) Fail(source, "GameSound.audioSources", "must be at least 1");
  const float sweep = tuning.ball.changeNumberSeconds;
  if (!(sweep >= 0.0f && sweep <= kLongestSweepSeconds)) {
    Fail(
        source, "PlayerController.changeNumberSeconds",
        "must be from 0 to " + std::to_string(static_cast<int>(kLongestSweepSeconds)) + " seconds");
  }
}

RunTuning LoadRunTuning(const std::filesystem::path& file) {
  const std::string source = file.string();
  std::ifstream in(file);
  if (!in) Fail(source, "(file)", "cannot be read");
  json root = json::parse(in, nullptr, false);
  if (root.is_discarded() || !root.is_object()) Fail(source, "(file)", "is not a JSON object");
  RunTuning tuning;
  ReadController(root, tuning.controller, source);
  ReadTrack(root, tuning.track, source);
  ReadObstacles(root, tuning.obstacles, source);
  Read(Section(root, "GameSound", source), "GameSound", "audioSources", tuning.audioSources,
       source);
  ReadBall(root, tuning.ball, source);
  ReadLooks(root, tuning.looks, source);
  ValidateRunTuning(tuning, source);
  return tuning;
}

}  // namespace marivex
