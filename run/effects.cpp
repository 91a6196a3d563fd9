#include "run/effects.h"

#include "run/effect_settings.h"

#include "platform/scene/node.h"
#include "platform/scene/node_registry.h"
#include "progress/game_info_controller.h"

namespace marivex {
namespace {

// Sizes are in road units: the road is 60 wide, an obstacle about a lane (20) across, and the
// ball rolls at 180 units per second, so an effect must read at a glance and be gone in well
// under a second. Each effect has its own seed so that no two look alike.

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kChangeColor{0.35f, 0.8f, 1.0f, 1.0f};  // number-change obstacles
constexpr glm::vec4 kSpeedColor{1.0f, 0.45f, 0.1f, 1.0f};   // speed obstacles

// Bright motes flying out of the ball as it bursts.
ParticleSettings DeadSparkSettings() {
  return Burst(40, 0.8f, {45.0f, 1.2f, 20.0f}, {1.0f, 0.85f, 0.6f, 1.0f}, 11);
}
// Heavy pieces of the ball itself, falling back onto the road; they wear the skin.
ParticleSettings DeadFragmentSettings() {
  return Burst(24, 1.0f, {30.0f, 3.0f, 90.0f}, kWhite, 12);
}
// Shards of a broken number obstacle; they wear the obstacle's material.
ParticleSettings BrokenSphereSettings() {
  return Burst(20, 0.6f, {35.0f, 2.5f, 80.0f}, kWhite, 21);
}
// Quick sparks of a special obstacle that was hit, in the colour of its kind.
ParticleSettings HitSparkSettings(glm::vec4 color, std::uint64_t seed) {
  return Burst(32, 0.5f, {55.0f, 1.0f, 30.0f}, color, seed);
}
// A slow shimmer rising around a special obstacle for as long as it wears the marker.
ParticleSettings MarkerSettings(glm::vec4 color, std::uint64_t seed) {
  return Stream(16, 1.2f, {6.0f, 1.5f, -12.0f}, color, seed);
}
// A warm glow of large soft motes around a bonus obstacle.
ParticleSettings RewardGlowSettings() {
  return Stream(20, 1.4f, {4.0f, 3.5f, -8.0f}, {1.0f, 0.82f, 0.25f, 0.8f}, 31);
}

// Particles that add light; `color` tints what the effect's own colour leaves.
MaterialPtr MakeGlowMaterial(const char* name, glm::vec4 color) {
  auto material = std::make_shared<Material>("Particles/Additive", name);
  material->SetColor("_Color", color);
  return material;
}

}  // namespace

FXManager* FXManager::m_instance = nullptr;

FXManager::FXManager(NodeRegistry& persistentNodes, GameInfoController* progress)
    : registry_(persistentNodes), progress_(progress) {
  root_ = &registry_.Create(kNodeName);
  sparkMaterial_ = MakeGlowMaterial("FX/Spark", kWhite);
  rewardMaterial_ = MakeGlowMaterial("FX/RewardGlow", kWhite);
  shardMaterial_ = std::make_shared<Material>("Standard", "FX/Shard");
  shardMaterial_->SetColor("_Color", kWhite);
  BuildSingleEffects();
  BuildTemplates();
  m_instance = this;
}

// The nodes stay with the persistent registry: the manager may go after it as well as before.
FXManager::~FXManager() {
  if (m_instance == this) m_instance = nullptr;
}

void FXManager::BuildSingleEffects() {
  dead = AddEffect("dead", DeadSparkSettings(), sparkMaterial_);
  deadFragments_ = &registry_.Create(kDeadFragmentsName, &dead->node());
  deadFragments_->Add<ParticleEffect>(DeadFragmentSettings()).SetMaterial(shardMaterial_);
  brokenCube1 = AddEffect("brokenCube1", HitSparkSettings(kChangeColor, 41), sparkMaterial_);
  brokenCube2 = AddEffect("brokenCube2", HitSparkSettings(kSpeedColor, 42), sparkMaterial_);
  speed1 = AddEffect("speed1", MarkerSettings(kSpeedColor, 51), sparkMaterial_);
  speed2 = AddEffect("speed2", MarkerSettings(kSpeedColor, 52), sparkMaterial_);
  change1 = AddEffect("change1", MarkerSettings(kChangeColor, 53), sparkMaterial_);
  change2 = AddEffect("change2", MarkerSettings(kChangeColor, 54), sparkMaterial_);
}

void FXManager::BuildTemplates() {
  brokenSphereEftTemplate = std::make_unique<NodeTemplate>("BrokenSphereEft", [this](Node& root) {
    root.Add<ParticleEffect>(BrokenSphereSettings()).SetMaterial(shardMaterial_);
  });
  rewardEftTemplate = std::make_unique<NodeTemplate>("RewardEft", [this](Node& root) {
    root.Add<ParticleEffect>(RewardGlowSettings()).SetMaterial(rewardMaterial_);
  });
}

// Hidden until first played, so that nothing flashes at the origin when the game starts.
ParticleEffect* FXManager::AddEffect(const char* name, const ParticleSettings& settings,
                                     const MaterialPtr& material) {
  Node& node = registry_.Create(name, root_);
  node.SetActive(false);
  ParticleEffect& effect = node.Add<ParticleEffect>(settings);
  effect.SetMaterial(material);
  return &effect;
}

// Always in the persistent registry, also when hung under a run object, so that destroying the
// run world never destroys a pooled effect.
ParticleEffect* FXManager::NewPooledEffect(const NodeTemplate& effectTemplate, Node& parent) {
  Node& node = effectTemplate.Instantiate(registry_, &parent);
  node.SetActive(false);
  return node.Get<ParticleEffect>();
}

void FXManager::PlayFX(Node& pos, ParticleEffect& parts) {
  const int plays = parts.playCount();
  parts.node().SetActive(true);
  parts.node().SetPosition(pos.position());
  if (!StartedSince(parts, plays)) parts.Play(true);
}

void FXManager::PlayFX(Node& gameObject, ParticleEffect& parts, bool replay) {
  const int plays = parts.playCount();
  Node& node = parts.node();
  node.SetActive(true);
  // Keeping the world transform keeps the effect's own size under a scaled obstacle.
  node.SetParent(&gameObject, true);
  node.SetPosition(gameObject.position());
  if (StartedSince(parts, plays)) return;
  if (replay || !parts.isPlaying()) parts.Play(true);
}

// A hidden effect starts by itself when it is shown; starting it again would only count twice.
bool FXManager::StartedSince(const ParticleEffect& parts, int playCount) {
  return parts.playCount() != playCount;
}

void FXManager::StopFX(ParticleEffect& parts) {
  TakeBack(parts);
}

void FXManager::Prewarm(int brokenSpheres, int rewards) {
  brokenSphereList.reserve(static_cast<std::size_t>(brokenSpheres));
  rewardList.reserve(static_cast<std::size_t>(rewards));
  while (static_cast<int>(brokenSphereList.size()) < brokenSpheres) {
    ParticleEffect* effect = NewPooledEffect(*brokenSphereEftTemplate, *root_);
    if (MaterialPtr material = ObstacleMaterial()) effect->SetMaterial(std::move(material));
    brokenSphereList.push_back(effect);
  }
  while (static_cast<int>(rewardList.size()) < rewards) {
    rewardList.push_back(NewPooledEffect(*rewardEftTemplate, *root_));
  }
}

ParticleEffect* FXManager::PlayBrokenSphereFX(Node& pos) {
  ParticleEffect* effect = nullptr;
  for (ParticleEffect* candidate : brokenSphereList) {
    if (!candidate->isPlaying()) {
      effect = candidate;
      break;
    }
  }
  if (effect == nullptr) {
    effect = NewPooledEffect(*brokenSphereEftTemplate, *root_);
    if (MaterialPtr material = ObstacleMaterial()) effect->SetMaterial(std::move(material));
    brokenSphereList.push_back(effect);
  }
  // Showing the node again is what starts it from the beginning.
  effect->node().SetActive(false);
  effect->node().SetActive(true);
  effect->node().SetPosition(pos.position());
  return effect;
}

ParticleEffect* FXManager::PlayRawardFX(Node& gameObject) {
  ParticleEffect* effect = nullptr;
  for (ParticleEffect* candidate : rewardList) {
    if (IsFree(*candidate)) {
      effect = candidate;
      break;
    }
  }
  if (effect == nullptr) {
    effect = NewPooledEffect(*rewardEftTemplate, gameObject);
    rewardList.push_back(effect);
  }
  PlayFX(gameObject, *effect, true);
  return effect;
}

void FXManager::ResetFX() {
  for (ParticleEffect* marker : {speed1, speed2, change1, change2}) TakeBack(*marker);
  const MaterialPtr obstacleMaterial = ObstacleMaterial();
  for (ParticleEffect* effect : brokenSphereList) {
    if (obstacleMaterial) effect->SetMaterial(obstacleMaterial);
    TakeBack(*effect);
  }
  for (ParticleEffect* effect : rewardList) TakeBack(*effect);
  if (MaterialPtr playerMaterial = PlayerMaterial()) {
    deadFragments_->Get<ParticleEffect>()->SetMaterial(std::move(playerMaterial));
  }
}

void FXManager::ReleaseFromWorld() {
  for (ParticleEffect* marker : {speed1, speed2, change1, change2}) {
    if (IsLent(*marker)) TakeBack(*marker);
  }
  for (ParticleEffect* effect : rewardList) {
    if (IsLent(*effect)) TakeBack(*effect);
  }
}

// Back under the manager before stopping: becoming visible again under it would otherwise
// start an effect that waits for its node to be shown.
void FXManager::TakeBack(ParticleEffect& parts) {
  Node& node = parts.node();
  node.SetParent(root_, false);
  node.SetLocalPosition(glm::vec3(0.0f));
  node.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  node.SetLocalScale(glm::vec3(1.0f));
  parts.Stop(true);
}

bool FXManager::IsFree(const ParticleEffect& parts) const {
  return parts.node().parent() == root_;
}

// Hung under a node of another registry, or left at the top level when such a node went.
bool FXManager::IsLent(const ParticleEffect& parts) const {
  const Node* parent = parts.node().parent();
  return parent == nullptr || !registry_.Owns(*parent);
}

MaterialPtr FXManager::ObstacleMaterial() const {
  return progress_ ? progress_->obstacleMaterial : nullptr;
}

MaterialPtr FXManager::PlayerMaterial() const {
  return progress_ ? progress_->playerMaterial : nullptr;
}

}  // namespace marivex
