#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/material.h"
#include "platform/gfx/particle_effect.h"
#include "platform/scene/node_template.h"

namespace marivex {

class GameInfoController;
class Node;
class NodeRegistry;
class ParticleEffect;

// The particle effects of a run: single effects moved to where they are needed (death, the two
// special-obstacle hits, the markers of the nearest special obstacles) and two pools that grow on
// demand (broken number obstacles, bonus obstacles). Lives for the whole process in the
// persistent registry; effects lent to run objects are taken back before the run world goes.
class FXManager {
 public:
  static constexpr const char* kNodeName = "FXManager";
  static constexpr const char* kDeadFragmentsName = "posui-sphere";

  // Builds the node "FXManager" and its effects in `persistentNodes`, which must outlive the
  // manager. `progress` supplies the looks of the current skin (may be null: the effects keep
  // their own materials).
  FXManager(NodeRegistry& persistentNodes, GameInfoController* progress);
  ~FXManager();
  FXManager(const FXManager&) = delete;
  FXManager& operator=(const FXManager&) = delete;

  static FXManager* Instance() { return m_instance; }

  Node& node() const { return *root_; }

  // Plays `parts` at the position of `pos`.
  void PlayFX(Node& pos, ParticleEffect& parts);
  // Hangs `parts` under `gameObject` and plays it; without `replay` a playing effect runs on.
  void PlayFX(Node& gameObject, ParticleEffect& parts, bool replay);
  // Stops `parts` and takes it back under the manager, at the origin.
  void StopFX(ParticleEffect& parts);
  // A broken-obstacle effect at the position of `pos`: a finished one, or a new one when all
  // are busy.
  ParticleEffect* PlayBrokenSphereFX(Node& pos);
  // A bonus effect hung under `gameObject`; it stays taken until StopFX or ResetFX.
  ParticleEffect* PlayRawardFX(Node& gameObject);
  // Makes pooled effects up front, so that a run at full pace never has to grow the pools.
  void Prewarm(int brokenSpheres, int rewards);
  // Takes every effect back and gives the effects the looks of the current skin.
  void ResetFX();
  // Takes back every effect hung under a run object; the run world calls it before it destroys
  // its nodes.
  void ReleaseFromWorld();

  ParticleEffect* dead = nullptr;
  ParticleEffect* brokenCube1 = nullptr;
  ParticleEffect* brokenCube2 = nullptr;
  ParticleEffect* speed1 = nullptr;
  ParticleEffect* speed2 = nullptr;
  ParticleEffect* change1 = nullptr;
  ParticleEffect* change2 = nullptr;
  std::unique_ptr<NodeTemplate> brokenSphereEftTemplate;
  std::unique_ptr<NodeTemplate> rewardEftTemplate;
  std::vector<ParticleEffect*> brokenSphereList;
  std::vector<ParticleEffect*> rewardList;

 private:
  void BuildSingleEffects();
  void BuildTemplates();
  ParticleEffect* AddEffect(const char* name, const ParticleSettings& settings,
                            const MaterialPtr& material);
  ParticleEffect* NewPooledEffect(const NodeTemplate& effectTemplate, Node& parent);
  static bool StartedSince(const ParticleEffect& parts, int playCount);
  void TakeBack(ParticleEffect& parts);
  bool IsFree(const ParticleEffect& parts) const;
  bool IsLent(const ParticleEffect& parts) const;
  MaterialPtr ObstacleMaterial() const;
  MaterialPtr PlayerMaterial() const;

  static FXManager* m_instance;

  NodeRegistry& registry_;
  GameInfoController* progress_;
  Node* root_ = nullptr;
  Node* deadFragments_ = nullptr;
  MaterialPtr sparkMaterial_;
  MaterialPtr shardMaterial_;
  MaterialPtr rewardMaterial_;
};

}  // namespace marivex
