/*
 * Turns the JSON of a node tree into a template that can fill nodes later. ParseTemplate parses
 * the text, then ReadNode fills a NodeRecipe, with ReadComponents loading meshes and materials and
 * ReadChildren calling back into ReadNode for the level below. All reading is finished before a
 * template exists, so a bad reference shows up at load time and leaves no half-built node. Build
 * then walks the finished recipe and applies it to the node the template hands over. The readers
 * return false with the reason in `error`, and callers stop at the first failure.
 */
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
struct NodeRecipe {
  std::string name;
  // The initial values here and below are what a node gets for keys its JSON leaves out.
  std::string tag = "Untagged";
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // Euler degrees
  glm::vec3 scale{1.0f};
  bool active = true;
  MeshPtr mesh;
  // Shared by the Renderer and the ParticleEffect when a node has both; may be null for either.
  MaterialPtr material;
  MeshPtr collisionMesh;
  // Empty when the key is absent; an empty object still gives the node an effect, with default
  // settings.
  std::optional<ParticleSettings> particles;
  std::vector<NodeRecipe> children;
};

// Writes straight into `settings`, so a failure can leave it partly filled; the callers then drop
// the whole recipe.
bool ReadParticles(const json& object, ParticleSettings& settings, std::string& error) {
  if (!object.is_object()) {
    error = "\"particles\" must be an object";
    return false;
  }
  using json_fields::Read;
  // The chain stops at the first failure, so `error` keeps the first problem. Keys are checked
  // before values, so a misspelt key is reported ahead of a value of the wrong type.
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
  // An absent key is fine and leaves `out` null. The test is on the key and not on an empty
  // `path`, so an explicit "" still goes to `load`.
  if (!object.contains(key)) return true;
  out = load(path);
  if (!out) error = "\"" + std::string(key) + "\" " + path + " cannot be loaded";
  return out != nullptr;
}

bool ReadComponents(const json& object, NodeRecipe& recipe, ResourceLoader& loader,
                    std::string& error) {
  // Both loader calls get one shape here so that ReadReference can serve either; `mesh` also loads
  // the collision mesh.
  const auto mesh = [&](std::string_view path) { return loader.LoadMesh(path); };
  const auto material = [&](std::string_view path) { return loader.LoadMaterial(path); };
  if (!ReadReference(object, "mesh", recipe.mesh, mesh, error) ||
      !ReadReference(object, "material", recipe.material, material, error) ||
      !ReadReference(object, "collisionMesh", recipe.collisionMesh, mesh, error)) {
    return false;
  }
  if (const auto it = object.find("particles"); it != object.end()) {
    // Created before reading so that keys left out keep the defaults of ParticleSettings.
    recipe.particles.emplace();
    if (!ReadParticles(*it, *recipe.particles, error)) return false;
  }
  // A material nothing would draw is refused, and a collision mesh does not count as drawing. The
  // reverse is allowed: a mesh without a material passes, and Build hands the Renderer a null
  // material.
  if (recipe.material && !recipe.mesh && !recipe.particles) {
    error = "\"material\" needs a \"mesh\" or \"particles\" to draw";
    return false;
  }
  return true;
}

// Declared ahead because ReadChildren and ReadNode call each other.
bool ReadNode(const json& object, NodeRecipe& recipe, ResourceLoader& loader, std::string& error);

bool ReadChildren(const json& object, NodeRecipe& recipe, ResourceLoader& loader,
                  std::string& error) {
  const auto it = object.find("children");
  if (it == object.end()) return true;
  if (!it->is_array()) {
    error = "\"children\" must be an array of nodes";
    return false;
  }
  for (const json& child : *it) {
    // The child is filled in place. The reference from back() stays valid during the call, since
    // the recursion only adds to the child's own list.
    recipe.children.emplace_back();
    if (!ReadNode(child, recipe.children.back(), loader, error)) return false;
  }
  return true;
}

bool ReadNode(const json& object, NodeRecipe& recipe, ResourceLoader& loader, std::string& error) {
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
      Read(object, "name", recipe.name, error) && Read(object, "tag", recipe.tag, error) &&
      Read(object, "position", recipe.position, error) &&
      Read(object, "rotation", recipe.rotation, error) &&
      Read(object, "scale", recipe.scale, error) && Read(object, "active", recipe.active, error);
  if (!read) return false;
  // Catches a missing name as well as an explicit "".
  if (recipe.name.empty()) {
    error = "a node needs a \"name\"";
    return false;
  }
  if (!ReadComponents(object, recipe, loader, error) ||
      !ReadChildren(object, recipe, loader, error)) {
    // Each level puts its name in front on the way up, giving a path: a bad mesh in "Wheel" under
    // "Car" reads: in node "Car": in node "Wheel": "mesh" ... cannot be loaded.
    error = "in node \"" + recipe.name + "\": " + error;
    return false;
  }
  return true;
}

// Gives `node` what `recipe` describes; the name is the node's already. The node takes its active
// flag first, so an effect that plays on activation starts only where it is shown.
void Build(const NodeRecipe& recipe, Node& node) {
  node.SetTag(recipe.tag);
  node.SetActive(recipe.active);
  node.SetLocalPosition(recipe.position);
  node.SetLocalRotation(EulerDegrees(recipe.rotation));
  node.SetLocalScale(recipe.scale);
  if (recipe.mesh) {
    Renderer& renderer = node.Add<Renderer>();
    renderer.SetMesh(recipe.mesh);
    renderer.SetMaterial(recipe.material);
  }
  if (recipe.collisionMesh) node.Add<CollisionMesh>().SetMesh(recipe.collisionMesh);
  if (recipe.particles) {
    ParticleEffect& effect = node.Add<ParticleEffect>(*recipe.particles);
    effect.SetMaterial(recipe.material);
    // A new node is shown without becoming shown, so the effect is started here.
    if (recipe.particles->playOnActivate) effect.Play(false);
  }
  // Children come last, when this node's own active flag and components are already set.
  for (const NodeRecipe& child : recipe.children) Build(child, node.CreateChild(child.name));
}

}  // namespace

std::shared_ptr<const NodeTemplate> ParseTemplate(std::string_view text, ResourceLoader& loader,
                                                  std::string& error) {
  json object;
  if (!json_fields::ParseObject(text, object, error)) return nullptr;
  // The callback holds a share of the recipe, so the recipe and its loaded meshes and materials
  // live as long as the callback does. `loader` is not captured and is needed only during this
  // call.
  auto root = std::make_shared<NodeRecipe>();
  if (!ReadNode(object, *root, loader, error)) return nullptr;
  return std::make_shared<const NodeTemplate>(root->name,
                                              [root](Node& node) { Build(*root, node); });
}

}  // namespace marivex
