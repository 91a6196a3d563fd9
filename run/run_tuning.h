#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "run/series_data.h"

namespace marivex {

// Tuning values that the run scene "Main" supplies, read from content/scenes/main.json.

struct GameControllerTuning {
  float beatsDic = 6.0f;                     // control-point steps of rest after a series
  float initialDic = 800.0f;                 // road units before the first row
  float initialVelocity = 180.0f;            // road units per second
  std::vector<float> speedChangeInterval;    // road units per second added per 0.1 s, per phase
  std::vector<float> changeInSpeedInterval;  // seconds of elapsed run time ending each phase
  float doubleSpeedRate = 0.0f;  // percent of the current speed added by a speed obstacle of 2
  float tripleSpeedRate = 0.0f;  // percent added by a speed obstacle of 3
};

struct TrackTuning {
  float CurvationX = 10.0f;  // degrees, largest pitch step per control point
  float CurvationY = 10.0f;  // degrees, largest yaw step per control point
  float CPStepSize = 20.0f;  // road units between control points
  int32_t HeadCP = 3;        // control points ahead of the last section
  int32_t TailCP = 2;        // control points behind the first section
  int32_t Sections = 6;
  int32_t SectionCPCount = 2;
  float rectShapeWidth = 60.0f;  // road units
  float rectShapeHeight = 2.0f;  // road units
  int32_t sameAngleNum = 8;      // control points sharing one curvature step
};

struct ObstacleTuning {
  SpecialRowTuning rows;
  int32_t resurrectionCPNum = 3;  // rows cleared on revive, from the row of death
  float moveSpeed = 40.0f;        // road units per second of moving obstacles
};

// Resource paths of the run scene's own looks (the skin's looks come from the progress store).
struct RunLooks {
  std::string numberPlateMesh = "Meshes/NumberPlate";  // the face that shows a digit
  std::string numberPlateMaterial = "Materials/NumberPlate";
  std::string numberBodyMesh = "Meshes/Obstacle/Number";
  std::string numberBodyMaterial = "Materials/Obstacle/Number";
  std::string changeMesh = "Meshes/Obstacle/Change";
  std::string changeMaterial = "Materials/Obstacle/Change";
  std::string speedMesh = "Meshes/Obstacle/Speed";
  std::string speedMaterial = "Materials/Obstacle/Speed";
  std::string ballMesh = "Meshes/Ball";
  std::string ballMaterial = "Materials/Ball";
  std::string roadMaterial = "Materials/Road";
};

struct BallTuning {
  float changeNumberSeconds = 0.55f;  // length of the sweep across the ball at a new number
};

// How the run scene is lit and fogged, and where its pictures are read from (content's
// "RenderLook"). With the default tuning the road's head lies 285 to 325 road units ahead of the
// camera (the ball is 125 ahead, the head 8 to 10 control points beyond it), and rows are placed
// on the points past the head: the fade is complete before the nearest the head comes, so
// neither the end of the road nor a row beyond it pops into view, and what lies farther is not
// drawn.
struct RenderLook {
  glm::vec3 horizonColor{0.99f, 0.86f, 0.74f};  // also the colour the screen is cleared to
  glm::vec3 towardLight{0.35f, 0.85f, -0.40f};  // world direction to the sun
  glm::vec3 lightColor{0.78f, 0.75f, 0.70f};
  glm::vec3 ambientColor{0.34f, 0.36f, 0.42f};
  float fogStart = 80.0f;  // road units from the camera where the fade begins
  float fogEnd = 280.0f;   // road units from the camera where only the horizon is left
  // The road's picture is its material's "_Texture", the obstacles' skin too; digits and skins
  // of the ball are "_MainTex".
  std::vector<std::string> pictureProperties{"_Texture", "_MainTex"};
};

struct RunTuning {
  GameControllerTuning controller;
  BallTuning ball;
  TrackTuning track;
  ObstacleTuning obstacles;
  int32_t audioSources = 4;
  RunLooks looks;
  RenderLook renderLook;
};

class TuningError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws TuningError naming the file and the field when a value lies outside its range or breaks
// an assumption of the run; ValidateRunTuning checks what spans several fields.
RunTuning LoadRunTuning(const std::filesystem::path& file);
void ValidateRunTuning(const RunTuning& tuning, const std::string& source);

}  // namespace marivex
