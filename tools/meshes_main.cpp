// Builds the meshes of the balls, obstacles and tails into <out>/Meshes/ as Wavefront OBJ files.
// Sizes are for a node of scale 1: balls 1 across, obstacle bodies 1 x 1 x 1; the scene scales
// them to the road.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/mesh_builder.h"

namespace marivex::tools {
namespace {

struct MeshRecipe {
  const char* path;  // resource path under the output root
  const char* comment;
  std::function<void(MeshBuilder&)> build;
};

// One upward chevron of the speed obstacle: two arms meeting at the top, as two convex pieces.
void AddChevron(MeshBuilder& mesh, float top, float depth) {
  constexpr float kHalfSpan = 0.48f;  // half the width of the chevron
  constexpr float kDrop = 0.34f;      // how far the arms fall to the sides
  constexpr float kThickness = 0.2f;  // vertical thickness of an arm
  const glm::vec2 extentMin(-0.5f, -0.5f);
  const glm::vec2 extentMax(0.5f, 0.5f);
  AddConvexPrism(mesh,
                 {{-kHalfSpan, top - kDrop - kThickness},
                  {0.0f, top - kThickness},
                  {0.0f, top},
                  {-kHalfSpan, top - kDrop}},
                 depth, extentMin, extentMax);
  AddConvexPrism(mesh,
                 {{0.0f, top - kThickness},
                  {kHalfSpan, top - kDrop - kThickness},
                  {kHalfSpan, top - kDrop},
                  {0.0f, top}},
                 depth, extentMin, extentMax);
}

std::vector<glm::vec2> CircleOutline(float radius, int sides) {
  std::vector<glm::vec2> outline;
  for (int i = 0; i < sides; ++i) {
    const float angle = 6.28318531f * static_cast<float>(i) / static_cast<float>(sides);
    outline.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return outline;
}

const std::vector<MeshRecipe>& Recipes() {
  static const std::vector<MeshRecipe> recipes = {
      {"Meshes/Ball", "smooth ball, 1 across",
       [](MeshBuilder& mesh) { AddUvSphere(mesh, 0.5f, 20, 10); }},
      {"Meshes/BallFaceted", "low-poly ball whose facets show, 1 across",
       [](MeshBuilder& mesh) { AddFacetedSphere(mesh, 0.5f, 10, 6); }},
      {"Meshes/Obstacle/Number", "number obstacle body with rounded edges, 1 x 1 x 1",
       [](MeshBuilder& mesh) { AddRoundedBox(mesh, glm::vec3(1.0f), 0.12f, 1); }},
      {"Meshes/Obstacle/SoftBox", "obstacle body like a cushion, 1 x 1 x 1",
       [](MeshBuilder& mesh) { AddRoundedBox(mesh, glm::vec3(1.0f), 0.3f, 2); }},
      {"Meshes/Obstacle/Cube", "obstacle body with sharp edges, 1 x 1 x 1",
       [](MeshBuilder& mesh) { AddRoundedBox(mesh, glm::vec3(1.0f), 0.0f, 1); }},
      {"Meshes/NumberPlate", "the square in front of an obstacle that shows its digit, 1 x 1",
       [](MeshBuilder& mesh) { AddFrontQuad(mesh, 1.0f, 0.0f); }},
      {"Meshes/Obstacle/Change", "number-change obstacle: a thick disc facing the ball",
       [](MeshBuilder& mesh) {
         AddConvexPrism(mesh, CircleOutline(0.5f, 40), 0.4f, {-0.5f, -0.5f}, {0.5f, 0.5f});
       }},
      {"Meshes/Obstacle/Speed", "speed obstacle: two upward chevrons",
       [](MeshBuilder& mesh) {
         AddChevron(mesh, 0.5f, 0.45f);
         AddChevron(mesh, 0.05f, 0.45f);
       }},
      {"Meshes/Tail/Ribbon", "flat trail behind the ball, narrowing to its end",
       [](MeshBuilder& mesh) { AddRibbon(mesh, 6.0f, 0.8f, 0.1f, 16); }},
  };
  return recipes;
}

bool WriteMeshes(const std::filesystem::path& outRoot) {
  for (const MeshRecipe& recipe : Recipes()) {
    MeshBuilder mesh;
    recipe.build(mesh);
    const std::filesystem::path file = outRoot / (std::string(recipe.path) + ".obj");
    std::filesystem::create_directories(file.parent_path());
    if (!mesh.WriteObj(file.string(), recipe.comment)) return false;
  }
  return true;
}

}  // namespace
}  // namespace marivex::tools

int main(int argc, char** argv) {
  CLI::App app{"Builds the meshes of balls, obstacles and tails"};
  std::string out;
  app.add_option("--out", out, "root folder of the generated resources")->required();
  CLI11_PARSE(app, argc, argv);
  return marivex::tools::WriteMeshes(out) ? 0 : 1;
}
