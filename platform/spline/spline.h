#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/event.h"

namespace marivex {

class Spline;
namespace curve {
struct Cubic;
}

// Frames along a spline use one convention: local +z is forward (the tangent), +y is up and +x is
// right (right = cross(up, forward)). A straight spline along world +z therefore has the identity
// rotation, and turning the up vector by +90 degrees about the tangent points to the left (-x).

// A control point of a spline. Its address stays valid, and its Id() unique within the process,
// for as long as the point exists, so listeners can recognise "their" point when it is deleted.
class ControlPoint {
 public:
  ControlPoint(const ControlPoint&) = delete;
  ControlPoint& operator=(const ControlPoint&) = delete;

  std::uint64_t Id() const { return id_; }
  int Index() const { return index_; }
  Spline& Owner() const { return *owner_; }

  // Position in the spline's own space. The spline has no transform of its own, so its space is
  // the world space and LocalPosition() == Position(); both exist because callers speak of both.
  glm::vec3 LocalPosition() const { return position_; }
  void SetLocalPosition(glm::vec3 position);
  glm::vec3 Position() const { return position_; }
  void SetPosition(glm::vec3 position) { SetLocalPosition(position); }

  // World units along the curve from this point to the next one; 0 for the last point.
  float SegmentLength() const;
  // World units along the curve from the spline's first point to this one.
  float Distance() const;
  // The spline parameter t (0 at the first point, 1 at the last) at this point.
  float Parameter() const;
  // Orientation of the curve's frame at this point.
  glm::quat Orientation() const;

  bool IsOrientationAnchor() const { return anchorUp_.has_value(); }

 private:
  friend class Spline;
  ControlPoint(Spline& owner, std::uint64_t id, glm::vec3 position);

  Spline* owner_;
  std::uint64_t id_;
  int index_ = 0;
  glm::vec3 position_;
  std::optional<glm::vec3> anchorUp_;  // the up vector frozen when the point was made an anchor
};

// A point on the curve with its frame: unit tangent, unit up (perpendicular to the tangent).
struct SplineFrame {
  glm::vec3 position{0.0f};
  glm::vec3 tangent{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};

  glm::vec3 Right() const { return glm::cross(up, tangent); }
  glm::quat Rotation() const;
};

// The point of the curve nearest to a given position.
struct SplineNearestPoint {
  float t = 0.0f;  // spline parameter
  glm::vec3 position{0.0f};
};

// A smooth curve through control points (centripetal Catmull-Rom), with arc length, a frame that
// does not twist (rotation-minimising, pinned at orientation anchors) and change notifications.
//
// Parameters: t runs from 0 at the first control point to 1 at the last, each segment taking an
// equal share (control point i sits at t = i / (count - 1)). Distances are world units along the
// curve from the first control point.
//
// Queries read a sample cache that Recompute() rebuilds; a query after a change rebuilds it first,
// so answers are always current and an explicit Recompute() only chooses when the work is done.
//
// Ends: trimming points off either end leaves the remaining curve, its lengths and its frames
// exactly as they were, because the last point removed from an end keeps shaping that end.
// Without one, the end continues the turn of its last two chords, which suits a road that bends
// in steady arcs.
class Spline {
 public:
  // Samples of the cache per segment between two control points.
  static constexpr int kSamplesPerSegment = 8;

  Spline();
  Spline(const Spline&) = delete;
  Spline& operator=(const Spline&) = delete;
  ~Spline();

  // Appends a control point and raises the added event with it.
  ControlPoint& AddControlPoint(glm::vec3 localPosition);
  // Raises the about-to-be-deleted event with the point, then deletes it. Out-of-range indices are
  // logged and ignored.
  void DeleteControlPoint(int index);

  int ControlPointCount() const { return static_cast<int>(points_.size()); }
  ControlPoint& GetControlPoint(int index) { return *points_.at(index); }
  const ControlPoint& GetControlPoint(int index) const { return *points_.at(index); }
  // Index of the control point with this id, or -1 when it no longer exists.
  int IndexOf(std::uint64_t id) const;

