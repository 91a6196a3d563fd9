#include <gtest/gtest.h>

#include <vector>

#include "run/road_trail.h"

namespace marivex {
namespace {

// A one-triangle shape standing at `z`: enough to tell shapes apart.
void Shape(Mesh& mesh, float z) {
  const std::vector<glm::vec3> positions{{0, 0, z}, {1, 0, z}, {0, 1, z}};
  const std::vector<glm::vec3> normals(3, glm::vec3(0, 0, 1));
  const std::vector<glm::vec2> uvs(3, glm::vec2(0));
  const std::vector<std::uint32_t> indices{0, 1, 2};
  mesh.Assign(positions, normals, uvs, indices);
}

TEST(RoadTrail, KeepsTheShapeTheLastRebuiltSectionHadBefore) {
  const std::vector<MeshPtr> sections{std::make_shared<Mesh>("a"), std::make_shared<Mesh>("b")};
  Shape(*sections[0], 0.0f);
  Shape(*sections[1], 40.0f);
  RoadTrail trail;
  trail.Watch(sections);
  trail.Update();
  EXPECT_EQ(trail.mesh()->triangleCount(), 0u) << "nothing was rebuilt yet";

  Shape(*sections[0], 80.0f);  // the rear section goes to the head
  trail.Update();
  ASSERT_EQ(trail.mesh()->vertexCount(), 3u);
  EXPECT_FLOAT_EQ(trail.mesh()->positions()[0].z, 0.0f);

  trail.Update();  // nothing new: the trail stays
  EXPECT_FLOAT_EQ(trail.mesh()->positions()[0].z, 0.0f);

  Shape(*sections[1], 120.0f);
  trail.Update();
  EXPECT_FLOAT_EQ(trail.mesh()->positions()[0].z, 40.0f);
  Shape(*sections[0], 160.0f);
  trail.Update();
  EXPECT_FLOAT_EQ(trail.mesh()->positions()[0].z, 80.0f) << "a section's own last shape";
}

}  // namespace
}  // namespace marivex
