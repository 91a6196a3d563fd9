/*
 * Checks a road curve, the controller that moves along it and the generator that sweeps a box mesh
 * over a stretch of it. Curves come mainly from BuildStraight, where point i lies at distance 20 *
 * i and answers can be worked out by hand, or from RoadBuilder, where the curve bends in two
 * directions and results are compared with the spline's own frames. AdvanceRoad trims the start
 * and extends the end as a running road does; the curved controller runs and the allocation test
 * go through it. The fixtures own the spline, which has to outlive the controllers and generators
 * that refer to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/spline/mesh_generator.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_controller.h"
#include "support/counted_new.h"

namespace marivex {
namespace {

constexpr float kStep = 20.0f;  // road units between control points, as on the road

// The tolerance holds for each axis by itself, so two points that pass can still lie up to about
// 1.7 times the tolerance apart.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

float AngleBetween(glm::quat a, glm::quat b) {
  return 2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))));
}

// The points run along +z from the origin, so count points span (count - 1) * 20 units: 6 points
// end at z = 100 and 18 at z = 340.
void BuildStraight(Spline& spline, int count) {
  for (int i = 0; i < count; ++i) spline.AddControlPoint({0.0f, 0.0f, kStep * i});
}

// Appends control points the way the road does: a heading turned by pitch and yaw steps. The
// steps change both angles, so the curve leaves every plane and a frame carried along it twists
// unless it is pinned.
class RoadBuilder {
 public:
  // Holds only a reference, so a temporary builder is enough for one Append; the points stay in
  // the spline. A road that is extended later needs the same builder again, since heading and turn
  // count live here.
  explicit RoadBuilder(Spline& spline) : spline_(spline) {}

  // On an empty spline the first of the count points is the origin and takes no turn, so
  // Append(12) gives 12 points and 11 steps. On a spline that has points it continues from the
  // last one.
  void Append(int count) {
    constexpr float kPitchDegrees[] = {4.0f, -3.0f, 5.0f, -2.0f};
    constexpr float kYawDegrees[] = {7.0f, -6.0f, 8.0f, -9.0f};
    for (int i = 0; i < count; ++i) {
      if (spline_.ControlPointCount() == 0) {
        spline_.AddControlPoint({0.0f, 0.0f, 0.0f});
        continue;
      }
      // Each pair of angles is used for three points before the next one: added_ 0 to 2 gives turn
      // 0, 3 to 5 gives turn 1, and 12 starts again at 0. The count survives between calls, so
      // Append(18) followed by Append(2) makes the same curve as Append(20).
      const int turn = (added_++ / 3) % 4;
      const glm::quat step(glm::radians(glm::vec3(kPitchDegrees[turn], kYawDegrees[turn], 0.0f)));
      // The turn is applied to the heading so far, so the angles add up along the road.
      // Normalizing stops rounding from building up over many steps, which would slowly change the
      // 20-unit chord between points.
      heading_ = glm::normalize(step * heading_);
      const glm::vec3 last = spline_.GetControlPoint(spline_.ControlPointCount() - 1).Position();
      spline_.AddControlPoint(last + heading_ * kStep);
    }
  }

 private:
  Spline& spline_;
  glm::vec3 heading_{0.0f, 0.0f, 1.0f};
  int added_ = 0;
};

// What the road does when the ball has passed two control points: drop two at the start, move
// the controller back by their lengths, append two and pin the new last point's frame.
void AdvanceRoad(Spline& spline, RoadBuilder& road, SplineController& controller) {
  // Read before the first delete, while it still measures from the old start. With two 20-unit
  // segments dropped, a ball at 120 ends up at 80, which is the same place on the road.
  float distance = controller.Position();
  for (int i = 0; i < 2; ++i) {
    // The length has to be read before the delete, because afterwards index 0 is already the next
    // point.
    distance -= spline.GetControlPoint(0).SegmentLength();
    spline.DeleteControlPoint(0);
  }
  road.Append(2);
  spline.Recompute();
  // The mark follows a Recompute so that the frame it pins is one worked out with both new points
  // in place.
  spline.MarkOrientationAnchor(spline.ControlPointCount() - 1);
  spline.Recompute();
  // Placing the controller reports no control points, so moving the origin of the distances back
  // does not repeat any report.
  controller.SetPosition(distance);
}

// --------------------------------------------------------------------------------------------
// Spline

TEST(SplineTest, CurvePassesThroughEveryControlPoint) {
  Spline spline;
  RoadBuilder(spline).Append(12);
  for (int i = 0; i < spline.ControlPointCount(); ++i) {
    const ControlPoint& point = spline.GetControlPoint(i);
    SCOPED_TRACE("control point " + std::to_string(i));
    // The same point is reached by its parameter and by its distance. The second way also has to
    // turn a distance into a parameter, so its tolerance is ten times wider.
    ExpectNear(spline.PositionAt(point.Parameter()), point.Position(), 1e-4f);
    ExpectNear(spline.PositionAtDistance(point.Distance()), point.Position(), 1e-3f);
  }
}

// With equal straight segments the parameter is simply the share of the length, so 30 of 100 units
// must give 0.3 and 0.3 must give 30 back.
TEST(SplineTest, StraightLineLengthsAreExact) {
  Spline spline;
  BuildStraight(spline, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(spline.GetControlPoint(i).Distance(), kStep * i);
    // A segment belongs to the point it starts from. The last point starts none, so its length is
    // 0.
    EXPECT_FLOAT_EQ(spline.GetControlPoint(i).SegmentLength(), i < 5 ? kStep : 0.0f);
  }
  EXPECT_FLOAT_EQ(spline.Length(), 100.0f);
  ExpectNear(spline.PositionAtDistance(30.0f), {0.0f, 0.0f, 30.0f}, 1e-5f);
  EXPECT_FLOAT_EQ(spline.DistanceToParameter(30.0f), 0.3f);
  EXPECT_FLOAT_EQ(spline.ParameterToDistance(0.3f), 30.0f);
}

// No Recompute is called here: each query after a change has to bring the curve up to date by
// itself. The first Length fills in the old values, so stale ones would show up as 40 instead of
// 60 or 80.
TEST(SplineTest, QueriesAfterAChangeSeeTheChange) {
  Spline spline;
  BuildStraight(spline, 3);
  EXPECT_FLOAT_EQ(spline.Length(), 40.0f);
  spline.GetControlPoint(2).SetLocalPosition({0.0f, 0.0f, 60.0f});
  EXPECT_FLOAT_EQ(spline.GetControlPoint(2).Distance(), 60.0f);
  spline.AddControlPoint({0.0f, 0.0f, 80.0f});
  EXPECT_FLOAT_EQ(spline.Length(), 80.0f);
}

// The line is 100 units long, so t is the nearest z divided by 100: a target at z = 47 has t =
// 0.47, however far to the side it stands.
struct NearestCase {
  glm::vec3 target;
  float t;
  glm::vec3 nearest;
};

class SplineNearestTest : public testing::TestWithParam<NearestCase> {};

// The first three targets have their foot inside the line. The last two lie past an end, at z =
// 150 and z = -10, and must be held to t = 1 and t = 0 instead of being carried on beyond the
// road.
TEST_P(SplineNearestTest, FindsTheNearestPointOfAStraightLine) {
  Spline spline;
  BuildStraight(spline, 6);  // z = 0 ... 100
  const SplineNearestPoint found = spline.NearestPoint(GetParam().target);
  EXPECT_NEAR(found.t, GetParam().t, 1e-5f);
  ExpectNear(found.position, GetParam().nearest, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SplineNearestTest,
    testing::Values(NearestCase{{5.0f, 3.0f, 47.0f}, 0.47f, {0.0f, 0.0f, 47.0f}},
                    NearestCase{{0.0f, 0.0f, 60.0f}, 0.6f, {0.0f, 0.0f, 60.0f}},
                    NearestCase{{-8.0f, 0.0f, 99.5f}, 0.995f, {0.0f, 0.0f, 99.5f}},
                    NearestCase{{0.0f, 4.0f, 150.0f}, 1.0f, {0.0f, 0.0f, 100.0f}},
                    NearestCase{{2.0f, 0.0f, -10.0f}, 0.0f, {0.0f, 0.0f, 0.0f}}));

TEST(SplineTest, NearestPointOfACurveIsTheFootOfThePerpendicular) {
  Spline spline;
  RoadBuilder(spline).Append(12);
  for (const float distance : {5.0f, 63.0f, 120.0f, 171.0f}) {
    const SplineFrame frame = spline.FrameAtDistance(distance);
    // The target is moved only across the tangent, 7 to the right and 2 up, so the frame's own
    // position is the foot of the perpendicular. This holds while the offset, about 7.3 units,
    // stays well below the bend radius; the road turns at most about 9.4 degrees per 20 units, a
    // radius of roughly 120.
    const glm::vec3 target = frame.position + 7.0f * frame.Right() + 2.0f * frame.up;
    const SplineNearestPoint found = spline.NearestPoint(target);
    SCOPED_TRACE("distance " + std::to_string(distance));
    EXPECT_NEAR(spline.ParameterToDistance(found.t), distance, 1e-2f);
    ExpectNear(found.position, frame.position, 1e-2f);
  }
  // A target on the curve itself, and on a join between two segments, has to give that point's own
  // parameter.
  const ControlPoint& point = spline.GetControlPoint(5);
  EXPECT_NEAR(spline.NearestPoint(point.Position()).t, point.Parameter(), 1e-6f);
}

// Fixes the axes that the rest builds on: local +z is forward, +y is up and +x is right, so a road
// along +z has no rotation at all.
TEST(SplineTest, StraightRoadFacesForwardWithUpUp) {
  Spline spline;
  BuildStraight(spline, 5);
  for (const float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    const glm::quat rotation = spline.OrientationAt(t);
    ExpectNear(rotation * glm::vec3(0, 0, 1), {0.0f, 0.0f, 1.0f}, 1e-5f);
    ExpectNear(rotation * glm::vec3(0, 1, 0), {0.0f, 1.0f, 0.0f}, 1e-5f);
    ExpectNear(rotation * glm::vec3(1, 0, 0), {1.0f, 0.0f, 0.0f}, 1e-5f);
  }
}

// Steps of 7 units against points about 20 apart sample the frames mostly between control points,
// where they are interpolated and not just read from a point.
TEST(SplineTest, FramesFollowTheCurveWithoutTwistingAway) {
  Spline spline;
  RoadBuilder(spline).Append(18);
  for (float distance = 0.0f; distance < spline.Length(); distance += 7.0f) {
    const SplineFrame frame = spline.FrameAtDistance(distance);
    const glm::quat rotation = frame.Rotation();
    // The rotation and the tangent have to describe the same forward direction, and the up vector
    // must stay square to it, or a mesh built on the frame would be skewed.
    ExpectNear(rotation * glm::vec3(0, 0, 1), frame.tangent, 1e-4f);
    // An up.y above 0.9 means the up vector leans less than about 26 degrees from the vertical.
    EXPECT_NEAR(glm::dot(frame.up, frame.tangent), 0.0f, 1e-5f);
    // the road never banks far: its steps are small
    EXPECT_GT(frame.up.y, 0.9f) << "at distance " << distance;
  }
}

// Records each control point's orientation by id, so it can be compared after points have gone.
std::vector<std::pair<std::uint64_t, glm::quat>> Orientations(const Spline& spline, int from,
                                                              int to) {
  // The end index is left out: from 2 to 15 records points 2 to 14.
  std::vector<std::pair<std::uint64_t, glm::quat>> result;
  for (int i = from; i < to; ++i) {
    result.emplace_back(spline.GetControlPoint(i).Id(), spline.GetControlPoint(i).Orientation());
  }
  return result;
}

// The largest change of orientation of the recorded points that still exist.
float LargestTurn(const Spline& spline,
                  const std::vector<std::pair<std::uint64_t, glm::quat>>& recorded) {
  float largest = 0.0f;
  for (const auto& [id, rotation] : recorded) {
    const int index = spline.IndexOf(id);
    // Points that were trimmed have no index any more and are skipped. If none of the recorded
    // points is left the result is 0, so a caller has to record points that outlast its trim.
    if (index < 0) continue;
    largest =
        std::max(largest, AngleBetween(spline.GetControlPoint(index).Orientation(), rotation));
  }
  return largest;
}

// Deletes at index 0 each time because the remaining points are renumbered after every delete;
// counting the index up would leave every second point in place.
void TrimStart(Spline& spline, int count) {
  for (int i = 0; i < count; ++i) spline.DeleteControlPoint(0);
  spline.Recompute();
}

TEST(SplineTest, AnchoredFramesStayWhenTheStartIsTrimmed) {
  Spline spline;
  RoadBuilder(spline).Append(18);
  // The frames are worked out before they are pinned, so the anchors hold the same orientations
  // that are recorded in the next step.
  spline.Recompute();
  // Every second point from 2 to 14 is pinned. The odd points between them are recorded too, so
  // the check also covers frames that lie between two anchors.
  for (int i = 2; i < 15; i += 2) spline.MarkOrientationAnchor(i);
  const auto before = Orientations(spline, 2, 15);

  // Drops points 0 to 3, with the anchored point 2 among them, so the old point 4 becomes the
  // start. Points 4 to 14 are left to compare.
  TrimStart(spline, 4);
  EXPECT_LT(LargestTurn(spline, before), 1e-4f);
}

TEST(SplineTest, UnanchoredFramesWouldTurnWhenTheStartIsTrimmed) {
  // The same curve without anchors: this is what the anchors guard against.
  Spline spline;
  RoadBuilder(spline).Append(18);
  const auto before = Orientations(spline, 2, 15);

  TrimStart(spline, 4);
  // Without anchors the frames are carried from a new start and come out turned. If this stops
  // holding, the curve no longer twists enough for the anchored test above to prove anything.
  EXPECT_GT(LargestTurn(spline, before), 1e-3f);
}

TEST(SplineTest, TrimmingTheStartKeepsTheRestOfTheCurve) {
  Spline spline;
  RoadBuilder(spline).Append(18);
  std::vector<float> lengths;
  std::vector<glm::vec3> midpoints;
  // Point 17 is the last one and has no segment, so the loop ends at 16 and gathers 15 lengths and
  // midpoints.
  for (int i = 2; i < 17; ++i) {
    const ControlPoint& point = spline.GetControlPoint(i);
    lengths.push_back(point.SegmentLength());
    midpoints.push_back(spline.PositionAtDistance(point.Distance() + 0.5f * point.SegmentLength()));
  }

  TrimStart(spline, 2);
  // After two deletes the old point i + 2 has index i, which lines the points up with the recorded
  // lists. The new first segment is compared as well, although the point before it is gone, so its
  // shape may not depend on that neighbour still being there.
  for (int i = 0; i < 15; ++i) {
    const ControlPoint& point = spline.GetControlPoint(i);
    EXPECT_FLOAT_EQ(point.SegmentLength(), lengths[i]);
    ExpectNear(spline.PositionAtDistance(point.Distance() + 0.5f * point.SegmentLength()),
               midpoints[i], 1e-3f);
  }
}

// The direction follows from the angle as (-sin, cos, 0): 0 degrees is up, 90 is left and -90 is
// right on a road along +z.
struct ExtrusionCase {
  float angleDegrees;
  glm::vec3 direction;
};

class SplineExtrusionTest : public testing::TestWithParam<ExtrusionCase> {};

TEST_P(SplineExtrusionTest, TurnsTheUpVectorAboutTheTangent) {
  Spline spline;
  BuildStraight(spline, 5);
  const float t = spline.DistanceToParameter(50.0f);
  ExpectNear(spline.ExtrusionPoint(t, 20.0f, GetParam().angleDegrees),
             glm::vec3(0.0f, 0.0f, 50.0f) + 20.0f * GetParam().direction, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Angles, SplineExtrusionTest,
                         testing::Values(ExtrusionCase{0.0f, {0, 1, 0}},      // up
                                         ExtrusionCase{90.0f, {-1, 0, 0}},    // left
                                         ExtrusionCase{180.0f, {0, -1, 0}},   // below
                                         ExtrusionCase{-90.0f, {1, 0, 0}}));  // right

TEST(SplineTest, ExtrusionAtNinetyDegreesIsLeftOnACurveToo) {
  Spline spline;
  RoadBuilder(spline).Append(10);
  const float t = spline.DistanceToParameter(77.0f);
  const SplineFrame frame = spline.FrameAt(t);
  // Uses the frame's own right vector and not the world axis, since on a bend left is no longer
  // -x.
  ExpectNear(spline.ExtrusionPoint(t, 20.0f, 90.0f), frame.position - 20.0f * frame.Right(), 1e-4f);
}

TEST(SplineTest, ReportsAddedAndAboutToBeDeletedPoints) {
  Spline spline;
  std::vector<const ControlPoint*> added;
  std::vector<std::pair<const ControlPoint*, int>> deleting;  // point, count while told
  spline.ControlPointAddedEvent().Add([&](ControlPoint& point) { added.push_back(&point); });
  // The handler runs while the point is still in the spline: its index leads back to the same
  // object and the count still includes it, so a listener can read the point and its neighbours
  // before they change.
  spline.ControlPointAboutToBeDeletedEvent().Add([&](ControlPoint& point) {
    EXPECT_EQ(&spline.GetControlPoint(point.Index()), &point);
    deleting.emplace_back(&point, spline.ControlPointCount());
  });

  // These references are used after later adds and after the delete of another point, so a control
  // point must keep its address for as long as it is in the spline.
  ControlPoint& first = spline.AddControlPoint({0, 0, 0});
  ControlPoint& second = spline.AddControlPoint({0, 0, 20});
  ControlPoint& third = spline.AddControlPoint({0, 0, 40});
  EXPECT_EQ(added, (std::vector<const ControlPoint*>{&first, &second, &third}));

  // The id is copied first because the reference to the first point may not be used once that
  // point has been deleted.
  const std::uint64_t firstId = first.Id();
  spline.DeleteControlPoint(0);
  ASSERT_EQ(deleting.size(), 1u);
  EXPECT_EQ(deleting[0].second, 3);
  EXPECT_EQ(spline.IndexOf(firstId), -1);
  // The other points are the same objects, renumbered.
  EXPECT_EQ(&spline.GetControlPoint(0), &second);
  // Indexes move up by one when the first point goes while ids stay the same, which is why
  // anything remembered across a trim is kept by id.
  EXPECT_EQ(third.Index(), 1);
  EXPECT_EQ(spline.IndexOf(third.Id()), 1);
}

TEST(SplineTest, DeletingAMissingIndexIsLoggedAndIgnored) {
  std::vector<std::string> errors;
  // The sink writes into a local vector, so the previous one has to be back before this test ends.
  const log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  Spline spline;
  BuildStraight(spline, 3);
  // With three points the valid indexes are 0 to 2: 3 is just past the end and -1 is below the
  // start. Each attempt has to log one error.
  spline.DeleteControlPoint(3);
  spline.DeleteControlPoint(-1);
  log::SetSink(previous);
  EXPECT_EQ(spline.ControlPointCount(), 3);
  EXPECT_EQ(errors.size(), 2u);
}

TEST(SplineTest, IsACurveFromTwoControlPoints) {
  Spline spline;
  EXPECT_FALSE(spline.IsInitialised());
  spline.AddControlPoint({1, 2, 3});
  EXPECT_FALSE(spline.IsInitialised());
  // One point is no curve yet but can still be asked for a position, and it answers with that
  // point exactly, hence a tolerance of 0.
  ExpectNear(spline.PositionAt(0.5f), {1, 2, 3}, 0.0f);
  spline.AddControlPoint({1, 2, 23});
  EXPECT_TRUE(spline.IsInitialised());
  EXPECT_FLOAT_EQ(spline.Length(), 20.0f);
}

// --------------------------------------------------------------------------------------------
// SplineController

class SplineControllerTest : public testing::Test {
 protected:
  SplineControllerTest() {
    // The lateness is taken inside the report, since the position and the point's distance may
    // both change as soon as the road is trimmed.
    controller.ControlPointPassedEvent().Add([this](ControlPoint& point) {
      passed.push_back(point.Index());
      passedIds.push_back(point.Id());
      passedAt.push_back(controller.Position() - point.Distance());
    });
  }

  // The controller is built from the spline and has to be declared after it, as members are
  // constructed in this order and destroyed in the reverse one.
  Spline spline;
  SplineController controller{spline};
  std::vector<int> passed;
  std::vector<std::uint64_t> passedIds;
  std::vector<float> passedAt;  // road units past the point when it was reported
};

// At 180 units per second a 0.02 s step covers 3.6 units, so two points 20 apart can never fall
// into one step. Fifty steps make 180 units and reach point 9; point 0 is not reported because the
// run starts on it.
TEST_F(SplineControllerTest, ReportsControlPointsOneByOne) {
  BuildStraight(spline, 10);
  controller.SetSpeed(180.0f);
  std::vector<int> stepOfReport;
  for (int step = 0; step < 50; ++step) {
    const std::size_t before = passed.size();
    controller.Advance(0.02f);
    ASSERT_LE(passed.size(), before + 1) << "two points in one small step";
    if (passed.size() > before) stepOfReport.push_back(step);
  }
  EXPECT_EQ(passed, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // A point is reported in the step that reaches it, so it lies no further back than the 3.6 units
  // of that step.
  for (const float late : passedAt) {
    EXPECT_GE(late, 0.0f);
    EXPECT_LT(late, 180.0f * 0.02f);
  }
}

// Positions are road units on a straight road of 180; the reported indexes are listed in the order
// in which they have to arrive.
struct MoveCase {
  float from;
  float speed;
  float seconds;
  std::vector<int> reported;
  float end;
};

class SplineControllerMoveTest : public SplineControllerTest,
                                 public testing::WithParamInterface<MoveCase> {};

TEST_P(SplineControllerMoveTest, ReportsEveryPointOnTheWay) {
  BuildStraight(spline, 10);  // z = 0 ... 180
  controller.SetPosition(GetParam().from);
  controller.SetSpeed(GetParam().speed);
  controller.Advance(GetParam().seconds);
  EXPECT_EQ(passed, GetParam().reported);
  EXPECT_FLOAT_EQ(controller.Position(), GetParam().end);
}

// Reaching a point counts as passing it, but starting on it does not: from 80 to 100 only point 5
// is reported. From 10 the ball covers 85 units to 95 and passes 20, 40, 60 and 80. Moving back
// from 95 to 45 crosses 80 and 60 without a report.
INSTANTIATE_TEST_SUITE_P(
    Moves, SplineControllerMoveTest,
    testing::Values(MoveCase{10.0f, 850.0f, 0.1f, {1, 2, 3, 4}, 95.0f},
                    MoveCase{80.0f, 100.0f, 0.2f, {5}, 100.0f},      // lands on a point
                    MoveCase{81.0f, 10.0f, 1.0f, {}, 91.0f},         // between points
                    MoveCase{150.0f, 500.0f, 1.0f, {8, 9}, 180.0f},  // stops at the end
                    MoveCase{95.0f, -100.0f, 0.5f, {}, 45.0f}));     // backwards

TEST_F(SplineControllerTest, PlacingReportsNothingAndCountsThePointStoodOn) {
  BuildStraight(spline, 10);
  controller.SetPosition(80.0f);
  EXPECT_TRUE(passed.empty());
  ASSERT_NE(controller.LastPassed(), nullptr);
  EXPECT_EQ(controller.LastPassed()->Index(), 4);
  controller.SetSpeed(180.0f);
  controller.Advance(0.2f);  // to 116
  // The move covers 36 units and passes 100 but not 120. Point 4 at 80 already counted as passed
  // when the ball was placed on it.
  EXPECT_EQ(passed, (std::vector<int>{5}));
}

TEST_F(SplineControllerTest, GoingBackReportsThePointsAgainOnTheWayForward) {
  BuildStraight(spline, 10);
  controller.SetPosition(50.0f);
  controller.SetSpeed(-100.0f);
  controller.Advance(0.2f);  // to 30
  controller.SetSpeed(100.0f);
  controller.Advance(0.3f);  // to 60
  // Going back over the point at 40 makes it count as ahead again, so the way forward reports it
  // together with the point at 60, where the ball stops.
  EXPECT_EQ(passed, (std::vector<int>{2, 3}));
}

TEST_F(SplineControllerTest, ResetReturnsToTheInitialPosition) {
  BuildStraight(spline, 10);
  controller.SetInitialPosition(80.0f);
  controller.SetSpeed(100.0f);
  controller.Advance(0.5f);
  controller.Reset();
  EXPECT_FLOAT_EQ(controller.Position(), 80.0f);
  ExpectNear(controller.Pose().position, {0.0f, 0.0f, 80.0f}, 1e-5f);
  // Only reports made after the reset should count. The speed is kept through it: 0.25 s at 100
  // units per second leads from 80 to 105, past point 5.
  passed.clear();
  controller.Advance(0.25f);
  EXPECT_EQ(passed, (std::vector<int>{5}));
}

TEST_F(SplineControllerTest, PoseFollowsTheCurve) {
  RoadBuilder(spline).Append(8);
  controller.SetPosition(55.0f);
  const SplinePose pose = controller.Pose();
  const SplineFrame frame = spline.FrameAtDistance(55.0f);
  ExpectNear(pose.position, frame.position, 1e-6f);
  ExpectNear(pose.rotation * glm::vec3(0, 0, 1), frame.tangent, 1e-5f);
  ExpectNear(pose.rotation * glm::vec3(0, 1, 0), frame.up, 1e-5f);
}

struct RoadRunCase {
  std::string name;
  float speed;         // road units per second
  bool trimWhileTold;  // the road advances inside the report instead of after the step
  bool straight;       // a straight road puts many steps exactly on control points
};

class SplineControllerRoadTest : public SplineControllerTest,
                                 public testing::WithParamInterface<RoadRunCase> {};

// The road's own loop: 18 points, the ball starting on point 4, two points dropped and two
// appended whenever it has passed two. Every appended point must be reported exactly once, in
// order, and the ball must not jump when the start is trimmed.
TEST_P(SplineControllerRoadTest, ReportsEachPointOnceWhileTheRoadAdvances) {
  const RoadRunCase& run = GetParam();
  RoadBuilder road(spline);
  // The straight road is made and extended without the builder, whose next points would start to
  // turn.
  if (run.straight) {
    BuildStraight(spline, 18);
  } else {
    road.Append(18);
  }
  std::vector<std::uint64_t> roadOrder;
  for (int i = 0; i < spline.ControlPointCount(); ++i) {
    roadOrder.push_back(spline.GetControlPoint(i).Id());
  }
  // Subscribed after the first 18 ids have been gathered, so none is entered twice. From here on
  // the list grows with the road and holds the order in which the points have to be reported.
  spline.ControlPointAddedEvent().Add(
      [&](ControlPoint& point) { roadOrder.push_back(point.Id()); });

  spline.Recompute();
  for (int i = 2; i < 15; i += 2) spline.MarkOrientationAnchor(i);
  controller.SetPosition(spline.GetControlPoint(4).Distance());
  controller.SetSpeed(run.speed);

  int untilAdvance = 2;
  bool advanceDue = false;
  float largestJump = 0.0f;
  // The same place is measured before and after the trim. Distances count from a new start
  // afterwards, but the ball must not have moved in space.
  const auto advance = [&] {
    const glm::vec3 before = controller.Pose().position;
    if (run.straight) {
      float distance = controller.Position();
      for (int i = 0; i < 2; ++i) {
        distance -= spline.GetControlPoint(0).SegmentLength();
        spline.DeleteControlPoint(0);
      }
      for (int i = 0; i < 2; ++i) {
        // Takes the last point anew for each of the two, so the second one is placed 20 units
        // beyond the first.
        const glm::vec3 last = spline.GetControlPoint(spline.ControlPointCount() - 1).Position();
        spline.AddControlPoint(last + glm::vec3(0.0f, 0.0f, kStep));
      }
      spline.Recompute();
      controller.SetPosition(distance);
    } else {
      AdvanceRoad(spline, road, controller);
    }
    largestJump = std::max(largestJump, glm::distance(before, controller.Pose().position));
    EXPECT_EQ(spline.ControlPointCount(), 18);
  };
  controller.ControlPointPassedEvent().Add([&](ControlPoint&) {
    // Lets every second report through. The ball starts on point 4, passes 5 and 6 and then loses
    // two points behind it, so it is back near index 4 with the same stretch of road ahead.
    if (--untilAdvance > 0) return;
    untilAdvance = 2;
    // Trimming here changes the spline and places the controller while its own Advance is still on
    // the way, so points renumbered in the middle of a step may not be skipped or reported again.
    if (run.trimWhileTold) {
      advance();
    } else {
      advanceDue = true;
    }
  });

  const std::uint64_t startId = spline.GetControlPoint(4).Id();
  constexpr float kPhysicsStep = 0.02f;  // seconds
  for (int step = 0; step < 1500; ++step) {
    controller.Advance(kPhysicsStep);
    if (advanceDue) {
      advance();
      advanceDue = false;
    }
  }

  // The ball starts on this point, which therefore is never reported; the expected list begins
  // with the one after it.
  const auto first = std::find(roadOrder.begin(), roadOrder.end(), startId) + 1;
  // std::equal below reads as many ids from roadOrder as were reported, so the list must be long
  // enough first.
  ASSERT_GE(roadOrder.end() - first, static_cast<long>(passedIds.size()));
  EXPECT_TRUE(std::equal(passedIds.begin(), passedIds.end(), first))
      << "a point was reported twice, out of order or not at all";
  // 1500 steps of 0.02 s: the distance travelled in control points, give or take the last one.
  const float travelled = run.speed * kPhysicsStep * 1500.0f;
  // On a curve the arcs are a little longer than the 20-unit chords, so a long run passes a few
  // points fewer than the straight count.
  const float slack = run.straight ? 1.0f : 1.0f + 0.002f * travelled / kStep;
  EXPECT_NEAR(static_cast<float>(passedIds.size()), travelled / kStep, slack);
  EXPECT_LT(largestJump, 1e-3f);
  // Taking segment lengths off the position again and again leaves small rounding errors, so a
  // report may come a hair before the point.
  for (const float late : passedAt) EXPECT_GE(late, -1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SplineControllerRoadTest,
    testing::Values(RoadRunCase{"CurvedAfterTheStep", 180.0f, false, false},
                    RoadRunCase{"CurvedWhileTold", 180.0f, true, false},
                    // One advance per step drops two points of 20 units: above 2000 units per
                    // second the ball would outrun the road, which no run comes near.
                    RoadRunCase{"CurvedFastNearlyTwoPerStep", 1900.0f, false, false},
                    RoadRunCase{"StraightOnPointsAfterTheStep", 1000.0f, false, true},
                    RoadRunCase{"StraightOnPointsWhileTold", 1000.0f, true, true}),
    [](const testing::TestParamInfo<RoadRunCase>& info) { return info.param.name; });

// --------------------------------------------------------------------------------------------
// MeshGenerator

class MeshGeneratorTest : public testing::Test {
 protected:
  static constexpr float kWidth = 60.0f;  // road units
  static constexpr float kHeight = 2.0f;  // road units
  static constexpr int kResolution = 30;  // pieces per 100 road units
  // Follows from the resolution: 30 pieces per 100 units over 40 units make 12. Changing
  // kResolution or the stretch changes this number too.
  static constexpr int kPieces = 12;      // of a 40-unit stretch

  // The control point numbers choose the stretch: from 2 to 4 on a straight road covers z = 40 to
  // 80.
  void Configure(MeshGenerator& generator, int start, int end) {
    generator.pathInput.spline = &spline;
    generator.pathInput.startControlPoint = start;
    generator.pathInput.endControlPoint = end;
    generator.rectangle = {kWidth, kHeight};
    generator.extrusion.resolution = kResolution;
  }

  Spline spline;
};

TEST_F(MeshGeneratorTest, StraightStretchIsABoxOfTheRoadsSize) {
  BuildStraight(spline, 18);
  MeshGenerator generator("Generator 0");
  Configure(generator, 2, 4);
  ASSERT_TRUE(generator.Refresh());

  const auto& positions = generator.Positions();
  // Twelve pieces need 13 rings. Each ring has 8 vertices, two for each corner, so that
  // neighbouring faces can have their own normals, which makes 104.
  ASSERT_EQ(positions.size(), static_cast<std::size_t>((kPieces + 1) * 8));
  // Each piece has four faces of two triangles with 6 indexes, 288 in all. Nothing is left over
  // for caps, so the two ends stay open.
  EXPECT_EQ(generator.Indices().size(), static_cast<std::size_t>(kPieces * 4 * 6));
  glm::vec3 low(1e9f);
  glm::vec3 high(-1e9f);
  for (const glm::vec3& p : positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  ExpectNear(low, {-30.0f, -1.0f, 40.0f}, 1e-4f);
  ExpectNear(high, {30.0f, 1.0f, 80.0f}, 1e-4f);
}

TEST_F(MeshGeneratorTest, NormalsPointOutAndTrianglesAgree) {
  RoadBuilder(spline).Append(18);
  MeshGenerator generator;
  Configure(generator, 6, 8);
  ASSERT_TRUE(generator.Refresh());
  const auto& positions = generator.Positions();
  const auto& normals = generator.Normals();
  const auto& indices = generator.Indices();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    EXPECT_NEAR(glm::length(normals[i]), 1.0f, 1e-5f);
    const glm::vec3 curve = spline.NearestPoint(positions[i]).position;
    // The vector from the nearest point of the curve to a vertex leads out of the box, so a normal
    // that points outward has a positive dot product with it.
    EXPECT_GT(glm::dot(normals[i], positions[i] - curve), 0.0f) << "vertex " << i;
  }
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    const glm::vec3 a = positions[indices[i]];
    const glm::vec3 facing =
        glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
    // The cross product follows the winding of the triangle. A face wound the other way would
    // disagree with its normals and vanish when back faces are culled.
    EXPECT_GT(glm::dot(facing, normals[indices[i]]), 0.0f) << "triangle " << i / 3;
  }
}

TEST_F(MeshGeneratorTest, VRunsAlongTheRoadFromTheOffset) {
  BuildStraight(spline, 18);
  MeshGenerator generator;
  Configure(generator, 2, 4);
  generator.volume.vOffset = 0.25f;
  ASSERT_TRUE(generator.Refresh());
  const auto& positions = generator.Positions();
  const auto& uvs = generator.Uvs();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // By default the texture repeats once per road width, so 40 units along a 60-unit road add
    // about 0.667 to the offset, and the stretch ends near 0.917.
    EXPECT_NEAR(uvs[i].y, 0.25f + (positions[i].z - 40.0f) / kWidth, 1e-5f);
    EXPECT_GE(uvs[i].x, 0.0f);
    EXPECT_LE(uvs[i].x, 1.0f + 1e-6f);
  }
  EXPECT_NEAR(generator.EndV(), 0.25f + 40.0f / kWidth, 1e-5f);
  EXPECT_FLOAT_EQ(uvs.back().y, generator.EndV());
}

TEST_F(MeshGeneratorTest, ConsecutiveStretchesJoinInShapeAndTexture) {
  RoadBuilder(spline).Append(18);
  MeshGenerator first;
  MeshGenerator second;
  Configure(first, 2, 4);
  Configure(second, 4, 6);
  ASSERT_TRUE(first.Refresh());
  // Only the fraction matters for a repeating texture: a stretch that ended at 2.3 is followed by
  // one starting at 0.3. This keeps V small however long the road grows.
  second.volume.vOffset = std::fmod(first.EndV(), 1.0f);
  ASSERT_TRUE(second.Refresh());

  constexpr std::size_t kRing = 8;
  // The last ring of the first mesh and the first ring of the second lie on the same control point
  // and must match vertex by vertex.
  const std::size_t lastRing = first.Positions().size() - kRing;
  for (std::size_t k = 0; k < kRing; ++k) {
    ExpectNear(second.Positions()[k], first.Positions()[lastRing + k], 1e-3f);
    ExpectNear(second.Normals()[k], first.Normals()[lastRing + k], 1e-4f);
    const float seam = first.Uvs()[lastRing + k].y - second.Uvs()[k].y;
    // The two V values may differ by whole repeats, which look the same, so only what is left
    // after rounding counts.
    EXPECT_NEAR(seam - std::round(seam), 0.0f, 1e-5f) << "texture jumps at the seam";
  }
}

TEST_F(MeshGeneratorTest, SwapPutsVIntoU) {
  BuildStraight(spline, 18);
  MeshGenerator plain;
  MeshGenerator swapped;
  Configure(plain, 2, 4);
  Configure(swapped, 2, 4);
  plain.volume.vOffset = swapped.volume.vOffset = 0.4f;
  swapped.volume.swapUV = true;
  ASSERT_TRUE(plain.Refresh());
  ASSERT_TRUE(swapped.Refresh());
  ASSERT_EQ(plain.Uvs().size(), swapped.Uvs().size());
  for (std::size_t i = 0; i < plain.Uvs().size(); ++i) {
    EXPECT_EQ(swapped.Uvs()[i], glm::vec2(plain.Uvs()[i].y, plain.Uvs()[i].x));
  }
  // Swapping affects the stored pairs only. The end value still measures along the road, so it can
  // go on serving as the next stretch's offset.
  EXPECT_FLOAT_EQ(swapped.EndV(), plain.EndV());
}

TEST_F(MeshGeneratorTest, TextureLengthSetsTheRepeat) {
  BuildStraight(spline, 18);
  MeshGenerator generator;
  Configure(generator, 2, 4);
  generator.volume.textureLength = 20.0f;
  ASSERT_TRUE(generator.Refresh());
  // The 40-unit stretch holds two repeats of a 20-unit texture, and the setting applies across the
  // road as well as along it.
  EXPECT_NEAR(generator.EndV(), 2.0f, 1e-5f);
  EXPECT_NEAR(generator.Uvs()[1].x, 3.0f, 1e-5f);  // top face, right edge: 60 / 20
}

TEST_F(MeshGeneratorTest, ParameterSpacingWithoutTheCacheBuildsTheSameRoad) {
  RoadBuilder(spline).Append(18);
  MeshGenerator cached;
  MeshGenerator direct;
  Configure(cached, 8, 10);
  Configure(direct, 8, 10);
  direct.pathInput.useCache = false;
  ASSERT_TRUE(cached.Refresh());
  ASSERT_TRUE(direct.Refresh());
  // Just the end V and the outermost vertices are compared, since rings in between may sit at
  // other places when they are spaced in another way.
  EXPECT_NEAR(direct.EndV(), cached.EndV(), 1e-4f);
  ExpectNear(direct.Positions().front(), cached.Positions().front(), 1e-4f);
  ExpectNear(direct.Positions().back(), cached.Positions().back(), 1e-3f);
}

struct BadRange {
  int start;
  int end;
};

class MeshGeneratorRangeTest : public MeshGeneratorTest,
                               public testing::WithParamInterface<BadRange> {};

TEST_P(MeshGeneratorRangeTest, RefusesAStretchOutsideTheSpline) {
  BuildStraight(spline, 18);
  MeshGenerator generator("Generator 3");
  Configure(generator, 2, 4);
  ASSERT_TRUE(generator.Refresh());
  // A good mesh is built first, so that the refusal can be shown to leave it and its version as
  // they were.
  const std::vector<glm::vec3> built = generator.Positions();

  std::vector<std::string> errors;
  const log::Sink previous = log::SetSink([&](log::Level level, std::string_view line) {
    if (level == log::Level::Error) errors.emplace_back(line);
  });
  generator.pathInput.startControlPoint = GetParam().start;
  generator.pathInput.endControlPoint = GetParam().end;
  const bool refreshed = generator.Refresh();
  // Put back before the first ASSERT: a failing ASSERT leaves the test at once, and the sink would
  // then write into a destroyed vector.
  log::SetSink(previous);

  EXPECT_FALSE(refreshed);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Generator 3"), std::string::npos);
  EXPECT_EQ(generator.MeshVersion(), 1u);
  EXPECT_EQ(generator.Positions(), built);
}

// An empty stretch, a reversed one, a start below 0, and an end of 18 where the last of the 18
// points is 17.
INSTANTIATE_TEST_SUITE_P(Ranges, MeshGeneratorRangeTest,
                         testing::Values(BadRange{3, 3}, BadRange{5, 4}, BadRange{-1, 2},
                                         BadRange{16, 18}));

TEST_F(MeshGeneratorTest, IsInitialisedOnceItCanBuild) {
  MeshGenerator generator;
  EXPECT_FALSE(generator.IsInitialised());
  generator.pathInput.spline = &spline;
  spline.AddControlPoint({0, 0, 0});
  EXPECT_FALSE(generator.IsInitialised());
  spline.AddControlPoint({0, 0, 20});
  EXPECT_TRUE(generator.IsInitialised());
  // A rectangle without height has no body to build, so a generator that was ready stops being so
  // and Refresh refuses.
  generator.rectangle.height = 0.0f;
  EXPECT_FALSE(generator.IsInitialised());
  EXPECT_FALSE(generator.Refresh());
}

TEST_F(MeshGeneratorTest, RebuildingAllocatesNothing) {
  RoadBuilder road(spline);
  road.Append(18);
  SplineController controller(spline);
  MeshGenerator generator;
  Configure(generator, 12, 14);
  // The first build makes the buffers as large as a 40-unit stretch needs; the second one, of
  // about the same length, has to manage with them.
  ASSERT_TRUE(generator.Refresh());
  const std::uint64_t firstVersion = generator.MeshVersion();

  // The road's next section: the spline has moved on, the stretch and offset are new.
  AdvanceRoad(spline, road, controller);
  generator.volume.vOffset = std::fmod(generator.EndV(), 1.0f);
  generator.pathInput.startControlPoint = 12;
  generator.pathInput.endControlPoint = 14;
  // Counting starts after the spline has been recomputed and the inputs set, so only Refresh
  // itself is measured. The result is read before any EXPECT, which might allocate.
  const long before = testing_support::AllocationCount();
  const bool refreshed = generator.Refresh();
  const long allocations = testing_support::AllocationCount() - before;

  EXPECT_TRUE(refreshed);
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(generator.MeshVersion(), firstVersion + 1);
}

}  // namespace
}  // namespace marivex