  // Freezes the frame the curve has at this point now: later changes elsewhere on the spline
  // (points deleted before it, points appended after it) leave its orientation as it is.
  void MarkOrientationAnchor(int index);
  void ClearOrientationAnchor(int index);

  // Rebuilds the sample cache (positions, arc length, frames) now.
  void Recompute();
  // A spline is a curve once it holds at least two control points.
  bool IsInitialised() const { return points_.size() >= 2; }

  float Length() const;
  float DistanceToParameter(float distance) const;
  float ParameterToDistance(float t) const;

  SplineFrame FrameAt(float t) const;
  SplineFrame FrameAtDistance(float distance) const;
  glm::vec3 PositionAt(float t) const { return FrameAt(t).position; }
  glm::vec3 TangentAt(float t) const { return FrameAt(t).tangent; }
  glm::quat OrientationAt(float t) const { return FrameAt(t).Rotation(); }
  glm::vec3 PositionAtDistance(float distance) const { return FrameAtDistance(distance).position; }
  glm::vec3 TangentAtDistance(float distance) const { return FrameAtDistance(distance).tangent; }
  glm::quat OrientationAtDistance(float distance) const {
    return FrameAtDistance(distance).Rotation();
  }

  SplineNearestPoint NearestPoint(glm::vec3 position) const;

  // The point `radius` world units from the curve at t, in the direction of the up vector turned by
  // `angleDegrees` about the tangent (+90 degrees points to the left, 180 below).
  glm::vec3 ExtrusionPoint(float t, float radius, float angleDegrees) const;

  Event<ControlPoint&>& ControlPointAddedEvent() { return addedEvent_; }
  Event<ControlPoint&>& ControlPointAboutToBeDeletedEvent() { return deletingEvent_; }

 private:
  friend class ControlPoint;

  struct Sample {
    float distance;  // world units from the first control point
    glm::vec3 position;
    glm::vec3 tangent;
    glm::vec3 up;
  };
  // A place on the curve as segment index and local parameter u in [0, 1].
  struct SegmentPlace {
    int segment;
    float u;
  };

  void MarkChanged() { geometryStale_ = true; }
  void EnsureComputed() const;
  void RebuildGeometry() const;
  void RebuildFrames() const;
  glm::vec3 LeadIn() const;
  glm::vec3 LeadOut() const;
  glm::vec3 NeighbourBefore(int index) const;
  glm::vec3 NeighbourAfter(int index) const;

  SegmentPlace PlaceOfParameter(float t) const;
  SegmentPlace PlaceOfDistance(float distance) const;
  SplineFrame FrameAtPlace(SegmentPlace place) const;
  float ParameterOfPlace(SegmentPlace place) const;
  float SquaredDistanceAt(int segment, float u, glm::vec3 target) const;
  float RefineNearest(int segment, float uLow, float uHigh, glm::vec3 target) const;

  std::vector<std::unique_ptr<ControlPoint>> points_;
  // Deleted points kept for reuse, so a road that grows at one end as it shrinks at the other
  // allocates nothing once it has its length.
  std::vector<std::unique_ptr<ControlPoint>> sparePoints_;
  std::optional<glm::vec3> removedFirst_;  // last point trimmed from the start
  std::optional<glm::vec3> removedLast_;   // last point trimmed from the end
  Event<ControlPoint&> addedEvent_;
  Event<ControlPoint&> deletingEvent_;

  // The cache, rebuilt on demand from const queries.
  mutable bool geometryStale_ = true;
  mutable bool framesStale_ = true;
  mutable std::vector<curve::Cubic> segments_;  // one per pair of neighbouring control points
  mutable std::vector<Sample> samples_;
  mutable std::vector<float> segmentLengths_;  // world units, one per segment
};

}  // namespace marivex
