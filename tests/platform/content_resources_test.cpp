// The real content: every look the shop catalogue names, and every resource the run scene asks
// for by default, resolves through the file loader over the authored folder and the folder the
// build generates into.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/files/file_resource_loader.h"
#include "platform/gfx/collision_mesh.h"
#include "platform/gfx/particle_effect.h"
#include "platform/gfx/renderer.h"
#include "platform/scene/node_registry.h"

namespace marivex {
namespace {

namespace fs = std::filesystem;

// The part of a catalogue record these tests need. The pagination value selects the kind of look:
// 1 is read as a skin, 2 as a tail and 3 as a road, and resName completes the resource path for
// that kind.
struct ShopItem {
  int id = 0;
  std::string icon;
  std::string resName;
  int pagination = 0;
};

// A missing file, a missing key or a value of the wrong type throws, which fails the calling test
// instead of giving it a shorter list.
std::vector<ShopItem> ReadShopItems() {
  std::ifstream file(fs::path(MARIVEX_CONTENT_DIR) / "AssetsBundle/Data/shop_items.json");
  const nlohmann::json records = nlohmann::json::parse(file);
  std::vector<ShopItem> items;
  for (const nlohmann::json& record : records) {
    items.push_back({record.at("id").get<int>(), record.at("icon").get<std::string>(),
                     record.at("resName").get<std::string>(), record.at("pagination").get<int>()});
  }
  return items;
}

// The loader over the real folders, and the error lines it writes.
class ContentResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink refers to this fixture, so TearDown has to put the previous one back before the
    // fixture is destroyed. Lines below or beside the Error level are dropped.
    previousSink_ = log::SetSink([this](log::Level level, std::string_view line) {
      if (level == log::Level::Error) errors_.emplace_back(line);
    });
  }
  void TearDown() override {
    log::SetSink(previousSink_);
    // Every test on this fixture therefore also fails when an error line was logged, even if all
    // its own checks passed.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
  }

  // Instantiates a template and checks its root draws a mesh with a textured material and has a
  // collision mesh, as the skin looks are taken from it.
  void ExpectModel(const std::string& path) {
    SCOPED_TRACE(path);
    const auto model = loader_.LoadTemplate(path);
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next
    // statement.
    ASSERT_TRUE(model);
    NodeRegistry registry;
    Node& root = model->Instantiate(registry);
    const Renderer* renderer = root.Get<Renderer>();
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->mesh());
    EXPECT_GT(renderer->mesh()->triangleCount(), 0u);
    // There must be one texture coordinate for each vertex; a mesh without any fails here.
    EXPECT_EQ(renderer->mesh()->uvs().size(), renderer->mesh()->vertexCount());
    ASSERT_TRUE(renderer->material());
    ASSERT_TRUE(renderer->material()->GetTexture("_MainTex"));
    ASSERT_TRUE(root.Get<CollisionMesh>());
    EXPECT_TRUE(root.Get<CollisionMesh>()->mesh());
  }

  // Built together with the fixture, before SetUp installs the sink, so only errors logged from
  // SetUp onwards are collected.
  FileResourceLoader loader_{{fs::path(MARIVEX_CONTENT_DIR), fs::path(MARIVEX_GENERATED_DIR)}};
  std::vector<std::string> errors_;

 private:
  log::Sink previousSink_;
};

// Whether any node of the tree draws something: a mesh or particles.
bool DrawsSomething(const Node& node) {
  // A renderer without a mesh does not count, and the search then goes on to particles and the
  // children, stopping at the first hit.
  if (node.Get<Renderer>() && node.Get<Renderer>()->mesh()) return true;
  if (node.Get<ParticleEffect>()) return true;
  return std::any_of(node.children().begin(), node.children().end(),
                     [](const Node* child) { return DrawsSomething(*child); });
}

// The largest difference of a channel between the first and the last column: small when the
// picture tiles from right to left.
int SeamStep(const Texture& texture) {
  int largest = 0;
  for (int y = 0; y < texture.height; ++y) {
    for (int c = 0; c < 4; ++c) {
      // Pixels are stored row by row with four bytes each. In a picture 4 wide, x 3, y 1 and
      // channel 2 give (1 * 4 + 3) * 4 + 2 = 30. Alpha is compared like the colours.
      const auto at = [&](int x) {
        return static_cast<int>(
            texture.rgba[static_cast<std::size_t>((y * texture.width + x) * 4 + c)]);
      };
      largest = std::max(largest, std::abs(at(0) - at(texture.width - 1)));
    }
  }
  return largest;
}

