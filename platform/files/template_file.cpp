#include <optional>

#include "platform/files/json_fields.h"
#include "platform/files/resource_files.h"
#include "platform/gfx/collision_mesh.h"
#include "platform/gfx/particle_effect.h"
#include "platform/gfx/renderer.h"

namespace marivex {
namespace {

using nlohmann::json;

// One node of a template as read, its meshes and materials already loaded.
struct NodeSpec {
  std::string name;
  std::string tag = "Untagged";
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // Euler degrees
  glm::vec3 scale{1.0f};
  bool active = true;
  MeshPtr mesh;
  MaterialPtr material;
  MeshPtr collisionMesh;
  std::optional<ParticleSettings> particles;
  std::vector<NodeSpec> children;
};

bool ReadParticles(const json& object, ParticleSettings& settings, std::string& error) {
  if (!object.is_object()) {
    error = "\"particles\" must be an object";
    return false;
  }
  using json_fields::Read;
  return json_fields::CheckKeys(
             object,
             {"duration", "loop", "playOnActivate", "maxParticles", "burstCount", "emissionRate",
              "lifetime", "startSpeed", "startSize", "gravity", "color", "seed"},
             error) &&
         Read(object, "duration", settings.duration, error) &&
         Read(object, "loop", settings.loop, error) &&
         Read(object, "playOnActivate", settings.playOnActivate, error) &&
         Read(object, "maxParticles", settings.maxParticles, error) &&
         Read(object, "burstCount", settings.burstCount, error) &&
         Read(object, "emissionRate", settings.emissionRate, error) &&
         Read(object, "lifetime", settings.lifetime, error) &&
         Read(object, "startSpeed", settings.startSpeed, error) &&
         Read(object, "startSize", settings.startSize, error) &&
         Read(object, "gravity", settings.gravity, error) &&
         Read(object, "color", settings.color, error) && Read(object, "seed", settings.seed, error);
}

// Loads the mesh or material a member names, when it names one.
template <class Pointer, class LoadFn>
bool ReadReference(const json& object, std::string_view key, Pointer& out, const LoadFn& load,
                   std::string& error) {
  std::string path;
  if (!json_fields::Read(object, key, path, error)) return false;
  if (!object.contains(key)) return true;
  out = load(path);
  if (!out) error = "\"" + std::string(key) + "\" " + path + " cannot be loaded";
  return out != nullptr;
}

bool ReadComponents(const json& object, NodeSpec& spec, ResourceLoader& loader,
                    std::string& error) {
  const auto mesh = [&](std::string_view path) { return loader.LoadMesh(path); };
  const auto material = [&](std::string_view path) { return loader.LoadMaterial(path); };
  if (!ReadReference(object, "mesh", spec.mesh, mesh, error) ||
      !ReadReference(object, "material", spec.material, material, error) ||
      !ReadReference(object, "collisionMesh", spec.collisionMesh, mesh, error)) {
    return false;
  }
  if (const auto it = object.find("particles"); it != object.end()) {
    spec.particles.emplace();
    if (!ReadParticles(*it, *spec.particles, error)) return false;
  }
  if (spec.material && !spec.mesh && !spec.particles) {
    error = "\"material\" needs a \"mesh\" or \"particles\" to draw";
    return false;
  }
  return true;
}

bool ReadNode(const json& object, NodeSpec& spec, ResourceLoader& loader, std::string& error);

bool ReadChildren(const json& object, NodeSpec& spec, ResourceLoader& loader, std::string& error) {
  const auto it = object.find("children");
  if (it == object.end()) return true;
  if (!it->is_array()) {
    error = "\"children\" must be an array of nodes";
    return false;
  }
  for (const json& child : *it) {
    spec.children.emplace_back();
    if (!ReadNode(child, spec.children.back(), loader, error)) return false;
  }
  return true;
}

bool ReadNode(const json& object, NodeSpec& spec, ResourceLoader& loader, std::string& error) {
  if (!object.is_object()) {
    error = "a node must be an object";
    return false;
  }
  using json_fields::Read;
  const bool read =
      json_fields::CheckKeys(object,
                             {"name", "tag", "position", "rotation", "scale", "active", "mesh",
                              "material", "collisionMesh", "particles", "children"},
                             error) &&
      Read(object, "name", spec.name, error) && Read(object, "tag", spec.tag, error) &&
      Read(object, "position", spec.position, error) &&
      Read(object, "rotation", spec.rotation, error) && Read(object, "scale", spec.scale, error) &&
      Read(object, "active", spec.active, error);
  if (!read) return false;
  if (spec.name.empty()) {
    error = "a node needs a \"name\"";
    return false;
  }
  if (!ReadComponents(object, spec, loader, error) || !ReadChildren(object, spec, loader, error)) {
    error = "in node \"" + spec.name + "\": " + error;
    return false;
  }
  return true;
}

// Gives `node` what `spec` describes; the name is the node's already. The node takes its active
// flag first, so an effect that plays on activation starts only where it is shown.
void Build(const NodeSpec& spec, Node& node) {
  node.SetTag(spec.tag);
  node.SetActive(spec.active);
  node.SetLocalPosition(spec.position);
  node.SetLocalRotation(EulerDegrees(spec.rotation));
  node.SetLocalScale(spec.scale);
  if (spec.mesh) {
    Renderer& renderer = node.Add<Renderer>();
    renderer.SetMesh(spec.mesh);
    renderer.SetMaterial(spec.material);
  }
  if (spec.collisionMesh) node.Add<CollisionMesh>().SetMesh(spec.collisionMesh);
  if (spec.particles) {
    ParticleEffect& effect = node.Add<ParticleEffect>(*spec.particles);
    effect.SetMaterial(spec.material);
    // A new node is shown without becoming shown, so the effect is started here.
    if (spec.particles->playOnActivate) effect.Play(false);
  }
  for (const NodeSpec& child : spec.children) Build(child, node.CreateChild(child.name));
}

}  // namespace

std::shared_ptr<const NodeTemplate> ParseTemplate(std::string_view text, ResourceLoader& loader,
                                                  std::string& error) {
  json object;
  if (!json_fields::ParseObject(text, object, error)) return nullptr;
  auto root = std::make_shared<NodeSpec>();
  if (!ReadNode(object, *root, loader, error)) return nullptr;
  return std::make_shared<const NodeTemplate>(root->name,
                                              [root](Node& node) { Build(*root, node); });
}

}  // namespace marivex
