/*
 * Turns a list of control points into a smooth curve that can be queried by parameter or by
 * distance. Edits only set stale flags; the next query calls EnsureComputed(), which rebuilds the
 * cubics and samples first and the up vectors second. A query then converts its input to a segment
 * and local u, and evaluates the cubic there, taking the up vector from the samples on either
 * side. The cache is mutable and const queries may rebuild it, so even reads need outside locking
 * if several threads share a spline.
 */
#include "platform/spline/spline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/spline/curve_math.h"

namespace marivex {

namespace {

// Neighbouring segments share their boundary sample, so control point i sits at sample i *
// kSamples. Four points give 3 segments and 3 * 8 + 1 = 25 samples.
constexpr int kSamples = Spline::kSamplesPerSegment;

// Ids grow with every point made, so the points of one spline are always sorted by id.
std::uint64_t NextControlPointId() {
  static std::uint64_t lastId = 0;
  return ++lastId;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ControlPoint

ControlPoint::ControlPoint(Spline& owner, std::uint64_t id, glm::vec3 position)
    : owner_(&owner), id_(id), position_(position) {}

// Raises no event; the curve follows at the next query.
void ControlPoint::SetLocalPosition(glm::vec3 position) {
  position_ = position;
  owner_->MarkChanged();
}

float ControlPoint::SegmentLength() const {
  owner_->EnsureComputed();
  // The table has one entry per point, and the last entry stays at the zero it was filled with, so
  // the last point needs no special case.
  return owner_->segmentLengths_[index_];
}

float ControlPoint::Distance() const {
  owner_->EnsureComputed();
  return owner_->samples_[index_ * kSamples].distance;
}

float ControlPoint::Parameter() const {
  const int count = owner_->ControlPointCount();
  // Point 2 of 5 gives 2 / 4 = 0.5. A lone point returns 0 instead of dividing by zero.
  return count < 2 ? 0.0f : static_cast<float>(index_) / static_cast<float>(count - 1);
}

glm::quat ControlPoint::Orientation() const {
  return owner_->OrientationAt(Parameter());
}

glm::quat SplineFrame::Rotation() const {
  // The columns are the images of local x, y and z. Right() is the cross product of the other two,
  // which makes this a pure rotation, as quat_cast requires; normalising removes rounding drift.
  return glm::normalize(glm::quat_cast(glm::mat3(Right(), up, tangent)));
}

// ---------------------------------------------------------------------------------------------
// Control points and notifications

Spline::Spline() = default;
// Constructor and destructor are defined here because the header only forward-declares
// curve::Cubic, and the segment vector needs the complete type.
Spline::~Spline() = default;

ControlPoint& Spline::AddControlPoint(glm::vec3 localPosition) {
  ControlPoint* point = nullptr;
  if (sparePoints_.empty()) {
    // The constructor is private and open to Spline as a friend, so std::make_unique could not
    // call it.
    point = new ControlPoint(*this, NextControlPointId(), localPosition);
    points_.emplace_back(point);
  } else {
    point = sparePoints_.back().get();
    // A reused object needs a fresh id: it keeps the list sorted for IndexOf() and stops a
    // listener that remembers the old id from matching the new point. The old anchor has to go as
    // well.
    point->id_ = NextControlPointId();
    point->position_ = localPosition;
    point->anchorUp_.reset();
    points_.push_back(std::move(sparePoints_.back()));
    sparePoints_.pop_back();
  }
  point->index_ = ControlPointCount() - 1;
  // The new point now shapes the end; a point trimmed there earlier no longer does.
  removedLast_.reset();
  // Index and stale flag are set before the event, so a listener can already query the curve with
  // the new point in it.
  MarkChanged();
  addedEvent_.Invoke(*point);
  return *point;
}

void Spline::DeleteControlPoint(int index) {
  if (index < 0 || index >= ControlPointCount()) {
    log::Error("Spline: cannot delete control point " + std::to_string(index) + " of " +
               std::to_string(ControlPointCount()));
    return;
  }
  // The id is remembered because the index may no longer fit after the event. If a listener
  // deleted this very point, IndexOf() returns -1 and there is nothing left to do.
  const std::uint64_t id = points_[index]->Id();
  deletingEvent_.Invoke(*points_[index]);
  // A listener may have changed the spline; delete the point wherever it is now.
  index = IndexOf(id);
  if (index < 0) return;

  const glm::vec3 position = points_[index]->position_;
  // With points A, B, C and D, deleting D stores its position, and LeadOut() hands it back as the
  // neighbour after C. The segment from B to C is thus built from the same four positions as
  // before.
  if (index == 0) removedFirst_ = position;
  if (index == ControlPointCount() - 1) removedLast_ = position;
  // The object moves to the spare list rather than being freed, so its address can later belong to
  // a different point. Compare ids, not addresses, to recognise a point after its deletion.
  sparePoints_.push_back(std::move(points_[index]));
  points_.erase(points_.begin() + index);
  for (int i = index; i < ControlPointCount(); ++i) points_[i]->index_ = i;
  // With no points left there is no curve to shape, and old end positions must not bend one
  // started later.
  if (points_.empty()) {
    removedFirst_.reset();
    removedLast_.reset();
  }
  MarkChanged();
}

int Spline::IndexOf(std::uint64_t id) const {
  const auto found = std::lower_bound(points_.begin(), points_.end(), id,
                                      [](const std::unique_ptr<ControlPoint>& p,
                                         std::uint64_t wanted) { return p->Id() < wanted; });
  // The search stops at the first id not below the wanted one, which may be a later point: among
  // ids 3, 5 and 8, looking for 6 lands on 8 and has to return -1.
  if (found == points_.end() || (*found)->Id() != id) return -1;
  return static_cast<int>(found - points_.begin());
}

void Spline::MarkOrientationAnchor(int index) {
  if (index < 0 || index >= ControlPointCount()) {
    log::Error("Spline: cannot anchor control point " + std::to_string(index) + " of " +
               std::to_string(ControlPointCount()));
    return;
  }
  // The up vector is read from the samples, so pending edits must be worked in first or an
  // outdated frame would be frozen.
  EnsureComputed();
  points_[index]->anchorUp_ = samples_[index * kSamples].up;
  // Pinning the last point to the up it already has changes no frame: nothing lies beyond it,
  // and the stretch before it needs no twist. The road anchors every new end this way.
  if (index != ControlPointCount() - 1) framesStale_ = true;
}

void Spline::ClearOrientationAnchor(int index) {
  if (index < 0 || index >= ControlPointCount()) return;
  points_[index]->anchorUp_.reset();
  // Positions and lengths do not depend on anchors, so only the frames are rebuilt.
  framesStale_ = true;
}

// ---------------------------------------------------------------------------------------------
// Cache

void Spline::Recompute() {
  geometryStale_ = true;
  EnsureComputed();
}

void Spline::EnsureComputed() const {
  // Geometry comes first because the frames are carried along its tangents and positions. Each
  // flag is cleared only after its rebuild, so the rebuild functions must not call a public query:
  // it would enter here again with the flag still set and recurse without end.
  if (geometryStale_) {
    RebuildGeometry();
    geometryStale_ = false;
    framesStale_ = true;
  }
  if (framesStale_) {
    RebuildFrames();
    framesStale_ = false;
  }
}

// Supplies the point before the first one, which the first segment needs as its outer neighbour.
// At least two points must exist. With just two, the second is mirrored: points at z = 0 and z =
// 10 give z = -10.
glm::vec3 Spline::LeadIn() const {
  if (removedFirst_) return *removedFirst_;
  const glm::vec3 p0 = points_[0]->position_;
  const glm::vec3 p1 = points_[1]->position_;
  if (points_.size() < 3) return p0 + (p0 - p1);
  // Both chords are taken backwards, pointing out of the curve, so the start is handled as
  // LeadOut() handles the end.
  return curve::ContinueTurn(p0, p0 - p1, p1 - points_[2]->position_);
}

glm::vec3 Spline::LeadOut() const {
  if (removedLast_) return *removedLast_;
  const std::size_t n = points_.size();
  const glm::vec3 last = points_[n - 1]->position_;
  const glm::vec3 before = points_[n - 2]->position_;
  if (n < 3) return last + (last - before);
  return curve::ContinueTurn(last, last - before, before - points_[n - 3]->position_);
}

glm::vec3 Spline::NeighbourBefore(int index) const {
  return index == 0 ? LeadIn() : points_[index - 1]->position_;
}

glm::vec3 Spline::NeighbourAfter(int index) const {
  return index + 1 >= ControlPointCount() ? LeadOut() : points_[index + 1]->position_;
}

void Spline::RebuildGeometry() const {
  const int count = ControlPointCount();
  segmentLengths_.assign(static_cast<std::size_t>(count), 0.0f);
  if (count < 2) {
    segments_.clear();
    samples_.clear();
    // A lone point has no direction, so it gets a fixed frame facing +z with +y up.
    // RebuildFrames() leaves this sample alone.
    if (count == 1) samples_.push_back({0.0f, points_[0]->position_, {0, 0, 1}, {0, 1, 0}});
    return;
  }

  const int segmentCount = count - 1;
  segments_.resize(static_cast<std::size_t>(segmentCount));
  samples_.resize(static_cast<std::size_t>(segmentCount * kSamples + 1));
  // Lengths are summed in double, each segment on its own, so a segment's length does not depend
  // on what lies before it and long straight stretches stay exact.
  double segmentStart = 0.0;
  glm::vec3 previousTangent{0.0f, 0.0f, 1.0f};
  for (int i = 0; i < segmentCount; ++i) {
    const glm::vec3 p1 = points_[i]->position_;
    const glm::vec3 p2 = points_[i + 1]->position_;
    // Holding a reference into the vector is sound because it was resized before the loop and does
    // not grow inside it.
    const curve::Cubic& cubic = segments_[i] =
        curve::CentripetalSegment(NeighbourBefore(i), p1, p2, NeighbourAfter(i + 1));
    double along = 0.0;
    glm::vec3 previousPosition = p1;
    for (int k = 0; k <= kSamples; ++k) {
      const float u = static_cast<float>(k) / kSamples;
      const glm::vec3 position = cubic.Position(u);
      // Length is the sum of straight chords between samples, so distances on a bend come out
      // slightly below the true arc length.
      along += glm::distance(previousPosition, position);
      previousPosition = position;
      // The break comes after the last chord is added, so the segment's length is complete. The
      // next segment writes the shared sample at its k = 0, with the same distance; only the final
      // segment writes its own end.
      if (k == kSamples && i + 1 < segmentCount) break;  // the next segment's first sample
      Sample& sample = samples_[i * kSamples + k];
      sample.position = position;
      sample.distance = static_cast<float>(segmentStart + along);
      sample.tangent = curve::UnitTangent(cubic.Derivative(u), p2 - p1, previousTangent);
      sample.up = {0.0f, 1.0f, 0.0f};
      previousTangent = sample.tangent;
    }
    segmentLengths_[i] = static_cast<float>(along);
    segmentStart += along;
  }
}

// Frames are carried from sample to sample without twist. Anchors pin the frame: the stretch
// before the first anchor is carried backwards from it, every other stretch forwards from the
// anchor before it, and the twist left over on arriving at the next anchor is spread over the one
// segment leading into that anchor, so frames at the other control points depend only on the
// anchor before them and the curve between.
void Spline::RebuildFrames() const {
  const int count = ControlPointCount();
  if (count < 2) return;
  const int sampleCount = static_cast<int>(samples_.size());

  std::optional<int> previousAnchor;
  for (int i = 0; i < count; ++i) {
    if (!points_[i]->anchorUp_) continue;
    const int at = i * kSamples;
    // The tangent may have changed since the up vector was frozen, so it is made perpendicular to
    // the current one again.
    const glm::vec3 pinned = curve::PerpendicularUp(*points_[i]->anchorUp_, samples_[at].tangent);
    if (!previousAnchor) {
      samples_[at].up = pinned;
      for (int s = at; s > 0; --s) {
        samples_[s - 1].up =
            curve::TransportUp(samples_[s].up, samples_[s].position, samples_[s].tangent,
                               samples_[s - 1].position, samples_[s - 1].tangent);
      }
    } else {
      const int from = *previousAnchor * kSamples;
      for (int s = from; s < at; ++s) {
        samples_[s + 1].up =
            curve::TransportUp(samples_[s].up, samples_[s].position, samples_[s].tangent,
                               samples_[s + 1].position, samples_[s + 1].tangent);
      }
      // The frame has now been carried to the anchor as if it were free, and this is the angle by
      // which it misses the pinned up vector.
      const float twist = curve::SignedAngle(samples_[at].up, pinned, samples_[at].tangent);
      // For anchors at points 1 and 4, frames are carried over samples 8 to 32 but only 24 to 32
      // are twisted. A leftover of 40 degrees turns the sample halfway along that segment by 20.
      const int rampStart = at - kSamples;
      const float rampLength = samples_[at].distance - samples_[rampStart].distance;
      for (int s = rampStart + 1; s < at; ++s) {
        // Twist grows with distance, not sample number, so it is even along the road. If all
        // samples of the segment coincide, the sample number is used to avoid dividing by zero.
        const float share = rampLength > 0.0f
                                ? (samples_[s].distance - samples_[rampStart].distance) / rampLength
                                : static_cast<float>(s - rampStart) / kSamples;
        samples_[s].up = glm::angleAxis(twist * share, samples_[s].tangent) * samples_[s].up;
      }
      // The exact pinned vector is stored, not the rotated one, so rounding does not build up from
      // anchor to anchor.
      samples_[at].up = pinned;
    }
    previousAnchor = i;
  }

  // Covers everything after the last anchor, or the whole curve from a default up vector when
  // there is none.
  const int from = previousAnchor ? *previousAnchor * kSamples : 0;
  if (!previousAnchor) samples_[0].up = curve::InitialUp(samples_[0].tangent);
  for (int s = from; s + 1 < sampleCount; ++s) {
    samples_[s + 1].up =
        curve::TransportUp(samples_[s].up, samples_[s].position, samples_[s].tangent,
                           samples_[s + 1].position, samples_[s + 1].tangent);
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

float Spline::Length() const {
  EnsureComputed();
  return samples_.empty() ? 0.0f : samples_.back().distance;
}

Spline::SegmentPlace Spline::PlaceOfParameter(float t) const {
  const int segmentCount = ControlPointCount() - 1;
  const float x = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segmentCount);
  // With 5 points, t = 0.625 gives x = 2.5, so segment 2 at u = 0.5. At t = 1, x equals the
  // segment count, and the limit turns that into the last segment at u = 1.
  const int segment = std::min(static_cast<int>(x), segmentCount - 1);
  return {segment, x - static_cast<float>(segment)};
}

// Needs a current cache and at least two points; the callers check both.
Spline::SegmentPlace Spline::PlaceOfDistance(float distance) const {
  const int last = static_cast<int>(samples_.size()) - 1;
  const float clamped = std::clamp(distance, 0.0f, samples_[last].distance);
  const auto after =
      std::upper_bound(samples_.begin(), samples_.end(), clamped,
                       [](float d, const Sample& sample) { return d < sample.distance; });
  // The search finds the first sample beyond the distance. At the full length there is none, so
  // the limit picks the last interval and the share becomes 1.
  const int high = std::clamp(static_cast<int>(after - samples_.begin()), 1, last);
  const int low = high - 1;
  const float span = samples_[high].distance - samples_[low].distance;
  const float share = span > 0.0f ? (clamped - samples_[low].distance) / span : 0.0f;
  const int segment = std::min(low / kSamples, ControlPointCount() - 2);
  // Halfway between samples 9 and 10 is segment 1 with u = (9 - 8 + 0.5) / 8 = 0.1875. Between two
  // samples, u is taken to grow evenly with distance.
  const float u = (static_cast<float>(low - segment * kSamples) + share) / kSamples;
  return {segment, std::min(u, 1.0f)};
}

float Spline::ParameterOfPlace(SegmentPlace place) const {
  return (static_cast<float>(place.segment) + place.u) /
         static_cast<float>(ControlPointCount() - 1);
}

SplineFrame Spline::FrameAtPlace(SegmentPlace place) const {
  const curve::Cubic& cubic = segments_[place.segment];
  const glm::vec3 chord = points_[place.segment + 1]->position_ - points_[place.segment]->position_;
  const float x = place.u * kSamples;
  // At u = 1, x is 8; holding the step at 7 makes the high sample the segment's end instead of
  // reading beyond it.
  const int step = std::min(static_cast<int>(x), kSamples - 1);
  const Sample& low = samples_[place.segment * kSamples + step];
  const Sample& high = samples_[place.segment * kSamples + step + 1];

  SplineFrame frame;
  frame.position = cubic.Position(place.u);
  frame.tangent = curve::UnitTangent(cubic.Derivative(place.u), chord, low.tangent);
  // Position and tangent come from the cubic itself, while the up vector exists only at samples.
  // Mixing two of them leaves it slightly short and tilted, so it is squared up against the exact
  // tangent.
  frame.up = curve::PerpendicularUp(glm::mix(low.up, high.up, x - static_cast<float>(step)),
                                    frame.tangent);
  return frame;
}

SplineFrame Spline::FrameAt(float t) const {
  EnsureComputed();
  if (ControlPointCount() == 0) return {};
  if (ControlPointCount() == 1) return {samples_[0].position, samples_[0].tangent, samples_[0].up};
  return FrameAtPlace(PlaceOfParameter(t));
}

SplineFrame Spline::FrameAtDistance(float distance) const {
  EnsureComputed();
  if (ControlPointCount() == 0) return {};
  if (ControlPointCount() == 1) return {samples_[0].position, samples_[0].tangent, samples_[0].up};
  return FrameAtPlace(PlaceOfDistance(distance));
}

float Spline::DistanceToParameter(float distance) const {
  EnsureComputed();
  if (ControlPointCount() < 2) return 0.0f;
  // Segments share t equally whatever their length: with straight segments of 10 and 30 units,
  // distance 10 is t = 0.5 though it is a quarter of the way.
  return ParameterOfPlace(PlaceOfDistance(distance));
}

float Spline::ParameterToDistance(float t) const {
  EnsureComputed();
  if (ControlPointCount() < 2) return 0.0f;
  const SegmentPlace place = PlaceOfParameter(t);
  const float x = place.u * kSamples;
  const int step = std::min(static_cast<int>(x), kSamples - 1);
  const Sample& low = samples_[place.segment * kSamples + step];
  const Sample& high = samples_[place.segment * kSamples + step + 1];
  // Interpolates linearly between the same samples as PlaceOfDistance(), so the two conversions
  // undo each other up to rounding.
  return glm::mix(low.distance, high.distance, x - static_cast<float>(step));
}

float Spline::SquaredDistanceAt(int segment, float u, glm::vec3 target) const {
  const glm::vec3 offset = segments_[segment].Position(u) - target;
  return glm::dot(offset, offset);
}

// Golden-section search on one sample interval, where the distance has a single minimum; the
// interval's ends are candidates too, so a target on a sample is found exactly.
float Spline::RefineNearest(int segment, float uLow, float uHigh, glm::vec3 target) const {
  constexpr float kInverseGolden = 0.618034f;
  constexpr int kIterations = 32;
  float low = uLow;
  float high = uHigh;
  // The golden ratio lets one inner point be reused each round, so a round costs one evaluation
  // and keeps about 62 percent of the interval. After 32 rounds roughly 2e-7 of it is left.
  float left = high - kInverseGolden * (high - low);
  float right = low + kInverseGolden * (high - low);
  float leftValue = SquaredDistanceAt(segment, left, target);
  float rightValue = SquaredDistanceAt(segment, right, target);
  for (int i = 0; i < kIterations; ++i) {
    if (leftValue < rightValue) {
      high = right;
      right = left;
      rightValue = leftValue;
      left = high - kInverseGolden * (high - low);
      leftValue = SquaredDistanceAt(segment, left, target);
    } else {
      low = left;
      left = right;
      leftValue = rightValue;
      right = low + kInverseGolden * (high - low);
      rightValue = SquaredDistanceAt(segment, right, target);
    }
  }
  // Near its minimum the squared distance is too flat for float to place it finely; the
  // slope of the distance, which crosses zero there, is not. A few Newton steps on it finish
  // the search, each kept only when it stays inside the interval and gets closer.
  float best = 0.5f * (low + high);
  float bestValue = SquaredDistanceAt(segment, best, target);
  const curve::Cubic& cubic = segments_[segment];
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 offset = cubic.Position(best) - target;
    const glm::vec3 velocity = cubic.Derivative(best);
    const glm::vec3 acceleration = 2.0f * cubic.c + 6.0f * best * cubic.d;
    // Slope and curvature are both half the derivatives of the squared distance; the factor
    // cancels in the division below.
    const float slope = glm::dot(offset, velocity);
    const float curvature = glm::dot(velocity, velocity) + glm::dot(offset, acceleration);
    // Written as a negation so that NaN stops the loop too. Without positive curvature a Newton
    // step could head for a maximum.
    if (!(curvature > 0.0f)) break;
    const float next = best - slope / curvature;
    if (next < uLow || next > uHigh) break;
    const float nextValue = SquaredDistanceAt(segment, next, target);
    if (nextValue > bestValue) break;
    best = next;
    bestValue = nextValue;
  }
  for (const float end : {uLow, uHigh}) {
    const float value = SquaredDistanceAt(segment, end, target);
    if (value <= bestValue) {
      best = end;
      bestValue = value;
    }
  }
  return best;
}

SplineNearestPoint Spline::NearestPoint(glm::vec3 position) const {
  EnsureComputed();
  if (ControlPointCount() == 0) return {};
  if (ControlPointCount() == 1) return {0.0f, samples_[0].position};

  const int sampleCount = static_cast<int>(samples_.size());
  int nearest = 0;
  float nearestValue = glm::dot(samples_[0].position - position, samples_[0].position - position);
  for (int i = 1; i < sampleCount; ++i) {
    const glm::vec3 offset = samples_[i].position - position;
    const float value = glm::dot(offset, offset);
    if (value < nearestValue) {
      nearest = i;
      nearestValue = value;
    }
  }

  // The last of 25 samples has index 24, and 24 / 8 would name a segment 3 that does not exist;
  // the limit gives segment 2 with u = 1.
  SegmentPlace best{std::min(nearest / kSamples, ControlPointCount() - 2), 0.0f};
  best.u = static_cast<float>(nearest - best.segment * kSamples) / kSamples;
  float bestValue = nearestValue;
  // The closest point may lie on either side of the nearest sample, so both intervals are refined.
  // Sample 8 is tried as the end of segment 0 and as the start of segment 1; at the curve's ends
  // one interval is missing and is skipped.
  for (const int start : {nearest - 1, nearest}) {
    if (start < 0 || start + 1 >= sampleCount) continue;
    const int segment = start / kSamples;
    const float uLow = static_cast<float>(start - segment * kSamples) / kSamples;
    const float u = RefineNearest(segment, uLow, uLow + 1.0f / kSamples, position);
    const float value = SquaredDistanceAt(segment, u, position);
    // The sample itself is the starting candidate, so refinement can only improve the answer.
    if (value < bestValue) {
      best = {segment, u};
      bestValue = value;
    }
  }
  return {ParameterOfPlace(best), segments_[best.segment].Position(best.u)};
}

glm::vec3 Spline::ExtrusionPoint(float t, float radius, float angleDegrees) const {
  const SplineFrame frame = FrameAt(t);
  // The up vector has unit length and turning it keeps that, so the radius is in world units.
  const glm::vec3 direction = glm::angleAxis(glm::radians(angleDegrees), frame.tangent) * frame.up;
  return frame.position + radius * direction;
}

}  // namespace marivex
