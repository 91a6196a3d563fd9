#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/routine.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/spline/mesh_generator.h"
#include "run/run_tuning.h"

namespace marivex {

class ControlPoint;
class FrameLoop;
class ObstacleController;
class Spline;
class SplineController;

// Grows an endless road ahead of the ball and removes it behind: a spline of control points
// CPStepSize apart, swept into solid road sections by a fixed set of mesh generators reused in
// turn. New control points continue the road's heading, turned by small random pitch and yaw
// steps that hold for sameAngleNum points, so the road bends in smooth arcs.
class InfiniteTrack {
 public:
  InfiniteTrack(const TrackTuning& tuning, Spline& spline, SplineController& controller,
                MaterialPtr roadMaterial, FrameLoop& loop, ObstacleController& angleRule);
  ~InfiniteTrack();
  InfiniteTrack(const InfiniteTrack&) = delete;
  InfiniteTrack& operator=(const InfiniteTrack&) = delete;

  float shapeWidth() const { return rectShapeWidth; }
  float shapeHeight() const { return rectShapeHeight; }

  void FixedUpdate();  // once per physics step
  void Track_OnControlPointReached(ControlPoint& controlpoint);

  // The road sections: one mesh per generator, rebuilt in turn.
  const std::vector<std::unique_ptr<MeshGenerator>>& generators() const { return mGenerators; }
  const std::vector<MeshPtr>& sectionMeshes() const { return sectionMeshes_; }
  int32_t sectionRebuilds() const { return sectionRebuilds_; }

  Spline* TrackSpline;
  SplineController* Controller;
  MaterialPtr RoadMaterial;
  float CurvationX, CurvationY;  // degrees
  float CPStepSize;              // road units
  int32_t HeadCP, TailCP, Sections, SectionCPCount;
  float rectShapeWidth, rectShapeHeight;  // road units
  int32_t mInitState = 0;                 // 0 not built, 1 building, 2 ready
  bool mUpdateSpline = false;
  int32_t mUpdateIn = 0;
  std::vector<std::unique_ptr<MeshGenerator>> mGenerators;
  int32_t mCurrentGen = 0;
  float lastSectionEndV = 0;
  glm::vec3 mDir{0, 0, 1};
  int32_t dirSum = 0;
  float preRndX = 0, preRndY = 0;
  int32_t sameAngleNum;

 private:
  Routine Build();
  std::unique_ptr<MeshGenerator> buildGenerator(int index) const;
  void updateSectionGenerator(int generator, int startIndex, int endIndex);
  void addTrackCP();
  void AdvanceRoad();
  void AdvanceSections(std::uint64_t stretchEnd);

  FrameLoop& loop_;
  ObstacleController& angleRule_;
  std::vector<MeshPtr> sectionMeshes_;
  int32_t sectionRebuilds_ = 0;
};

}  // namespace marivex
