#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "run/content_paths.h"
#include "run/run_tuning.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parsed afresh on each call, so a case can spoil its copy without touching the next one.
json AuthoredTuning() {
  std::ifstream in(ContentRoot() / "scenes" / "main.json");
  return json::parse(in);
}

fs::path WriteTuning(const std::string& text, const std::string& name) {
  const fs::path file = fs::temp_directory_path() /
                        ("marivex-tuning-" + std::to_string(::getpid()) + "-" + name + ".json");
  std::ofstream(file) << text;
  return file;
}

TEST(RunTuningTest, TheAuthoredTuningLoadsWithTheRunsValues) {
  const RunTuning tuning = LoadRunTuning(ContentRoot() / "scenes" / "main.json");
  EXPECT_EQ(tuning.track.Sections, 6);
  // There may be more increments than phases but not fewer; the first bad case below breaks this
  // with a single increment.
  EXPECT_GE(tuning.controller.speedChangeInterval.size(),
            tuning.controller.changeInSpeedInterval.size());
  EXPECT_GT(tuning.controller.initialVelocity, 0.0f);
  EXPECT_EQ(tuning.looks.roadMaterial, "Materials/Road");
  // The look in the authored file has to agree with the defaults in the struct, so a change to one
  // of these values needs the same change in the other.
  const RenderLook defaults;
  EXPECT_EQ(tuning.renderLook.horizonColor, defaults.horizonColor);
  EXPECT_EQ(tuning.renderLook.fogEnd, defaults.fogEnd);
  EXPECT_EQ(tuning.renderLook.pictureProperties, defaults.pictureProperties);
}

struct BadTuning {
  const char* name;
  // A plain function pointer, which the table's lambdas convert to because they capture nothing.
  void (*spoil)(json& tuning);
  const char* field;  // named in the message
};

class BadTuningTest : public testing::TestWithParam<BadTuning> {};

TEST_P(BadTuningTest, IsRefusedNamingTheFileAndTheField) {
  json tuning = AuthoredTuning();
  GetParam().spoil(tuning);
  const fs::path file = WriteTuning(tuning.dump(), GetParam().name);
  try {
    LoadRunTuning(file);
    FAIL() << "accepted";
  } catch (const TuningError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(file.string()), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().field), std::string::npos) << message;
  }
  fs::remove(file);
}

// The last argument turns the case name into the test name, so names must be unique and use only
// letters and digits. The same name goes into the temporary file's name and keeps the cases' files
// apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTuningTest,
    testing::Values(
        BadTuning{"IncrementsShorterThanPhases",
                  [](json& t) { t["GameController"]["speedChangeInterval"] = {0.2}; },
                  "speedChangeInterval"},
        BadTuning{"PhasesNotAscending",
                  [](json& t) {
                    t["GameController"]["changeInSpeedInterval"] = {20, 10, 30, 40};
                  },
                  "changeInSpeedInterval"},
        BadTuning{"NegativeCount", [](json& t) { t["ObstacleController"]["changeCPNum"] = -1; },
                  "changeCPNum"},
        BadTuning{"NoSections", [](json& t) { t["InfiniteTrack"]["Sections"] = 0; }, "Sections"},
        BadTuning{"StillVelocity", [](json& t) { t["GameController"]["initialVelocity"] = 0; },
                  "initialVelocity"},
        BadTuning{"WrongType", [](json& t) { t["InfiniteTrack"]["HeadCP"] = "three"; }, "HeadCP"},
        BadTuning{"FractionalCount", [](json& t) { t["InfiniteTrack"]["TailCP"] = 2.5; }, "TailCP"},
        BadTuning{"MissingSection", [](json& t) { t.erase("ObstacleMove"); }, "ObstacleMove"},
        BadTuning{"MissingField", [](json& t) { t["GameController"].erase("beatsDic"); },
                  "beatsDic"},
        BadTuning{"NoSoundSource", [](json& t) { t["GameSound"]["audioSources"] = 0; },
                  "audioSources"},
        BadTuning{"EndlessSweep",
                  [](json& t) { t["PlayerController"]["changeNumberSeconds"] = 60; },
                  "changeNumberSeconds"},
        BadTuning{"NegativeSweep",
                  [](json& t) { t["PlayerController"]["changeNumberSeconds"] = -0.5; },
                  "changeNumberSeconds"},
        BadTuning{"FogEndsBeforeItStarts", [](json& t) { t["RenderLook"]["fogEnd"] = 10; },
                  "RenderLook.fogEnd"},
        BadTuning{"NoLightDirection",
                  [](json& t) {
                    // A zero vector has no direction and cannot be normalized.
                    t["RenderLook"]["towardLight"] = {0, 0, 0};
                  },
                  "RenderLook.towardLight"},
        BadTuning{"LookNotAText",
                  [](json& t) {
                    // The JSON library reads a list of string-first pairs as an object, so this is
                    // a section with one field holding a number.
                    t["Looks"] = {{"ballMesh", 3}};
                  },
                  "ballMesh"}),
    [](const testing::TestParamInfo<BadTuning>& info) { return info.param.name; });

// Every number of the authored file, pushed far beyond anything the run can hold (or 2^33 past
// 32 bits, which a narrowing read would wrap to a small value), is refused naming its field.
TEST(RunTuningTest, EveryNumberFarOutOfRangeIsRefusedNamingItsField) {
  const json authored = AuthoredTuning();
  int checked = 0;
  for (const auto& [section, fields] : authored.items()) {
    for (const auto& [field, value] : fields.items()) {
      // Texts, flags and nested objects are passed over. An array is replaced by one with a single
      // huge element, so its elements are range checked as well.
      if (!value.is_number() && !value.is_array()) continue;
      // The first value does not fit in 32 bits. The other two do, so only a limit on the field
      // itself can refuse them.
      for (const json& huge : {json(99999999999), json(2000000000), json(-2000000000)}) {
        SCOPED_TRACE(section + "." + field + " = " + huge.dump());
        json tuning = authored;
        tuning[section][field] = value.is_array() ? json::array({huge}) : huge;
        const fs::path file = WriteTuning(tuning.dump(), "huge");
        try {
          LoadRunTuning(file);
          // Does not leave the test, so one run reports all the fields that were accepted.
          ADD_FAILURE() << "accepted";
        } catch (const TuningError& error) {
          const std::string message = error.what();
          EXPECT_NE(message.find(file.string()), std::string::npos) << message;
          EXPECT_NE(message.find(section + "." + field), std::string::npos) << message;
        }
        fs::remove(file);
      }
      ++checked;
    }
  }
  // Without a lower bound the test would pass on a file in which the loops found nothing to check.
  EXPECT_GE(checked, 20);
}

TEST(RunTuningTest, AFileThatIsNotTuningIsRefused) {
  // The first and last texts fail to parse, while the middle one is valid JSON without any
  // sections. All must surface as TuningError and not as the parser's own exception.
  for (const char* text : {"", "[1, 2]", "{not json"}) {
    SCOPED_TRACE(text);
    const fs::path file = WriteTuning(text, "garbage");
    EXPECT_THROW(LoadRunTuning(file), TuningError);
    fs::remove(file);
  }
  EXPECT_THROW(LoadRunTuning(fs::temp_directory_path() / "marivex-no-such-tuning.json"),
               TuningError);
}

}  // namespace
}  // namespace marivex
