#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gfx/mesh_winding.h"
#include "platform/gfx/render_batches.h"
#include "support/test_scene.h"

namespace marivex {
namespace {

using testing_scene::RunLikeScene;

glm::mat4 ViewProjection(const Camera& camera, float aspect = 540.0f / 960.0f) {
  return camera.ProjectionMatrix(aspect) * camera.ViewMatrix();
}

bool AlphaBelowOpaque(const TexturePtr& texture) {
  for (std::size_t i = 3; i < texture->rgba.size(); i += 4) {
    if (texture->rgba[i] < 250) return true;
  }
  return false;
}

SceneBatcher Batch(const RunLikeScene& scene) {
  SceneBatcher batcher;
  RenderList list;
  CollectVisible(scene.registry, list);
  batcher.Begin(ViewProjection(*scene.camera));
  batcher.Add(list, AlphaBelowOpaque);
  batcher.Finish();
  return batcher;
}

TEST(Frustum, KeepsWhatIsInFrontAndDropsWhatIsBehindOrAside) {
  NodeRegistry registry;
  Node& node = registry.Create("Camera");  // at the origin, looking along +z
  const Camera& camera = node.Add<Camera>();
  const Frustum frustum(ViewProjection(camera, 1.0f));
  EXPECT_TRUE(frustum.IntersectsSphere({0, 0, 10}, 1));
  EXPECT_FALSE(frustum.IntersectsSphere({0, 0, -10}, 1));
  EXPECT_TRUE(frustum.IntersectsSphere({0, 0, -1}, 2));  // straddles the camera
  EXPECT_FALSE(frustum.IntersectsSphere({100, 0, 10}, 1));
  EXPECT_TRUE(frustum.IntersectsSphere({100, 0, 10}, 95));
  EXPECT_FALSE(frustum.IntersectsSphere({0, 0, 2100}, 1));  // past the far plane
}

TEST(SceneBatcher, SixtyObstaclesTakeAHandfulOfBatches) {
  const RunLikeScene scene;
  const SceneBatcher batcher = Batch(scene);
  // road, obstacle bodies, ten digit pictures, ball
  EXPECT_EQ(batcher.meshBatches().size(), 13u);
  EXPECT_EQ(batcher.particleBatches().size(), 1u);
  EXPECT_EQ(batcher.particleInstances().size(), 48u);
  EXPECT_EQ(batcher.keptRenderers() + batcher.culledRenderers(), 2 + 2 * 3 * RunLikeScene::kRows);
  int instances = 0;
  for (const MeshBatch& batch : batcher.meshBatches()) {
    EXPECT_EQ(batch.first, instances);
    instances += batch.count;
  }
  EXPECT_EQ(instances, static_cast<int>(batcher.meshInstances().size()));
}

TEST(SceneBatcher, SeeThroughPicturesComeLast) {
  const RunLikeScene scene;
  const SceneBatcher batcher = Batch(scene);
  const std::vector<MeshBatch>& batches = batcher.meshBatches();
  const auto firstTranslucent = std::find_if(
      batches.begin(), batches.end(), [](const MeshBatch& batch) { return batch.translucent; });
  ASSERT_NE(firstTranslucent, batches.end());
  EXPECT_EQ(std::count_if(firstTranslucent, batches.end(),
                          [](const MeshBatch& batch) { return batch.translucent; }),
            batches.end() - firstTranslucent);
  EXPECT_EQ(batches.end() - firstTranslucent, RunLikeScene::kDigits);
}

TEST(SceneBatcher, APropertyBlockPictureWinsOverTheMaterials) {
  RunLikeScene scene;
  Node* number = scene.registry.Find("Obstacle/Number");
  ASSERT_NE(number, nullptr);
  const Renderer& renderer = *number->Get<Renderer>();
  EXPECT_EQ(ShownBaseTexture(renderer), scene.digits[0]);

  // The properties named first win: a road-like picture in "_Texture" before a "_MainTex".
  Node& road = scene.registry.Create("OtherRoad");
  Renderer& roadRenderer = testing_scene::AddRenderer(road, scene.roadMesh, scene.digits[1]);
  MaterialPropertyBlock block;
  block.SetTexture("_Texture", scene.digits[2]);
  roadRenderer.SetPropertyBlock(block);
  EXPECT_EQ(ShownBaseTexture(roadRenderer, {"_Texture", "_MainTex"}), scene.digits[2]);
  EXPECT_EQ(ShownBaseTexture(roadRenderer), scene.digits[1]) << "only what the caller names";
}

TEST(SceneBatcher, DropsRenderersOutOfViewAndCountsThem) {
  RunLikeScene scene;
  for (Node* node : scene.registry.nodes()) {
    if (node->name() == "Obstacle") node->SetPosition(node->position() - glm::vec3(0, 0, 1000));
  }
  const SceneBatcher batcher = Batch(scene);
  EXPECT_EQ(batcher.culledRenderers(), 2 * 3 * RunLikeScene::kRows);
  EXPECT_EQ(batcher.keptRenderers(), 2);  // road and ball
}

TEST(SceneBatcher, WhatTheFogHasSwallowedIsNotDrawn) {
  const RunLikeScene scene;
  RenderList list;
  CollectVisible(scene.registry, list);
  SceneBatcher batcher;
  // Rows stand 22 road units apart; from the camera the eighth row is some 232 units away and
  // the seventh 211, so 215 leaves rows 0 to 7 in and the twelve rows after them out.
  batcher.Begin(ViewProjection(*scene.camera), scene.camera->node().position(), 215.0f);
  batcher.Add(list, AlphaBelowOpaque);
  batcher.Finish();
  EXPECT_EQ(batcher.culledRenderers(), 12 * 3 * 2);   // bodies and their number plates
  EXPECT_EQ(batcher.keptRenderers(), 2 + 8 * 3 * 2);  // road, ball and the near rows
}

TEST(SceneBatcher, ParticlesAreInTheWorldAndFadeWithAge) {
  RunLikeScene scene;
  const glm::vec3 origin = scene.burst->node().position();
  SceneBatcher young = Batch(scene);
  for (const ParticleInstance& particle : young.particleInstances()) {
    EXPECT_LT(glm::distance(particle.position, origin), 9.0f * 0.31f);
    EXPECT_NEAR(particle.color.a, 0.8f, 1e-3f);  // 0.3 s of a 1.5 s life
    EXPECT_NEAR(particle.size, 1.6f * 0.9f, 1e-3f);
  }
  scene.burst->node().SetLocalScale(glm::vec3(2.0f));
  SceneBatcher scaled = Batch(scene);
  EXPECT_NEAR(scaled.particleInstances()[0].size, 2.0f * 1.6f * 0.9f, 1e-3f);
}

TEST(SceneBatcher, KeepsItsBuffersFromFrameToFrame) {
  const RunLikeScene scene;
  SceneBatcher batcher;
  RenderList list;
  CollectVisible(scene.registry, list);
  for (int frame = 0; frame < 3; ++frame) {
    batcher.Begin(ViewProjection(*scene.camera));
    batcher.Add(list, AlphaBelowOpaque);
    batcher.Finish();
  }
  const MeshInstance* instances = batcher.meshInstances().data();
  batcher.Begin(ViewProjection(*scene.camera));
  batcher.Add(list, AlphaBelowOpaque);
  batcher.Finish();
  EXPECT_EQ(batcher.meshInstances().data(), instances);
}

TEST(SceneBatcher, MirroredAndUnlitCopiesGetBatchesOfTheirOwn) {
  RunLikeScene scene;
  const std::size_t before = Batch(scene).meshBatches().size();
  scene.ball->SetLocalScale({-6.0f, 6.0f, 6.0f});  // the same mesh, turned inside out
  Node& twin = scene.registry.Create("Twin");
  twin.SetPosition({5.0f, 3.0f, 6.0f});
  testing_scene::AddRenderer(twin, scene.ball->Get<Renderer>()->mesh(),
                             scene.ball->Get<Renderer>()->ShownTexture("_MainTex"));
  Node& plate = scene.registry.Create("Plate");
  plate.SetPosition({-5.0f, 3.0f, 6.0f});
  Renderer& unlit =
      testing_scene::AddRenderer(plate, scene.ball->Get<Renderer>()->mesh(),
                                 scene.ball->Get<Renderer>()->ShownTexture("_MainTex"));
  auto material = std::make_shared<Material>("Unlit");
  material->SetTexture("_MainTex", scene.ball->Get<Renderer>()->ShownTexture("_MainTex"));
  unlit.SetMaterial(material);
  const SceneBatcher batcher = Batch(scene);
  ASSERT_EQ(batcher.meshBatches().size(), before + 2);
  int mirrored = 0, unlitBatches = 0;
  for (const MeshBatch& batch : batcher.meshBatches()) {
    mirrored += batch.mirrored ? batch.count : 0;
    unlitBatches += batch.unlit ? batch.count : 0;
  }
  EXPECT_EQ(mirrored, 1);
  EXPECT_EQ(unlitBatches, 1);
}

TEST(MeshWinding, IsReadFromTheNormals) {
  EXPECT_EQ(WindingOf(*testing_scene::QuadMesh(1, 1)), Winding::Clockwise);
  EXPECT_NE(WindingOf(*testing_scene::SphereMesh()), Winding::Mixed);
  const MeshPtr quad = testing_scene::QuadMesh(1, 1);
  std::vector<glm::vec3> flipped(quad->normals().size(), glm::vec3(0, 0, 1));
  Mesh reversed;
  reversed.Set(quad->positions(), flipped, quad->uvs(), quad->indices());
  EXPECT_EQ(WindingOf(reversed), Winding::CounterClockwise);
  Mesh bare;
  bare.Set(quad->positions(), {}, {}, quad->indices());
  EXPECT_EQ(WindingOf(bare), Winding::Mixed);  // nothing tells the outside
  // The placeholder cube turns its three negative faces the other way round.
  EXPECT_EQ(WindingOf(*testing_scene::CubeMesh()), Winding::Mixed);
}

TEST(SceneBatcher, ABandAcrossAMeshTravelsWithItsCopyOnly) {
  RunLikeScene scene;
  MaterialPropertyBlock block;
  block.SetFloat(kSweepPosition, -0.4f);
  block.SetFloat(kSweepStrength, 0.8f);
  scene.ball->Get<Renderer>()->SetPropertyBlock(block);
  const SceneBatcher batcher = Batch(scene);
  int banded = 0;
  for (const MeshInstance& instance : batcher.meshInstances()) {
    if (instance.sweep.y == 0.0f) continue;
    ++banded;
    EXPECT_FLOAT_EQ(instance.sweep.x, -0.4f);
    EXPECT_FLOAT_EQ(instance.sweep.y, 0.8f);
    EXPECT_NEAR(instance.sweep.z, 3.0f, 0.01f);  // the ball's radius in the world
  }
  EXPECT_EQ(banded, 1);
  // Only the banded copy's batch runs the band's shader code.
  int sweptBatches = 0;
  for (const MeshBatch& batch : batcher.meshBatches()) {
    for (int i = batch.first; i < batch.first + batch.count; ++i) {
      EXPECT_EQ(batch.swept, batcher.meshInstances()[static_cast<std::size_t>(i)].sweep.y > 0.0f);
    }
    sweptBatches += batch.swept ? 1 : 0;
  }
  EXPECT_EQ(sweptBatches, 1);
}

}  // namespace
}  // namespace marivex
