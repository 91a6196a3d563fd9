#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "run/obstacle.h"
#include "run/run_tuning.h"
#include "run/series_data.h"

namespace marivex {

class ControlPoint;
class GameController;
class NodeRegistry;
class NodeTemplate;
class RoutineScheduler;
class Spline;
class TriggerWorld;

// Turns the rows of the series generator into triples of obstacles across the road at new control
// points, recycles them when their control points fall behind, keeps the range of numbers the
// ball may carry so that drawn numbers stay fair, pauses the run at the tutorial's stop, hands the
// special-obstacle markers to the nearest special obstacles and clears rows on revive.
class ObstacleController {
 public:
  static ObstacleController* Instance() { return m_instance; }

  // What the controller works with, wired by the world.
  struct Scene {
    Node* obstacleNode = nullptr;  // parent of all obstacles
    Spline* spline = nullptr;
    InfiniteTrack* infiniteTrack = nullptr;
    PlayerController* player = nullptr;
    GameController* controller = nullptr;
    RoutineScheduler* routines = nullptr;
    FXManager* fx = nullptr;
    // Builds one obstacle (root with ObstacleScripts, ObstacleMove; "Num"; "Welter") under the
    // obstacle node; the world supplies it so the looks and colliders are the scene's own.
    std::function<ObstacleScripts&(const ObstacleWorld&)> createObstacle;
    void (*vibrate)() = nullptr;
  };

  explicit ObstacleController(const ObstacleTuning& tuning);
  ~ObstacleController();
  ObstacleController(const ObstacleController&) = delete;
  ObstacleController& operator=(const ObstacleController&) = delete;

  void Start(const Scene& scene);
  // Builds `triples` obstacle triples up front, so placing rows later never allocates.
  void Prewarm(int triples);

  void AfterCPAddCB(ControlPoint& controlpoint);
  void BeforeCPDeleteCB(ControlPoint& controlpoint);
  void Track_OnControlPointReached(ControlPoint& controlpoint);
  void GetTrackAngle(float rndX, float rndY, float& angleX, float& angleY);

  int32_t CalculateNum(const char* index);
  void HideObstacleByCP(int32_t seriesNum, int32_t num);
  ObstacleTriple* GetNextObstacleArray(int32_t seriesNum);
  std::array<int32_t, 3> GetNextObstacleNumArray(int32_t seriesNum, int32_t& optimumNum);
  ObstacleScripts* GetNearestSObstacle(bool isChange, bool isSpeed, int num);
  void StartRefreshRewardObstacle();
  void UpdateSObstacleParticle();
  // Widens the fair range to every number the number-change obstacles ahead can give the ball.
  void CheckNumberRange();

  // Moves the moving obstacles; called every frame.
  void Update(float deltaTime);

  // Tuning of the run scene.
  int32_t changeCPNum, speedCPNum, reawrdSpeedCPNum, resurrectionCPNum;
  int32_t changeCPDistance, speedCPDistance;

  PlayerController* player = nullptr;
  Spline* spline = nullptr;
  InfiniteTrack* infiniteTrack = nullptr;
  int32_t trackSum = 0;
  float preRndX = 0, preRndY = 0;
  int32_t pausePassCPNum = 0;  // passed control points at which the run pauses; 0 = never
  Event<> ArrivePauseCP;
  int32_t preMax = 0, preMin = 0;
  int32_t createSeriesNum = 1;
  const ControlPoint* passCP = nullptr;
  int32_t passCPNum = 0;
  SeriesData* seriesData = nullptr;
  SeriesBeatsData* seriesBeatsData = nullptr;
  std::vector<ObstacleTriple*> unActiveObstacle;
  std::vector<ObstacleTriple*> activeObstacle;

  std::size_t createdTriples() const { return triples_.size(); }

 private:
  Routine AddObstacle(uint64_t controlpointId);
  Routine DeleteObstacle(uint64_t controlpointId);
  Routine RefreshRewardObstacle();
  ObstacleTriple* TakeTriple(bool& created);
  ObstacleTriple* CreateTriple();
  void CalculationNum(const ObstacleRow& row, ObstacleTriple& triple, uint64_t controlpointId,
                      bool isReward, int32_t sid, int32_t id, const ForcedNumbers& enforceNum);
  void MarkNearest(ObstacleScripts* target, ParticleEffect* effect);
  void Recycle(ObstacleTriple& triple);

  static ObstacleController* m_instance;
  SpecialRowTuning rowTuning_;
  Scene scene_;
  ObstacleWorld obstacleWorld_;
  std::vector<std::unique_ptr<ObstacleTriple>> triples_;
};

}  // namespace marivex
