#include "run/infinite_track.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/frame_loop.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_controller.h"
#include "run/game_random.h"
#include "run/obstacle_controller.h"

namespace marivex {

InfiniteTrack::InfiniteTrack(const TrackTuning& tuning, Spline& spline,
                             SplineController& controller, MaterialPtr roadMaterial,
                             FrameLoop& loop, ObstacleController& angleRule)
    : TrackSpline(&spline),
      Controller(&controller),
      RoadMaterial(std::move(roadMaterial)),
      CurvationX(tuning.CurvationX),
      CurvationY(tuning.CurvationY),
      CPStepSize(tuning.CPStepSize),
      HeadCP(tuning.HeadCP),
      TailCP(tuning.TailCP),
      Sections(tuning.Sections),
      SectionCPCount(tuning.SectionCPCount),
      rectShapeWidth(tuning.rectShapeWidth),
      rectShapeHeight(tuning.rectShapeHeight),
      sameAngleNum(tuning.sameAngleNum),
      loop_(loop),
      angleRule_(angleRule) {}

InfiniteTrack::~InfiniteTrack() {
  loop_.routines().StopOwner(this);
  loop_.timers().CancelOwner(this);
}

void InfiniteTrack::FixedUpdate() {
  if (mInitState == 0) loop_.routines().Start(Build(), this);
  if (mInitState == 2 && mUpdateSpline) AdvanceRoad();
}

Routine InfiniteTrack::Build() {
  mInitState = 1;
  mGenerators.clear();
  TrackSpline->AddControlPoint({0, 0, 0});
  TrackSpline->AddControlPoint({0, 0, CPStepSize});
  mDir = {0, 0, 1};
  const int added = TailCP + HeadCP + Sections * SectionCPCount - 1;
  for (int i = 0; i < added; ++i) addTrackCP();
  TrackSpline->Recompute();
  for (int index = TailCP; index < TrackSpline->ControlPointCount() - HeadCP;
       index += SectionCPCount) {
    TrackSpline->MarkOrientationAnchor(index);
  }
  for (int i = 0; i < Sections; ++i) {
    mGenerators.push_back(buildGenerator(i));
    sectionMeshes_.push_back(std::make_shared<Mesh>("Generator " + std::to_string(i)));
  }
  for (const auto& generator : mGenerators) {
    while (!generator->IsInitialised()) co_await NextFrame{};
  }
  for (int i = 0; i < Sections; ++i) {
    updateSectionGenerator(i, i * SectionCPCount + TailCP, (i + 1) * SectionCPCount + TailCP);
  }
  mInitState = 2;
  mUpdateIn = SectionCPCount;
  const float start = TrackSpline->GetControlPoint(TailCP + 2).Distance();
  Controller->SetInitialPosition(start);
  Controller->SetPosition(start);
}

std::unique_ptr<MeshGenerator> InfiniteTrack::buildGenerator(int index) const {
  auto generator = std::make_unique<MeshGenerator>("Generator " + std::to_string(index));
  generator->pathInput.spline = TrackSpline;
  generator->pathInput.useCache = true;
  generator->rectangle.width = rectShapeWidth;
  generator->rectangle.height = rectShapeHeight;
  // The sharper the road may bend, the denser the sweep: per 100 road units, three pieces for
  // each degree of the sharpest bend. With bends of 10 degrees a 40-unit section takes 12 pieces,
  // which keep within a few hundredths of a road unit of the curve even at the outer edge.
  generator->extrusion.resolution =
      static_cast<int>(std::ceil(std::max(3.0f * CurvationX, 3.0f * CurvationY)));
  generator->volume.swapUV = true;
  return generator;
}

void InfiniteTrack::updateSectionGenerator(int index, int startIndex, int endIndex) {
  MeshGenerator& generator = *mGenerators[index];
  generator.pathInput.startControlPoint = startIndex;
  generator.pathInput.endControlPoint = endIndex;
  // The texture continues across sections: each starts where the one before ended.
  generator.volume.vOffset = std::fmod(lastSectionEndV, 1.0f);
  if (!generator.Refresh()) return;
  sectionMeshes_[index]->Assign(generator.Positions(), generator.Normals(), generator.Uvs(),
                                generator.Indices());
  ++sectionRebuilds_;
  // With U and V swapped, the along-road coordinate is stored first.
  const glm::vec2 last = generator.Uvs().back();
  lastSectionEndV = generator.volume.swapUV ? last.x : last.y;
}

void InfiniteTrack::addTrackCP() {
  Rng& rng = GameRandom();
  const float u1 = rng.Value01();
  const float s1 = static_cast<float>(rng.Sign());
  const float u2 = rng.Value01();
  const float s2 = static_cast<float>(rng.Sign());
  const float rndX = u1 * CurvationX * s1;
  const float rndY = u2 * CurvationY * s2;
  float angleX = preRndX, angleY = preRndY;
  if (dirSum == 0 || dirSum % sameAngleNum == 0)
    angleRule_.GetTrackAngle(rndX, rndY, angleX, angleY);
  ++dirSum;
  preRndX = angleX;
  preRndY = angleY;
  const int last = TrackSpline->ControlPointCount() - 1;
  const glm::vec3 p = TrackSpline->GetControlPoint(last).LocalPosition();
  const glm::quat turn(glm::radians(glm::vec3(angleX, angleY, 0.0f)));
  mDir = glm::normalize(turn * mDir);
  TrackSpline->AddControlPoint(p + mDir * CPStepSize);
}

void InfiniteTrack::Track_OnControlPointReached(ControlPoint&) {
  if (--mUpdateIn <= 0) {
    mUpdateSpline = true;
    mUpdateIn = SectionCPCount;
  }
}

void InfiniteTrack::AdvanceRoad() {
  // The dropped points' segments add up to the distance of the first point that stays, read
  // before any deletion so the curve is measured once, not once per dropped point.
  const float d = Controller->Position() - TrackSpline->GetControlPoint(SectionCPCount).Distance();
  for (int i = 0; i < SectionCPCount; ++i) TrackSpline->DeleteControlPoint(0);
  for (int i = 0; i < SectionCPCount; ++i) addTrackCP();
  // Anchoring measures the grown curve; the frames it changes are rebuilt on the next query,
  // so a second full recompute would only measure the same curve again.
  TrackSpline->MarkOrientationAnchor(TrackSpline->ControlPointCount() - 1);
  Controller->SetPosition(d);
  mUpdateSpline = false;
  // The stretch to sweep is the one this advance added, named by its last point: a faster ball
  // may advance the road again before the rebuild, and by then the indices have moved on.
  const std::uint64_t stretchEnd =
      TrackSpline->GetControlPoint(TrackSpline->ControlPointCount() - HeadCP - 1).Id();
  loop_.timers().Invoke(
      0.2f, [this, stretchEnd] { AdvanceSections(stretchEnd); }, this);
}

void InfiniteTrack::AdvanceSections(std::uint64_t stretchEnd) {
  const int generator = mCurrentGen;
  mCurrentGen = (mCurrentGen + 1) % Sections;
  const int end = TrackSpline->IndexOf(stretchEnd);
  if (end < SectionCPCount) return;  // already behind the ball and dropped
  updateSectionGenerator(generator, end - SectionCPCount, end);
}

}  // namespace marivex
