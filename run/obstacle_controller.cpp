/*
 * Places rows of three obstacles at new control points and takes them back when the points go.
 * AddObstacle draws a row's cell codes, takes a triple from the pool, positions it, gives it
 * numbers and appends it to activeObstacle; DeleteObstacle later returns the front row to
 * unActiveObstacle. Both lists hold plain pointers, while triples_ owns the triples. Series
 * numbers rise by one per placed row and, compared with the player's curSeriesNum, tell which rows
 * are still ahead. Start must run before obstacles are built or routines started.
 */
#include "run/obstacle_controller.h"

#include <algorithm>

#include "platform/gfx/particle_effect.h"
#include "platform/scene/node.h"
#include "platform/spline/spline.h"
#include "run/effects.h"
#include "run/game_controller.h"
#include "run/game_random.h"
#include "run/infinite_track.h"
#include "run/player_controller.h"

namespace marivex {
namespace {

constexpr float kObstacleLift = 6.0f;       // road units above the road's top surface
// GetTrackAngle compares trackSum before raising it, so counting from 0 the calls that see 0 to 6
// stay straight and the eighth is the first that can bend.
constexpr int kAngleRuleStraightCalls = 6;  // calls of the angle rule that keep the road straight

bool IsSpecialOf(const ObstacleScripts& obstacle, bool isChange, bool isSpeed) {
  const ObstacleTrigger& trigger = *obstacle.triggerScript;
  return (isChange && trigger.isChange) || (isSpeed && trigger.isSpeed);
}

}  // namespace

ObstacleController* ObstacleController::m_instance = nullptr;

ObstacleController::ObstacleController(const ObstacleTuning& tuning)
    : changeCPNum(tuning.rows.changeCPNum),
      speedCPNum(tuning.rows.speedCPNum),
      reawrdSpeedCPNum(tuning.rows.reawrdSpeedCPNum),
      resurrectionCPNum(tuning.resurrectionCPNum),
      changeCPDistance(tuning.rows.changeCPDistance),
      speedCPDistance(tuning.rows.speedCPDistance),
      rowTuning_(tuning.rows) {
  m_instance = this;
  unActiveObstacle.reserve(32);
  activeObstacle.reserve(32);
}

// Start hands out a pointer to rowTuning_ and the routines use this object, so both ties are cut
// here. The comparisons leave the registration of a controller created later intact.
ObstacleController::~ObstacleController() {
  if (seriesData && seriesData->rowTuning == &rowTuning_) seriesData->rowTuning = nullptr;
  if (scene_.routines) scene_.routines->StopOwner(this);
  if (m_instance == this) m_instance = nullptr;
}

void ObstacleController::Start(const Scene& scene) {
  scene_ = scene;
  seriesBeatsData = SeriesBeatsData::GetInstance();
  seriesData = seriesBeatsData->seriesData;
  seriesData->rowTuning = &rowTuning_;
  spline = scene.spline;
  infiniteTrack = scene.infiniteTrack;
  player = scene.player;
  // Obstacles keep a pointer to this struct, so it is a member and must be filled before
  // CreateTriple first runs.
  obstacleWorld_ = {player, this, infiniteTrack, scene.fx, scene.vibrate};
}

// triples_ counts triples in use as well as pooled ones, so a repeated call builds just the
// shortfall: with 6 built, Prewarm(8) adds 2.
void ObstacleController::Prewarm(int triples) {
  triples_.reserve(static_cast<std::size_t>(triples));
  unActiveObstacle.reserve(static_cast<std::size_t>(triples));
  activeObstacle.reserve(static_cast<std::size_t>(triples));
  while (static_cast<int>(triples_.size()) < triples) unActiveObstacle.push_back(CreateTriple());
}

// The id is passed on instead of the reference, because the routine resumes a frame later, when
// the point may be gone.
void ObstacleController::AfterCPAddCB(ControlPoint& controlpoint) {
  scene_.routines->Start(AddObstacle(controlpoint.Id()), this);
}

void ObstacleController::BeforeCPDeleteCB(ControlPoint& controlpoint) {
  scene_.routines->Start(DeleteObstacle(controlpoint.Id()), this);
}

void ObstacleController::GetTrackAngle(float rndX, float rndY, float& angleX, float& angleY) {
  angleX = 0;
  angleY = 0;
  if (trackSum > kAngleRuleStraightCalls) {
    // Each new step renews one of the two angles and keeps the other.
    if (GameRandom().RangeInt(0, 1) == 1) {
      angleX = rndX;
      angleY = preRndY;
    } else {
      angleX = preRndX;
      angleY = rndY;
    }
  }
  // The zeros of the straight stretch are stored too, so the first bend uses one axis: offered 10
  // and 4, it gives (10, 0) or (0, 4).
  preRndX = angleX;
  preRndY = angleY;
  ++trackSum;
}

ObstacleTriple* ObstacleController::TakeTriple(bool& created) {
  created = unActiveObstacle.empty();
  if (!created) {
    ObstacleTriple* pooled = unActiveObstacle.front();
    unActiveObstacle.erase(unActiveObstacle.begin());
    // The pool's entries 0, 1, 2 serve as middle, left, right.
    *pooled = ObstacleTriple{{pooled->obstacles[1], pooled->obstacles[0], pooled->obstacles[2]}};
    return pooled;
  }
  return CreateTriple();
}

ObstacleTriple* ObstacleController::CreateTriple() {
  auto triple = std::make_unique<ObstacleTriple>();
  for (ObstacleScripts*& obstacle : triple->obstacles) {
    obstacle = &scene_.createObstacle(obstacleWorld_);
  }
  triples_.push_back(std::move(triple));
  return triples_.back().get();
}

Routine ObstacleController::AddObstacle(uint64_t controlpointId) {
  co_await NextFrame{};
  int32_t sid = 0, id = 0;
  bool isReward = false;
  ForcedNumbers enforceNum{};
  const ObstacleRow row = seriesData->GetRowNum(sid, id, isReward, enforceNum);
  // An empty row leaves before createSeriesNum is used, so placed rows are numbered without gaps
  // and GetNextObstacleArray can look for seriesNum + 1.
  if (row[0] == "-1" && row[1] == "-1" && row[2] == "-1") co_return;
  const int index = spline->IndexOf(controlpointId);
  if (index < 0) co_return;  // the road already dropped it

  const glm::vec3 p = spline->GetControlPoint(index).LocalPosition();
  const SplineNearestPoint nearest = spline->NearestPoint(p);
  const glm::quat rotation = spline->OrientationAt(nearest.t);
  const float lane = infiniteTrack->shapeWidth() / 3.0f;
  const glm::vec3 n = nearest.position;
  const glm::vec3 s = spline->ExtrusionPoint(nearest.t, lane, 90.0f);
  const glm::vec3 l = spline->ExtrusionPoint(
      nearest.t, infiniteTrack->shapeHeight() * 0.5f + kObstacleLift, 180.0f);
  // n - l points away from the extrusion at 180 degrees and lifts the row by half the road's
  // height plus kObstacleLift. s - n is one lane sideways, added for left and subtracted for
  // right: a road 30 wide gives local positions -10, 0 and 10.
  const glm::vec3 middlePos = p + n - l;
  const glm::vec3 leftPos = middlePos + s - n;
  const glm::vec3 rightPos = middlePos - s + n;
  const int middleDir = GameRandom().Sign();

  bool created = false;
  ObstacleTriple* triple = TakeTriple(created);
  if (created) co_await NextFrame{};
  ObstacleScripts& left = *(*triple)[0];
  ObstacleScripts& middle = *(*triple)[1];
  ObstacleScripts& right = *(*triple)[2];
  // The outer obstacles start toward the middle, since they already stand where ObstacleMove
  // turns; the middle one may go either way.
  middle.UpdateInfo(rotation, middlePos, 0.0f, middleDir, triple, createSeriesNum);
  left.UpdateInfo(rotation, leftPos, -lane, 1, triple, createSeriesNum);
  right.UpdateInfo(rotation, rightPos, lane, -1, triple, createSeriesNum);
  ++createSeriesNum;
  co_await NextFrame{};

  CalculationNum(row, *triple, controlpointId, isReward, sid, id, enforceNum);
  // The row joins the list before CheckNumberRange, so its own number changes already widen the
  // range for the next row.
  activeObstacle.push_back(triple);
  CheckNumberRange();
}

void ObstacleController::CalculationNum(const ObstacleRow& row, ObstacleTriple& triple,
                                        uint64_t controlpointId, bool isReward, int32_t sid,
                                        int32_t id, const ForcedNumbers& enforceNum) {
  if (preMax == 0) preMax = preMin = player->num;
  for (int lane = 0; lane < 3; ++lane) {
    triple[lane]->UpdateCP(controlpointId);
    triple[lane]->UpdateStatus(row[lane], isReward, sid, id, enforceNum[lane]);
  }
}

// Turns a cell code into a number, measured against preMin and preMax, the range the ball may
// hold. Null or a code without a rule here gives -1.
int32_t ObstacleController::CalculateNum(const char* index) {
  Rng& rng = GameRandom();
  const std::string_view code = index ? index : "";
  // The cast drops the fraction, so half is preMin halved and rounded up. For preMin 7 it is 4:
  // code 1 asks for 1 to 3, codes 2 and 3 for 4 to 6.
  const int32_t half = preMin - static_cast<int32_t>(preMin * 0.5);
  if (code == "0") return rng.RangeInt(preMax, 9);
  if (code == "1") return rng.RangeInt(1, half - 1);
  if (code == "2") {
    // Code 2 shares one number between cells and draws anew once preMin has fallen to it: a num2
    // of 5 is replaced when preMin becomes 5.
    if (seriesData->num2 == -1 || seriesData->num2 >= preMin) {
      seriesData->num2 = rng.RangeInt(half, preMin - 1);
    }
    return seriesData->num2;
  }
  if (code == "3") return rng.RangeInt(half, preMin - 1);
  if (code == "8") return rng.RangeInt(2, 3);
  if (code == "a") {
    const int32_t number = rng.RangeInt(4, 8);
    // The number counts at once, ahead of CheckNumberRange: drawing 7 turns a range of 5 to 5 into
    // 5 to 7, and a following code 0 asks for 7 to 9.
    preMin = std::min(preMin, number);
    preMax = std::max(preMax, number);
    return number;
  }
  return -1;
}

// Rebuilds the range from the ball's number instead of widening the old one, so number changes
// left behind drop out. A ball at 5 with changes to 4 and 8 ahead gets 4 to 8.
void ObstacleController::CheckNumberRange() {
  int32_t lo = player->num, hi = player->num;
  const auto widen = [&lo, &hi](const ObstacleScripts& change) {
    lo = std::min(lo, change.numScript->num);
    hi = std::max(hi, change.numScript->num);
  };
  // A ball that steers across the row it just touched can still take that row's number change.
  for (const ObstacleTriple* triple : activeObstacle) {
    if (triple->seriesNum() != player->curSeriesNum) continue;
    for (const ObstacleScripts* obstacle : triple->obstacles) {
      if (obstacle->node().activeSelf() && IsSpecialOf(*obstacle, true, false)) widen(*obstacle);
    }
  }
  for (int k = 0;; ++k) {
    const ObstacleScripts* change = GetNearestSObstacle(true, false, k);
    if (!change) break;
    widen(*change);
  }
  preMax = hi;
  preMin = lo;
}

// num counts matches from 0, nearest row first and left to right within a row. This relies on
// activeObstacle being in rising series order.
ObstacleScripts* ObstacleController::GetNearestSObstacle(bool isChange, bool isSpeed, int num) {
  // The row the ball touched last may already have left the road; anchoring on it would then
  // see no row ahead at all, so the walk starts at the first row the ball has not touched.
  const auto ahead = std::find_if(
      activeObstacle.begin(), activeObstacle.end(),
      [this](const ObstacleTriple* triple) { return triple->seriesNum() > player->curSeriesNum; });
  int count = 0;
  for (auto it = ahead; it != activeObstacle.end(); ++it) {
    for (ObstacleScripts* obstacle : (*it)->obstacles) {
      if (!obstacle->node().activeSelf() || !IsSpecialOf(*obstacle, isChange, isSpeed)) continue;
      if (count++ == num) return obstacle;
    }
  }
  return nullptr;
}

Routine ObstacleController::DeleteObstacle(uint64_t controlpointId) {
  co_await NextFrame{};
  // Rows leave in the order they were added, so the front one is enough to check. A point whose
  // row was empty matches nothing here.
  if (activeObstacle.empty() || activeObstacle.front()->controlpoint() != controlpointId) {
    co_return;
  }
  ObstacleTriple* triple = activeObstacle.front();
  activeObstacle.erase(activeObstacle.begin());
  Recycle(*triple);
}

void ObstacleController::Recycle(ObstacleTriple& triple) {
  for (ObstacleScripts* obstacle : triple.obstacles) {
    if (ParticleEffect* effect = obstacle->moveScript->eft) {
      if (scene_.fx) scene_.fx->StopFX(*effect);
      // MarkNearest skips an obstacle whose eft already equals the marker, so a leftover pointer
      // would keep the marker from playing after reuse.
      obstacle->moveScript->eft = nullptr;
    }
    obstacle->node().SetActive(false);
  }
  unActiveObstacle.push_back(&triple);
}

void ObstacleController::Track_OnControlPointReached(ControlPoint& controlpoint) {
  infiniteTrack->Track_OnControlPointReached(controlpoint);
  passCP = &controlpoint;
  ++passCPNum;
  // Equality pauses once; the count is at least 1 here, so a pausePassCPNum of 0 does not match.
  if (passCPNum == pausePassCPNum) {
    scene_.controller->SetGamePause(true);
    ArrivePauseCP.Invoke();
  }
  UpdateSObstacleParticle();
}

void ObstacleController::MarkNearest(ObstacleScripts* target, ParticleEffect* effect) {
  if (!target || !effect || target->moveScript->eft == effect) return;
  // The marker exists once: whoever carried it before no longer does, so recycling that old
  // carrier cannot take the marker away from the obstacle that wears it now.
  for (ObstacleTriple* triple : activeObstacle) {
    for (ObstacleScripts* obstacle : triple->obstacles) {
      if (obstacle->moveScript->eft == effect) obstacle->moveScript->eft = nullptr;
    }
  }
  target->moveScript->eft = effect;
  if (scene_.fx) scene_.fx->PlayFX(target->node(), *effect, false);
}

void ObstacleController::UpdateSObstacleParticle() {
  if (!scene_.fx) return;
  // Nearest goes first: when a row is passed, the former second obstacle trades speed2 for speed1,
  // and then speed2 moves on to the new second.
  MarkNearest(GetNearestSObstacle(false, true, 0), scene_.fx->speed1);
  MarkNearest(GetNearestSObstacle(false, true, 1), scene_.fx->speed2);
  MarkNearest(GetNearestSObstacle(true, false, 0), scene_.fx->change1);
  MarkNearest(GetNearestSObstacle(true, false, 1), scene_.fx->change2);
}

// Empties num rows from seriesNum on, so 12 and 3 cover rows 12, 13 and 14. Numbers with no row on
// the road are passed over.
void ObstacleController::HideObstacleByCP(int32_t seriesNum, int32_t num) {
  for (int i = 0; i < num; ++i, ++seriesNum) {
    const auto found = std::find_if(
        activeObstacle.begin(), activeObstacle.end(),
        [seriesNum](const ObstacleTriple* triple) { return triple->seriesNum() == seriesNum; });
    if (found == activeObstacle.end()) continue;
    for (ObstacleScripts* obstacle : (*found)->obstacles) {
      if (ParticleEffect* effect = obstacle->moveScript->eft) effect->node().SetActive(false);
      obstacle->UpdateStatus("-1", false, -1, -1, -1);
    }
  }
  UpdateSObstacleParticle();
}

ObstacleTriple* ObstacleController::GetNextObstacleArray(int32_t seriesNum) {
  for (ObstacleTriple* triple : activeObstacle) {
    if (triple->seriesNum() == seriesNum + 1) return triple;
  }
  return nullptr;
}

std::array<int32_t, 3> ObstacleController::GetNextObstacleNumArray(int32_t seriesNum,
                                                                   int32_t& optimumNum) {
  std::array<int32_t, 3> numbers{-1, -1, -1};
  optimumNum = -1;
  if (ObstacleTriple* triple = GetNextObstacleArray(seriesNum)) {
    for (int lane = 0; lane < 3; ++lane) numbers[lane] = (*triple)[lane]->numScript->num;
    optimumNum = (*triple)[0]->GetOptimumNum();
  }
  return numbers;
}

void ObstacleController::StartRefreshRewardObstacle() {
  scene_.controller->SetGamePause(true);
  scene_.routines->Start(RefreshRewardObstacle(), this);
}

Routine ObstacleController::RefreshRewardObstacle() {
  if (ObstacleTriple* triple = GetNextObstacleArray(player->curSeriesNum)) {
    for (ObstacleScripts* obstacle : triple->obstacles) {
      obstacle->UpdateStatus("-1", false, -1, -2, -1);
    }
  }
  co_await WaitSeconds{0.5f};
}

// Pooled rows are outside activeObstacle and inactive nodes are skipped, so neither drifts before
// it is placed again.
void ObstacleController::Update(float deltaTime) {
  for (ObstacleTriple* triple : activeObstacle) {
    for (ObstacleScripts* obstacle : triple->obstacles) {
      if (obstacle->node().activeSelf()) obstacle->moveScript->Update(deltaTime);
    }
  }
}

}  // namespace marivex