TEST_F(ContentResourcesTest, EveryShopItemHasAnIconOfItsOwn) {
  // Whole pixel arrays are the keys, so equal pictures collapse into one entry even when their
  // file names differ, and the set ends up smaller than the item list.
  std::set<std::vector<std::uint8_t>> pictures;
  const std::vector<ShopItem> items = ReadShopItems();
  // Without this an empty catalogue would skip the loop and pass with 0 equal to 0. The counters
  // in the tests below serve the same purpose.
  ASSERT_FALSE(items.empty());
  for (const ShopItem& item : items) {
    SCOPED_TRACE(item.icon);
    const TexturePtr icon = loader_.LoadTexture("UI/ItemIcon/" + item.icon);
    ASSERT_TRUE(icon);
    ASSERT_TRUE(icon->hasPixels());
    EXPECT_EQ(icon->width, icon->height);
    pictures.insert(icon->rgba);
  }
  EXPECT_EQ(pictures.size(), items.size()) << "two items share a picture";
}

TEST_F(ContentResourcesTest, EverySkinHasBallAndObstacleModelsOfItsOwnLook) {
  // Only the player balls are compared with each other; an obstacle model has to be complete but
  // may share its look.
  std::set<std::vector<std::uint8_t>> ballLooks;
  int skins = 0;
  for (const ShopItem& item : ReadShopItems()) {
    if (item.pagination != 1) continue;
    ++skins;
    ExpectModel("Prefabs/Ball/Player/" + item.resName);
    ExpectModel("Prefabs/Ball/Obstacle/" + item.resName);
    const auto ball = loader_.LoadTemplate("Prefabs/Ball/Player/" + item.resName);
    ASSERT_TRUE(ball);
    NodeRegistry registry;
    const Renderer* renderer = ball->Instantiate(registry).Get<Renderer>();
    ASSERT_TRUE(renderer);
    ballLooks.insert(renderer->material()->GetTexture("_MainTex")->rgba);
  }
  EXPECT_GT(skins, 0);
  EXPECT_EQ(ballLooks.size(), static_cast<std::size_t>(skins)) << "two skins look the same";
}

TEST_F(ContentResourcesTest, EveryTailTemplateDrawsSomethingOfItsOwn) {
  std::set<std::string> looks;
  int tails = 0;
  for (const ShopItem& item : ReadShopItems()) {
    if (item.pagination != 2) continue;
    ++tails;
    SCOPED_TRACE(item.resName);
    const auto tail = loader_.LoadTemplate("Prefabs/Tail/" + item.resName);
    ASSERT_TRUE(tail);
    NodeRegistry registry;
    Node& root = tail->Instantiate(registry);
    EXPECT_TRUE(DrawsSomething(root));
    const Renderer* ribbon = root.Get<Renderer>();
    // A tail is told apart by the name of the material on its root, or by the root's own name when
    // the root has no renderer or material. Two tails sharing one material name would count once
    // and fail the comparison below.
    looks.insert(ribbon && ribbon->material() ? ribbon->material()->name() : root.name());
  }
  EXPECT_GT(tails, 0);
  EXPECT_EQ(looks.size(), static_cast<std::size_t>(tails));
}

TEST_F(ContentResourcesTest, EveryRoadTextureIsSquareAndTilesAlongTheRoad) {
  std::set<std::vector<std::uint8_t>> roads;
  int count = 0;
  for (const ShopItem& item : ReadShopItems()) {
    if (item.pagination != 3) continue;
    ++count;
    SCOPED_TRACE(item.resName);
    const TexturePtr road = loader_.LoadTexture("Texture/Road/" + item.resName);
    ASSERT_TRUE(road);
    // SeamStep indexes the pixel array by width and height, so the pixels must be known to be
    // there before it runs.
    ASSERT_TRUE(road->hasPixels());
    EXPECT_EQ(road->width, road->height);
    // Neighbouring columns of a smooth picture differ a little; a seam would jump.
    EXPECT_LT(SeamStep(*road), 96);
    roads.insert(road->rgba);
  }
  EXPECT_GT(count, 0);
  EXPECT_EQ(roads.size(), static_cast<std::size_t>(count));
}

