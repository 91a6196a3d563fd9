/*
 * Runs the obstacles of a row: what each shows, how it moves and what happens when the ball
 * reaches it. UpdateStatus decodes a cell code into flags and a number, from which the number
 * picture, the body's mesh and the movement follow. A contact goes through OnContact to HitByBall,
 * which compares the obstacle with the rest of its row and reports the outcome to the player.
 * ObstacleTrigger::Start must run before any of this, since it links the scripts together.
 */
#include "run/obstacle.h"

#include "platform/gfx/particle_effect.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/resource_loader.h"
#include "platform/scene/collider.h"
#include "platform/scene/node.h"
#include "run/effects.h"
#include "run/game_sound.h"
#include "run/infinite_track.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"

namespace marivex {
namespace {

// Case numbers of the cell codes: "-1" -> 0, "0".."9" -> 1..10, "a" -> 11; -1 for any other.
int CaseOf(const std::string& status) {
  // The only code of two characters, so it is tested before the length check.
  if (status == "-1") return 0;
  if (status.size() != 1) return -1;
  const char c = status[0];
  if (c >= '0' && c <= '9') return c - '0' + 1;
  return c == 'a' ? 11 : -1;
}

// The number rule a case draws with: moving cases use the rule of their standing twin.
const char* NumberRuleOf(int cellCase) {
  // Indexed by case, so the caller must rule out -1 first. Code "5" is case 6 and draws with rule
  // "1", like its standing twin "1"; code "9" is case 10 and shares rule "8" with code "8".
  static const char* const kRules[12] = {"", "0", "1", "2", "3", "0", "1", "2", "3", "8", "8", "a"};
  return kRules[cellCase];
}

// The digit pictures are loaded once per game and kept in its run state.
std::array<TexturePtr, ObstacleNum::kTextureCount>& DigitTextures() {
  return RunState::Instance()->digitTextures;
}

}  // namespace

// ------------------------------------------------------------------ ObstacleScripts

ObstacleScripts::ObstacleScripts(Node& root, ObstacleMove& move, ObstacleNum& number,
                                 ObstacleTrigger& trigger, const ObstacleWorld& world)
    : moveScript(&move),
      numScript(&number),
      triggerScript(&trigger),
      player(world.player),
      root_(&root),
      world_(&world) {}

// Puts an obstacle into a row and switches it back on, since a hit by the ball switches it off.
// Placed comes after the rotation and position because it has the collider measured where the body
// now stands.
void ObstacleScripts::UpdateInfo(const glm::quat& rotation, const glm::vec3& pos, float localPosX,
                                 int moveXDir, ObstacleTriple* triple, int32_t rowSerial) {
  goArray = triple;
  seriesNum = rowSerial;
  root_->SetActive(true);
  root_->SetRotation(rotation);
  root_->SetPosition(pos);
  triggerScript->Placed();
  moveScript->localPosX = localPosX;
  moveScript->moveXDir = moveXDir;
}

void ObstacleScripts::UpdateCP(uint64_t controlpointId) {
  triggerScript->controlpoint = controlpointId;
}

// Clears the flags of the previous use before decoding the cell. The speed and change flags must
// be set before SetNum, which picks its picture from them, and before UpdateObstacle, which picks
// the mesh. An unknown code gives a visible standing obstacle that keeps its earlier number unless
// enforceNum replaces it.
void ObstacleScripts::UpdateStatus(const std::string& cell, bool isReward, int32_t sid, int32_t id,
                                   int32_t enforceNum) {
  status = cell;
  ObstacleTrigger& trigger = *triggerScript;
  trigger.sid = sid;
  trigger.id = id;
  trigger.isReward = isReward;
  trigger.isSpeed = trigger.isChange = false;
  moveScript->isMove = false;
  Renderer& numberRenderer = *numScript->renderer();
  numberRenderer.SetEnabled(true);
  trigger.renderer().SetEnabled(true);
  const int cellCase = CaseOf(cell);
  // An empty lane loses its renderers but not its collider, so the ball passing through it is
  // still noticed and judged in HitByBall.
  if (cellCase == 0) {
    numberRenderer.SetEnabled(false);
    trigger.renderer().SetEnabled(false);
    numScript->SetNum(0);
  } else if (cellCase > 0) {
    // Cases 5 to 8 are the moving numbers, codes "4" to "7"; case 10 is the moving speed obstacle.
    moveScript->isMove = (cellCase >= 5 && cellCase <= 8) || cellCase == 10;
    trigger.isSpeed = cellCase == 9 || cellCase == 10;
    trigger.isChange = cellCase == 11;
    numScript->SetNum(world_->placement->CalculateNum(NumberRuleOf(cellCase)));
  }
  trigger.SetMoving(moveScript->isMove);
  if (numberRenderer.enabled() && isReward && !trigger.isSpeed && !trigger.isChange && world_->fx) {
    moveScript->eft = world_->fx->PlayRawardFX(*root_);
  }
  // -1 means no override. Any other value replaces the number drawn above.
  if (enforceNum != -1) numScript->SetNum(enforceNum);
  trigger.UpdateObstacle();
}

// Finds the largest number in the row that the ball can break, meaning strictly below its own, or
// -1 if there is none. A ball of 5 facing 3, 4 and 7 gets 4; a ball of 3 facing the same row gets
// -1.
int32_t ObstacleScripts::GetOptimumNum() const {
  int32_t best = -1;
  if (!goArray) return best;
  for (const ObstacleScripts* other : goArray->obstacles) {
    const ObstacleTrigger& trigger = *other->triggerScript;
    // Empty lanes are given the number 0, which would otherwise count as breakable.
    if (other->IsEmptyLane() || trigger.isChange || trigger.isSpeed) continue;
    const int32_t n = other->numScript->num;
    if (n < player->num && n > best) best = n;
  }
  return best;
}

// ------------------------------------------------------------------ ObstacleNum

void ObstacleNum::LoadTextures(ResourceLoader& resources) {
  bool& isLoadTextures = RunState::Instance()->digitTexturesLoaded;
  if (isLoadTextures) return;
  // Set before loading, so a picture that fails to load is not tried again; SetNum hides the
  // number where its picture is null.
  isLoadTextures = true;
  for (int digit = 0; digit <= 9; ++digit) {
    DigitTextures()[digit] = resources.LoadTexture("Texture/Number/" + std::to_string(digit));
  }
}

const TexturePtr* ObstacleNum::textures() {
  return DigitTextures().data();
}

ObstacleNum::ObstacleNum(Node& node, Renderer& renderer, ObstacleTrigger& trigger)
    : node_(&node), renderer_(&renderer), trigger_(&trigger) {}

// Stores the real number even when another picture stands in for it: a change obstacle with 7
// shows picture 11, yet hands 7 to the ball when hit. Without a picture only the number's node is
// switched off, and num still counts.
void ObstacleNum::SetNum(int32_t number) {
  num = number;
  int picture = number;
  if (trigger_->isChange)
    picture = 11;
  else if (trigger_->isSpeed)
    picture = 10;
  const TexturePtr* shown =
      picture >= 0 && picture < kTextureCount ? &textures()[picture] : nullptr;
  if (!shown || !*shown) {
    node_->SetActive(false);
    return;
  }
  node_->SetActive(true);
  renderer_->GetPropertyBlock(block_);
  block_.SetTexture("_MainTex", *shown);
  renderer_->SetPropertyBlock(block_);
}

// ------------------------------------------------------------------ ObstacleTrigger

ObstacleTrigger::ObstacleTrigger(Node& body, Renderer& renderer, Collider& collider)
    : body_(&body), renderer_(&renderer), collider_(&collider) {}

// Remembers the mesh and material the renderer has now as the look of a numbered obstacle, so it
// must run before UpdateObstacle first swaps them.
void ObstacleTrigger::Start(ObstacleScripts& owner) {
  obstacle = &owner;
  moveScript = owner.moveScript;
  numScript = owner.numScript;
  numMesh = renderer_->mesh();
  numberMaterial = renderer_->material();
}

// Only a moving body is tested against the other obstacles: standing ones never meet.
void ObstacleTrigger::SetMoving(bool moving) {
  collider_->SetDynamic(moving);
}

// A standing body is measured once where it is placed, not again on every physics step.
void ObstacleTrigger::Placed() {
  collider_->Teleported();
}

bool ObstacleTrigger::visible() const {
  return renderer_->enabled();
}

// Tests change before speed, the same precedence as SetNum, so body and picture agree.
void ObstacleTrigger::UpdateObstacle() {
  if (isChange) {
    renderer_->SetMesh(changeMesh);
    renderer_->SetMaterial(changeMaterial);
  } else if (isSpeed) {
    renderer_->SetMesh(speedMesh);
    renderer_->SetMaterial(speedMaterial);
  } else {
    renderer_->SetMesh(numMesh);
    renderer_->SetMaterial(numberMaterial);
  }
}

void ObstacleTrigger::SetColor(const glm::vec4& color, const TexturePtr& texture, float slider) {
  renderer_->GetPropertyBlock(block_);
  const MaterialPtr& material = renderer_->material();
  if (material && material->HasProperty("_Color")) block_.SetColor("_Color", color);
  block_.SetTexture("_Texture", texture);
  if (material && material->HasProperty("_Slider_copy")) block_.SetFloat("_Slider_copy", slider);
  renderer_->SetPropertyBlock(block_);
}

void ObstacleTrigger::OnContact(Collider& other) {
  const Node& node = other.node();
  if (node.tag() == "Player") {
    HitByBall();
    return;
  }
  if (node.tag() != "Obstacle") return;
  // Lanes without a visible obstacle keep their colliders, so visibility decides whether this one
  // turns round.
  const ObstacleTrigger* otherTrigger = node.Get<ObstacleTrigger>();
  // Moving obstacles bounce off visible obstacles.
  if (otherTrigger && otherTrigger->visible()) moveScript->moveXDir = -moveScript->moveXDir;
}

void ObstacleTrigger::HitByBall() {
  PlayerController& ball = *obstacle->player;
  // The number and the row's best are read before the hit is handled, because handling it may
  // change the ball's number, on which the best depends.
  const int32_t n = numScript->num;
  const int32_t best = obstacle->GetOptimumNum();
  const int32_t row = obstacle->seriesNum;
  if (visible()) {
    HitVisible(n, best);
  } else if (isReward) {
    ball.CheckReward(row, false);
  } else {
    // Going through an empty lane is the best choice exactly when the row has nothing to break.
    ball.CheckOptimum(best == -1, -1, row, false);
  }
  // Comes last, after the effects have been given this node; UpdateInfo switches it on again.
  obstacle->node().SetActive(false);
}

// Change and speed obstacles pass their number to the ball and are never fatal. Otherwise only a
// smaller number breaks: a ball of 5 facing 3 and 4 makes the best choice with 4, a lesser one
// with 3, and dies on a 5.
void ObstacleTrigger::HitVisible(int32_t n, int32_t best) {
  PlayerController& ball = *obstacle->player;
  const ObstacleWorld& world = obstacle->world();
  const int32_t row = obstacle->seriesNum;
  GameSound::Play(SoundType::Ram);
  if (isChange) {
    if (world.fx && world.fx->brokenCube1)
      world.fx->PlayFX(obstacle->node(), *world.fx->brokenCube1);
    ball.SetNum(n);
    ball.CheckOptimum(false, -1, row, true);
  } else if (isSpeed) {
    if (world.fx && world.fx->brokenCube2)
      world.fx->PlayFX(obstacle->node(), *world.fx->brokenCube2);
    ball.SetSpeed(n);
    ball.CheckOptimum(false, -1, row, true);
  } else if (n < ball.num) {
    if (isReward) {
      ball.CheckReward(row, true);
    } else {
      ball.CheckOptimum(n == best, n, row, false);
    }
    ball.AddScore(n);
    if (world.fx) world.fx->PlayBrokenSphereFX(obstacle->node());
  } else {
    ball.Dead(row);
    if (world.vibrate) world.vibrate();
  }
}

// ------------------------------------------------------------------ ObstacleMove

ObstacleMove::ObstacleMove(Node& root, const InfiniteTrack& track, float unitsPerSecond)
    : speed(unitsPerSecond), root_(&root), infiniteTrack_(&track) {}

void ObstacleMove::Update(float deltaTime) {
  if (!isMove) return;
  const float step = static_cast<float>(moveXDir) * speed * deltaTime;
  root_->SetLocalPosition(root_->localPosition() + root_->localRotation() * glm::vec3(step, 0, 0));
  localPosX += step;
  // Multiplying by the direction makes the test true only on the way outwards. On a road 30 wide
  // the limit is 10: at 10.2 moving right it turns, and the next frame's product is negative, so
  // it does not turn straight back.
  if (localPosX * static_cast<float>(moveXDir) >= infiniteTrack_->shapeWidth() / 3.0f) {
    moveXDir = -moveXDir;
  }
  // The effect is moved along by hand to stay on the obstacle.
  if (eft) eft->node().SetPosition(root_->position());
}

uint64_t ObstacleTriple::controlpoint() const {
  // The first obstacle answers for the whole row, so UpdateCP must have been called on that one.
  return obstacles[0]->triggerScript->controlpoint;
}

}  // namespace marivex
