/*
 * Builds the scene of one run and drives it from the frame loop. The constructor makes the spline,
 * the nodes and the components, starts the components with pointers to one another, and subscribes
 * to events last. Fixed steps advance the track and the triggers, Update moves the spline
 * controller's node with the ball and camera beneath it and then the components that depend on its
 * position, and LateUpdate brings the trail and the camera up to date. World owns the components
 * while nodes merely refer to several of them, so teardown follows a set order too.
 */
#include "run/world.h"

#include "platform/core/frame_loop.h"
#include "platform/core/input.h"
#include "platform/gfx/animator.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/particle_effect.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/resource_loader.h"
#include "platform/scene/collider.h"
#include "platform/spline/mesh_generator.h"
#include "platform/spline/spline.h"
#include "platform/spline/spline_controller.h"
#include "progress/game_info_controller.h"
#include "run/effect_settings.h"
#include "run/effects.h"
#include "run/finger_move.h"
#include "run/game_controller.h"
#include "run/infinite_track.h"
#include "run/number_sweep.h"
#include "run/obstacle.h"
#include "run/obstacle_controller.h"
#include "run/player_controller.h"

namespace marivex {
namespace {

constexpr float kBallDiameter = 12.0f;     // road units
constexpr float kObstacleSize = 12.0f;     // road units, edge of an obstacle's body
constexpr float kCameraPitchDegrees = 17;  // looking down at the road ahead

// Sparks where the ball meets something.
ParticleSettings CollisionSparks() {
  return Burst(14, 0.35f, {30.0f, 1.2f, 0.0f}, {1.0f, 0.9f, 0.5f, 1.0f}, 61);
}

// A blue stream behind the ball while a speed boost lasts; the ball starts and stops it.
ParticleSettings BoostStream() {
  ParticleSettings settings = Stream(40, 0.5f, {6.0f, 1.5f, 0.0f}, {0.4f, 0.8f, 1.0f, 0.8f}, 62);
  settings.playOnActivate = false;
  return settings;
}

// The camera waits far behind the ball, and the ball starts two control points into the road,
// so the start screen would show where the road begins. A straight lead-in of the road's own
// look, ending where the first section starts with its texture running on, fills that view
// until the road leaves it behind.
constexpr float kLeadInLength = 120.0f;  // road units: about the camera's distance behind the ball
// At this density the 120 unit lead-in is cut into 12 pieces.
constexpr int kLeadInResolution = 10;    // pieces per 100 road units: fog and light are per vertex

// Needs a finished road: it reads control point TailCP and the first section mesh without checking
// that either exists. The result is a mesh even when generation fails, and is then empty rather
// than null.
MeshPtr BuildLeadIn(const InfiniteTrack& track, const Spline& road) {
  const ControlPoint& roadStart = road.GetControlPoint(track.TailCP);
  const glm::vec3 end = roadStart.Position();
  // The lead-in is laid along the road's tangent at its start, so the two meet without a kink.
  const glm::vec3 heading = glm::normalize(road.TangentAt(roadStart.Parameter()));
  Spline path;
  path.AddControlPoint(end - heading * kLeadInLength);
  path.AddControlPoint(end);
  path.Recompute();
  MeshGenerator generator("LeadIn");
  generator.pathInput.spline = &path;
  generator.rectangle = {track.shapeWidth(), track.shapeHeight()};
  generator.extrusion.resolution = kLeadInResolution;
  generator.volume.swapUV = true;
  // With U and V swapped the along-road coordinate comes first.
  const std::vector<glm::vec2>& firstUvs = track.sectionMeshes().front()->uvs();
  const float firstSectionV = firstUvs.empty() ? 0.0f : firstUvs.front().x;
  // Texture runs one unit per road width, so the lead-in starts that many units early and reaches
  // the first section's own value at the joint. At a width of 60 it starts 120 / 60 = 2 before it.
  generator.volume.vOffset = firstSectionV - kLeadInLength / track.shapeWidth();
  auto mesh = std::make_shared<Mesh>("LeadIn");
  if (generator.Refresh()) {
    mesh->Assign(generator.Positions(), generator.Normals(), generator.Uvs(), generator.Indices());
  }
  return mesh;
}

}  // namespace

// The order matters. The spline comes before the controller and track that refer to it, the
// carrier before the camera that targets it, and the obstacle controller before the track that
// takes a reference to it. Subscribing last keeps the loop and the spline events from reaching
// components that have not been started.
World::World(const WorldServices& services) : services_(services) {
  effects_.SetSimulateParticles(services.simulateParticles);
  spline_ = std::make_unique<Spline>();
  splineController_ = std::make_unique<SplineController>(*spline_);
  controllerNode_ = &nodes_.Create("SplineController");
  controllerNode_->SetTag("SplineController");
  BuildPlayer();
  BuildCamera();
  BuildObstacleSystem();
  BuildTrack();
  StartComponents();
  Subscribe();
}

World::~World() {
  // The callbacks capture this, and the loop belongs to the services and not to the world, so they
  // must be gone before anything they touch is destroyed.
  for (auto& [event, id] : loopSubscriptions_) event->Remove(id);
  spline_->ControlPointAddedEvent().Remove(addedId_);
  spline_->ControlPointAboutToBeDeletedEvent().Remove(deletingId_);
  splineController_->ControlPointPassedEvent().Remove(passedId_);
  // Called while nodes and components still stand, since obstacles may carry lent effects.
  if (services_.fx) services_.fx->ReleaseFromWorld();
  // Components before nodes: their destructors stop the routines and timers they own.
  track_.reset();
  fingerMove_.reset();
  followCamera_.reset();
  player_.reset();
  controller_.reset();
  obstacles_.reset();
}

// The carrier holds the ball, its number and its effects side by side, so the ball can roll
// without turning the others. StartComponents finds these children by name, so the names here and
// there must agree.
void World::BuildPlayer() {
  ResourceLoader& loader = *services_.loader;
  const RunLooks& looks = services_.tuning->looks;
  carrier_ = &controllerNode_->CreateChild("GameObject");
  carrier_->Add<Animator>();
  // The ball's number stands just in front of the ball, facing the camera, and does not roll.
  Node& number = carrier_->CreateChild("Num");
  number.SetLocalPosition({0, 0, -kBallDiameter * 0.5f - 0.3f});
  number.SetLocalScale(glm::vec3(kBallDiameter * 0.7f));
  Renderer& digit = number.Add<Renderer>();
  digit.SetMesh(loader.LoadMesh(looks.numberPlateMesh));
  digit.SetMaterial(loader.LoadMaterial(looks.numberPlateMaterial));

  ball_ = &carrier_->CreateChild("Sphere");
  ball_->SetTag("Player");
  ball_->SetLocalScale(glm::vec3(kBallDiameter));
  Renderer& body = ball_->Add<Renderer>();
  body.SetMesh(loader.LoadMesh(looks.ballMesh));
  body.SetMaterial(loader.LoadMaterial(looks.ballMaterial));
  Collider& sphere = ball_->Add<Collider>(triggers_, SphereShape{{0, 0, 0}, 0.5f});
  sphere.SetDynamic(true);

  carrier_->CreateChild("Collision").Add<ParticleEffect>(CollisionSparks());
  carrier_->CreateChild("Accelerate").Add<ParticleEffect>(BoostStream());
  player_ = std::make_unique<PlayerController>();
  // The node gets a plain pointer; the world keeps ownership and resets player_ in the destructor
  // while the node still exists.
  ball_->Attach(player_.get());
}

void World::BuildCamera() {
  cameraRig_ = &controllerNode_->CreateChild("CameraRig");
  Node& cameraNode = cameraRig_->CreateChild("Camera");
  // The fixed tilt sits on the child node, leaving the rig's own transform to FollowCamera.
  cameraNode.SetLocalRotation(EulerDegrees({kCameraPitchDegrees, 0, 0}));
  camera_ = &cameraNode.Add<Camera>();
  followCamera_ = std::make_unique<FollowCamera>(*cameraRig_);
  followCamera_->Target = carrier_;
}

void World::BuildObstacleSystem() {
  // Must precede StartComponents, because CreateObstacle sets a digit on each obstacle it builds.
  ObstacleNum::LoadTextures(*services_.loader);  // the digit pictures, once per game
  Node& controllerObject = nodes_.Create("ObstacleController");
  obstacleRoot_ = &controllerObject.CreateChild("Obstacles");
  obstacles_ = std::make_unique<ObstacleController>(services_.tuning->obstacles);
  controllerObject.Attach(obstacles_.get());
}

void World::BuildTrack() {
  trackNode_ = &nodes_.Create("InfiniteTrack");
  trackNode_->SetTag("InfiniteTrack");
  // The road look from the progress store wins; without a store, or with no material in it, the
  // tuning's path is loaded.
  MaterialPtr road = services_.progress ? services_.progress->roadMaterial : nullptr;
  if (!road) road = services_.loader->LoadMaterial(services_.tuning->looks.roadMaterial);
  track_ = std::make_unique<InfiniteTrack>(services_.tuning->track, *spline_, *splineController_,
                                           road, *services_.loop, *obstacles_);
  trackNode_->Attach(track_.get());
}

// Start-up order of a run: placement (creates the series singletons), run controller, ball.
void World::StartComponents() {
  const RunTuning& tuning = *services_.tuning;
  // The run controller is constructed here because FingerMove takes a reference to it, but it is
  // started further down, after placement.
  controller_ = std::make_unique<GameController>(*services_.store, tuning.controller);
  fingerMove_ = std::make_unique<FingerMove>(*services_.pointer, *controller_, *carrier_);

  ObstacleController::Scene placement;
  placement.obstacleNode = obstacleRoot_;
  placement.spline = spline_.get();
  placement.infiniteTrack = track_.get();
  placement.player = player_.get();
  placement.controller = controller_.get();
  placement.routines = &services_.loop->routines();
  placement.fx = services_.fx;
  // Captures this, so the callback is valid only while the world stays where it is; the obstacle
  // controller that holds it is owned by this world.
  placement.createObstacle = [this](const ObstacleWorld& w) -> ObstacleScripts& {
    return CreateObstacle(w);
  };
  placement.vibrate = services_.vibrate;
  obstacles_->Start(placement);
  // A row can stand at every control point of the road at once, and no more.
  const TrackTuning& road = tuning.track;
  // With the default tuning this is 2 + 3 + 6 * 2 + 1 = 18 obstacles' worth of rows.
  obstacles_->Prewarm(road.TailCP + road.HeadCP + road.Sections * road.SectionCPCount + 1);

  GameController::Scene run;
  run.infiniteTrack = track_.get();
  run.splineController = splineController_.get();
  run.player = player_.get();
  run.fingerMove = fingerMove_.get();
  run.progress = services_.progress;
  run.fx = services_.fx;
  // The same step the track is built with; run distances counted in control points depend on the
  // two agreeing.
  run.cpStepSize = tuning.track.CPStepSize;
  controller_->Start(run);

  PlayerController::Scene ball;
  ball.controllerNode = controllerNode_;
  ball.carrier = carrier_;
  ball.ball = ball_;
  ball.cameraTransform = &camera_->node();
  // The result of Find is used unchecked here and below, so renaming a child in BuildPlayer breaks
  // this start-up.
  ball.carrierRenderer = carrier_->Find("Num")->Get<Renderer>();
  ball.ballRenderer = ball_->Get<Renderer>();
  ball.collision = carrier_->Find("Collision")->Get<ParticleEffect>();
  ball.accelerate = carrier_->Find("Accelerate")->Get<ParticleEffect>();
  ball.changeNumber = carrier_->Get<Animator>();
  ball.store = services_.store;
  ball.controller = controller_.get();
  ball.splineController = splineController_.get();
  ball.infiniteTrack = track_.get();
  ball.obstacles = obstacles_.get();
  ball.fingerMove = fingerMove_.get();
  ball.fx = services_.fx;
  ball.progress = services_.progress;
  ball.statistics = services_.statistics;
  player_->Start(ball);
  // Keeps to the animator and renderer handed to the ball above, so both must exist first; Update
  // runs it after that animator has advanced.
  numberSweep_ = std::make_unique<NumberSweep>(*ball.changeNumber, *ball.ballRenderer,
                                               tuning.ball.changeNumberSeconds);
  fingerMove_->Start();
}

// Each id returned by Add is kept because the destructor needs it to remove the callback; a new
// subscription needs its own removal there.
void World::Subscribe() {
  addedId_ = spline_->ControlPointAddedEvent().Add(
      [this](ControlPoint& point) { obstacles_->AfterCPAddCB(point); });
  // Raised before the deletion, so the obstacle controller can still read the point it is given.
  deletingId_ = spline_->ControlPointAboutToBeDeletedEvent().Add(
      [this](ControlPoint& point) { obstacles_->BeforeCPDeleteCB(point); });
  // The placement controller forwards each passed point to the road.
  passedId_ = splineController_->ControlPointPassedEvent().Add(
      [this](ControlPoint& point) { obstacles_->Track_OnControlPointReached(point); });
  FrameLoop& loop = *services_.loop;
  // Event and id are stored as a pair, which lets the destructor undo the loop subscriptions in
  // one pass.
  loopSubscriptions_.push_back(
      {&loop.onFixedUpdate, loop.onFixedUpdate.Add([this] { FixedUpdate(); })});
  loopSubscriptions_.push_back({&loop.onUpdate, loop.onUpdate.Add([this] { Update(); })});
  loopSubscriptions_.push_back(
      {&loop.onLateUpdate, loop.onLateUpdate.Add([this] { LateUpdate(); })});
}

// Builds one complete but inactive obstacle and returns its scripts, which live on the root node
// and go with it. It needs the track and the obstacle root, so it can run only after BuildTrack.
ObstacleScripts& World::CreateObstacle(const ObstacleWorld& obstacleWorld) {
  ResourceLoader& loader = *services_.loader;
  const RunLooks& looks = services_.tuning->looks;
  GameInfoController* progress = services_.progress;
  Node& root = obstacleRoot_->CreateChild("Obstacle");
  // Switched off before the body and collider are added, so a half-built obstacle is not part of
  // the active scene.
  root.SetActive(false);
  root.ReserveChildren(4);  // its body, its number and a lent bonus effect or marker

  Node& welter = root.CreateChild("Welter");
  welter.SetTag("Obstacle");
  welter.SetLocalScale(glm::vec3(kObstacleSize));
  Renderer& bodyRenderer = welter.Add<Renderer>();
  // Mesh and material fall back separately: a skin that supplies just one of them is combined with
  // the default for the other.
  MeshPtr bodyMesh = progress ? progress->obstacleMesh : nullptr;
  MaterialPtr bodyMaterial = progress ? progress->obstacleMaterial : nullptr;
  bodyRenderer.SetMesh(bodyMesh ? bodyMesh : loader.LoadMesh(looks.numberBodyMesh));
  bodyRenderer.SetMaterial(bodyMaterial ? bodyMaterial
                                        : loader.LoadMaterial(looks.numberBodyMaterial));
  Collider& box = welter.Add<Collider>(triggers_, BoxShape{{0, 0, 0}, glm::vec3(0.5f)});
  ObstacleTrigger& trigger = welter.Add<ObstacleTrigger>(bodyRenderer, box);
  trigger.changeMesh = loader.LoadMesh(looks.changeMesh);
  trigger.changeMaterial = loader.LoadMaterial(looks.changeMaterial);
  trigger.speedMesh = loader.LoadMesh(looks.speedMesh);
  trigger.speedMaterial = loader.LoadMaterial(looks.speedMaterial);
  // The trigger is captured by reference, which holds because it sits on the same node as the
  // collider that calls it.
  box.SetOnContactBegan([&trigger](Collider& other) { trigger.OnContact(other); });

  Node& number = root.CreateChild("Num");
  // The plate stands 6 + 0.05 = 6.05 units in front of the obstacle's centre, just clear of the
  // body's face so that the two surfaces do not fight for depth.
  number.SetLocalPosition({0, 0, -kObstacleSize * 0.5f - 0.05f});
  number.SetLocalScale(glm::vec3(kObstacleSize * 0.8f));
  Renderer& face = number.Add<Renderer>();
  face.SetMesh(loader.LoadMesh(looks.numberPlateMesh));
  face.SetMaterial(loader.LoadMaterial(looks.numberPlateMaterial));
  ObstacleNum& digit = number.Add<ObstacleNum>(face, trigger);
  digit.SetNum(0);  // sizes the digit's property block now, not on the obstacle's first row

  ObstacleMove& move = root.Add<ObstacleMove>(*track_, services_.tuning->obstacles.moveSpeed);
  ObstacleScripts& scripts = root.Add<ObstacleScripts>(move, digit, trigger, obstacleWorld);
  // Scripts and trigger need each other: the scripts take the trigger when constructed, and this
  // call closes the circle, so it cannot move up.
  trigger.Start(scripts);
  return scripts;
}

bool World::roadReady() const {
  return track_->mInitState == 2;
}

// The track steps first because this very step can make the road ready; the renderers are then
// attached before the triggers run. An empty sectionRenderers_ doubles as the "not attached yet"
// mark, so the attachment happens once for a road that has sections.
void World::FixedUpdate() {
  track_->FixedUpdate();
  if (sectionRenderers_.empty() && roadReady()) AttachSectionRenderers();
  triggers_.Step();
}

// Renderers share the track's meshes instead of copying them, so they draw whatever a section mesh
// currently holds.
void World::AttachSectionRenderers() {
  for (const MeshPtr& mesh : track_->sectionMeshes()) {
    Node& section = trackNode_->CreateChild(mesh->name());
    Renderer& renderer = section.Add<Renderer>();
    renderer.SetMesh(mesh);
    renderer.SetMaterial(track_->RoadMaterial);
    sectionRenderers_.push_back(&renderer);
  }
  Renderer& leadIn = trackNode_->CreateChild("LeadIn").Add<Renderer>();
  // Built once from the road as it stands when first ready, while control point TailCP is still
  // where the first section begins.
  leadIn.SetMesh(BuildLeadIn(*track_, *spline_));
  leadIn.SetMaterial(track_->RoadMaterial);
  // LateUpdate calls roadTrail_.Update() from the first frame, so the trail also has to cope with
  // frames before this call.
  roadTrail_.Watch(track_->sectionMeshes());
  Renderer& trail = trackNode_->CreateChild("RoadTrail").Add<Renderer>();
  trail.SetMesh(roadTrail_.mesh());
  trail.SetMaterial(track_->RoadMaterial);
}

// The order carries data forward within one frame: finger input, then the advance along the
// spline, then the pose, then the components that work from the new position. Changing it would
// leave some of them a frame behind.
void World::Update() {
  const float dt = services_.loop->clock().deltaTime;
  fingerMove_->Update();
  splineController_->Advance(dt);
  const SplinePose pose = splineController_->Pose();
  // Carrier and camera rig are children of this node, so setting its pose carries the ball and the
  // camera along the road together.
  controllerNode_->SetPosition(pose.position);
  controllerNode_->SetRotation(pose.rotation);
  controller_->Update(dt);
  player_->Update(dt);
  obstacles_->Update(dt);
  effects_.Advance(nodes_, dt);
  player_->changeNumber->Advance(dt);  // the world's one animator
  // Comes after the animator's advance so that the sweep works with this frame's animation state.
  numberSweep_->Update();
}

// The camera follows here because Update has by then placed the carrier for this frame; following
// earlier would aim at the previous position.
void World::LateUpdate() {
  roadTrail_.Update();
  followCamera_->LateUpdate();
}

}  // namespace marivex
