#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/gfx/particle_effect.h"
#include "platform/scene/node_registry.h"
#include "platform/scene/trigger_world.h"
#include "run/road_trail.h"
#include "run/run_tuning.h"

namespace marivex {

class Camera;
class ControlPoint;
class FingerMove;
class FollowCamera;
class FrameLoop;
class FXManager;
class GameController;
class GameInfoController;
class InfiniteTrack;
class KeyValueStore;
class Node;
class NumberSweep;
class ObstacleController;
class ObstacleScripts;
class PlayerController;
class Renderer;
class ResourceLoader;
class Spline;
class SplineController;
class StatisticsManager;
struct ObstacleWorld;
struct PointerInput;

// What a run world borrows from the process: the objects that outlive every load of "Main".
struct WorldServices {
  FrameLoop* loop = nullptr;
  KeyValueStore* store = nullptr;
  ResourceLoader* loader = nullptr;
  const PointerInput* pointer = nullptr;
  const RunTuning* tuning = nullptr;
  GameInfoController* progress = nullptr;   // may be null: default looks, no bookkeeping
  FXManager* fx = nullptr;                  // may be null: no effects
  StatisticsManager* statistics = nullptr;  // may be null: no analytics
  void (*vibrate)() = nullptr;
  bool simulateParticles = true;  // off: effects keep their timing, no particles
};

// The run scene "Main": road, obstacles, ball, steering and camera, built in code in the order a
// run needs and wired together. Every load of the scene is a fresh World; destroying it removes
// every node, routine, timer and frame-loop subscription it made, so nothing leaks into the next.
class World {
 public:
  static constexpr const char* kSceneName = "Main";

  explicit World(const WorldServices& services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  NodeRegistry& nodes() { return nodes_; }
  const NodeRegistry& nodes() const { return nodes_; }
  TriggerWorld& triggers() { return triggers_; }
  Camera& camera() const { return *camera_; }

  GameController& controller() const { return *controller_; }
  PlayerController& player() const { return *player_; }
  ObstacleController& obstacles() const { return *obstacles_; }
  InfiniteTrack& track() const { return *track_; }
  FingerMove& fingerMove() const { return *fingerMove_; }
  SplineController& splineController() const { return *splineController_; }
  Spline& spline() const { return *spline_; }
  Node& carrier() const { return *carrier_; }
  Node& ball() const { return *ball_; }

  // True once the road has been built on the first physics step.
  bool roadReady() const;

 private:
  void BuildPlayer();
  void BuildCamera();
  void BuildObstacleSystem();
  void BuildTrack();
  void StartComponents();
  void Subscribe();
  ObstacleScripts& CreateObstacle(const ObstacleWorld& obstacleWorld);
  void FixedUpdate();
  void Update();
  void LateUpdate();
  void AttachSectionRenderers();

  WorldServices services_;
  NodeRegistry nodes_;
  TriggerWorld triggers_;
  ParticleEffectSet effects_;  // the ball's own effects and its tail's

  std::unique_ptr<Spline> spline_;
  std::unique_ptr<SplineController> splineController_;
  std::unique_ptr<ObstacleController> obstacles_;
  std::unique_ptr<GameController> controller_;
  std::unique_ptr<PlayerController> player_;
  std::unique_ptr<InfiniteTrack> track_;
  std::unique_ptr<FingerMove> fingerMove_;
  std::unique_ptr<FollowCamera> followCamera_;
  std::unique_ptr<NumberSweep> numberSweep_;

  Node* controllerNode_ = nullptr;  // carried along the road
  Node* carrier_ = nullptr;         // "GameObject"
  Node* ball_ = nullptr;            // "GameObject/Sphere"
  Node* cameraRig_ = nullptr;
  Camera* camera_ = nullptr;
  Node* obstacleRoot_ = nullptr;
  Node* trackNode_ = nullptr;
  std::vector<Renderer*> sectionRenderers_;
  RoadTrail roadTrail_;

  std::vector<std::pair<Event<>*, Event<>::Id>> loopSubscriptions_;
  Event<ControlPoint&>::Id addedId_ = 0, deletingId_ = 0, passedId_ = 0;
};

}  // namespace marivex
