#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "run/series_data.h"

namespace marivex {

class Collider;
class InfiniteTrack;
class Node;
class ObstacleController;
class ObstacleMove;
class ObstacleNum;
class ObstacleTrigger;
class ParticleEffect;
class PlayerController;
class Renderer;
class ResourceLoader;
class FXManager;
struct ObstacleTriple;

// What an obstacle needs of the run around it, shared by all obstacles of a world.
struct ObstacleWorld {
  PlayerController* player = nullptr;
  ObstacleController* placement = nullptr;
  InfiniteTrack* infiniteTrack = nullptr;
  FXManager* fx = nullptr;
  void (*vibrate)() = nullptr;
};

// The root of one obstacle: its row, its cell code and the row's best number.
class ObstacleScripts {
 public:
  ObstacleScripts(Node& root, ObstacleMove& move, ObstacleNum& number, ObstacleTrigger& trigger,
                  const ObstacleWorld& world);

  void UpdateInfo(const glm::quat& rotation, const glm::vec3& pos, float localPosX, int moveXDir,
                  ObstacleTriple* goArray, int32_t seriesNum);
  void UpdateStatus(const std::string& status, bool isReward, int32_t sid, int32_t id,
                    int32_t enforceNum);
  void UpdateCP(uint64_t controlpointId);
  int32_t GetOptimumNum() const;

  Node& node() const { return *root_; }
  const ObstacleWorld& world() const { return *world_; }
  bool IsEmptyLane() const { return status == "-1"; }

  ObstacleMove* moveScript;
  ObstacleNum* numScript;
  ObstacleTrigger* triggerScript;
  int32_t seriesNum = 0;
  std::string status = "-1";
  PlayerController* player = nullptr;
  ObstacleTriple* goArray = nullptr;

 private:
  Node* root_;
  const ObstacleWorld* world_;
};

// The digit shown on an obstacle.
class ObstacleNum {
 public:
  static constexpr int kTextureCount = RunState::kDigitTextures;
  static void LoadTextures(ResourceLoader& resources);
  static const TexturePtr* textures();

  ObstacleNum(Node& node, Renderer& renderer, ObstacleTrigger& trigger);
  Renderer* renderer() const { return renderer_; }
  void SetNum(int32_t number);

  int32_t num = 0;

 private:
  Node* node_;
  Renderer* renderer_;
  ObstacleTrigger* trigger_;
  MaterialPropertyBlock block_;  // reused, so showing a new digit allocates nothing
};

// The body "Welter": its look and what happens when the ball touches it.
class ObstacleTrigger {
 public:
  ObstacleTrigger(Node& body, Renderer& renderer, Collider& collider);

  void Start(ObstacleScripts& obstacle);
  void UpdateObstacle();
  void SetColor(const glm::vec4& color, const TexturePtr& texture, float slider);
  void OnContact(Collider& other);
  void SetMoving(bool moving);
  void Placed();

  Renderer& renderer() const { return *renderer_; }
  bool visible() const;

  MeshPtr numMesh, changeMesh, speedMesh;
  MaterialPtr changeMaterial, speedMaterial, numberMaterial;
  bool isReward = false;
  bool isChange = false;
  bool isSpeed = false;
  uint64_t controlpoint = 0;  // id of the control point of the row
  int32_t sid = 0;
  int32_t id = 0;
  ObstacleScripts* obstacle = nullptr;
  ObstacleMove* moveScript = nullptr;
  ObstacleNum* numScript = nullptr;

 private:
  void HitByBall();
  void HitVisible(int32_t n, int32_t best);

  Node* body_;
  Renderer* renderer_;
  Collider* collider_;
  MaterialPropertyBlock block_;  // reused across recolourings
};

// Sideways motion of moving obstacles, turning at the outer lanes' centres.
class ObstacleMove {
 public:
  ObstacleMove(Node& root, const InfiniteTrack& track, float unitsPerSecond);
  void Update(float deltaTime);  // seconds; moves also while the run is paused

  float speed;  // road units per second
  float localPosX = 0;
  int moveXDir = 1;
  bool isMove = false;
  ParticleEffect* eft = nullptr;

 private:
  Node* root_;
  const InfiniteTrack* infiniteTrack_;
};

// Three obstacles across the road at one control point: left, middle, right.
struct ObstacleTriple {
  std::array<ObstacleScripts*, 3> obstacles{};
  ObstacleScripts* operator[](int lane) const { return obstacles[lane]; }
  int32_t seriesNum() const { return obstacles[0]->seriesNum; }
  uint64_t controlpoint() const;
};

}  // namespace marivex