TEST_F(ContentResourcesTest, TheRunScenesOwnLooksResolve) {
  for (const char* mesh : {"Meshes/NumberPlate", "Meshes/Obstacle/Number", "Meshes/Obstacle/Change",
                           "Meshes/Obstacle/Speed", "Meshes/Ball"}) {
    SCOPED_TRACE(mesh);
    // Only the extent along x is measured. A mesh from -0.5 to 0.5 gives 1.0, and widths from
    // about 0.95 to 1.05 pass.
    const MeshPtr loaded = loader_.LoadMesh(mesh);
    ASSERT_TRUE(loaded);
    // Everything is built for a node of scale 1: about one road unit across.
    EXPECT_NEAR(loaded->bounds().max.x - loaded->bounds().min.x, 1.0f, 0.05f);
  }
  for (const char* material :
       {"Materials/NumberPlate", "Materials/Obstacle/Number", "Materials/Obstacle/Change",
        "Materials/Obstacle/Speed", "Materials/Obstacle/Bonus", "Materials/Ball"}) {
    SCOPED_TRACE(material);
    const MaterialPtr loaded = loader_.LoadMaterial(material);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->GetTexture("_MainTex"));
  }
  // The road material is checked apart from the others because its texture sits under _Texture,
  // not _MainTex.
  const MaterialPtr road = loader_.LoadMaterial("Materials/Road");
  ASSERT_TRUE(road);
  EXPECT_EQ(road->shader(), "Standard");
  // This compares the two texture pointers and not their pixels, so loading the path again must
  // give the very texture the material holds.
  EXPECT_EQ(road->GetTexture("_Texture"), loader_.LoadTexture("Texture/Road/road_default"));
  EXPECT_TRUE(loader_.LoadTemplate("Prefabs/Obstacle/Bonus"));
}

TEST_F(ContentResourcesTest, EveryMeshFacesOutwardsWithUnitNormals) {
  for (const char* path :
       {"Meshes/Ball", "Meshes/BallFaceted", "Meshes/NumberPlate", "Meshes/Obstacle/Number",
        "Meshes/Obstacle/SoftBox", "Meshes/Obstacle/Cube", "Meshes/Obstacle/Change",
        "Meshes/Obstacle/Speed", "Meshes/Tail/Ribbon"}) {
    SCOPED_TRACE(path);
    const MeshPtr mesh = loader_.LoadMesh(path);
    ASSERT_TRUE(mesh);
    // One normal for each vertex, so an index that is valid for the positions is valid for the
    // normals as well.
    ASSERT_EQ(mesh->normals().size(), mesh->vertexCount());
    int inward = 0;
    for (std::size_t i = 0; i < mesh->indices().size(); i += 3) {
      const std::uint32_t a = mesh->indices()[i];
      const std::uint32_t b = mesh->indices()[i + 1];
      const std::uint32_t c = mesh->indices()[i + 2];
      // The cross product of two edges points to the side from which the corners run
      // counter-clockwise. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1), which agrees with a
      // normal of (0,0,1); swapping the last two gives (0,0,-1) and counts as inward. A triangle
      // without area gives 0 and counts too.
      const glm::vec3 facing = glm::cross(mesh->positions()[b] - mesh->positions()[a],
                                          mesh->positions()[c] - mesh->positions()[a]);
      if (glm::dot(facing, mesh->normals()[a]) <= 0.0f) ++inward;
    }
    EXPECT_EQ(inward, 0) << "triangles wound against their normals";
    for (const glm::vec3& normal : mesh->normals()) {
      EXPECT_NEAR(glm::length(normal), 1.0f, 1e-3f);
    }
  }
}

TEST_F(ContentResourcesTest, DigitsParticlesAndObstaclePicturesAreThere) {
  // The texture paths are gathered first so that one loop can check them all; the particle
  // materials are checked while gathering.
  std::vector<std::string> paths;
  for (int digit = 0; digit <= 9; ++digit)
    paths.push_back("Texture/Number/" + std::to_string(digit));
  for (const char* name : {"Dot", "Shard", "Spark", "Bubble"}) {
    paths.push_back(std::string("Texture/Particle/") + name);
    EXPECT_EQ(loader_.LoadMaterial(std::string("Materials/Particle/") + name)->shader(),
              "Particle");
  }
  for (const char* name : {"Change", "Speed", "Bonus"}) {
    paths.push_back(std::string("Texture/Obstacle/") + name);
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const TexturePtr texture = loader_.LoadTexture(path);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->hasPixels());
  }
}

TEST_F(ContentResourcesTest, EveryGameSoundIsShortAndDoesNotClip) {
  for (const char* name : {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5", "Combo6", "Combo7",
                           "Combo20", "Miss", "GetReward", "GetBestScore", "GetMilestone", "Ram"}) {
    SCOPED_TRACE(name);
    const AudioClipPtr clip = loader_.LoadAudioClip(std::string("Sounds/") + name);
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->lengthSeconds, 0.1f);
    EXPECT_LT(clip->lengthSeconds, 1.5f);
    // Stays 0 for a clip without samples, which then fails the lower limit.
    int peak = 0;
    // Samples are widened to int before abs, because -32768 becomes 32768, which 16 bits cannot
    // hold.
    for (const std::int16_t sample : clip->samples) peak = std::max(peak, std::abs(int{sample}));
    // Full scale is 32767, so the loudest sample must stay a little below it, at under about 98
    // percent, and above roughly a quarter of it.
    EXPECT_LT(peak, 32000);
    EXPECT_GT(peak, 8000) << "too quiet to hear over the game";
  }
}

}  // namespace
}  // namespace marivex
