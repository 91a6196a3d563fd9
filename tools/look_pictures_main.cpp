// Paints the pictures of the shop items' looks and of the effects into the generated folder:
//   Texture/Skin/<resName>.png    wrapped round the balls and obstacles of each skin
//   Texture/Road/<resName>.png    each road; x runs along the road, y across its three lanes
//   Texture/Tail/<resName>.png    each tail's ribbon
//   UI/ItemIcon/<icon>.png        the shop picture of every item
//   Texture/Particle/*.png        soft dot, shard, spark, bubble (white, tinted by materials)
//   Texture/Obstacle/*.png        the number-change swirl, the speed stripes, the bonus ball
// The items come from the shop catalogue, so items added to it get their pictures too. A stamp
// file written last tells the build that every picture is there.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "platform/core/log.h"
#include "tools/catalogue.h"
#include "tools/effect_pictures.h"
#include "tools/item_icons.h"
#include "tools/surface_looks.h"

namespace marivex::tools {
namespace {

namespace fs = std::filesystem;

constexpr int kSkinWidth = 256;  // pixels once round the ball
constexpr int kSkinHeight = 128;
constexpr int kRoadSize = 256;  // pixels along one repeat and across the road
constexpr int kIconSize = 128;
constexpr int kParticleSize = 64;
constexpr int kObstacleSize = 128;
constexpr int kRibbonWidth = 64;
constexpr int kRibbonLength = 128;

bool Save(const ImageCanvas& picture, const fs::path& outRoot, const std::string& path) {
  const fs::path file = outRoot / (path + ".png");
  fs::create_directories(file.parent_path());
  return picture.SavePng(file.string());
}

bool SaveItemPictures(const CatalogueItem& item, const fs::path& out) {
  const std::string& res = item.resName;
  switch (item.pagination) {
    case kRoadGroup:
      return Save(PaintField(kRoadSize, kRoadSize,
                             [&](glm::vec2 uv) { return RoadSurface(res, uv); }),
                  out, "Texture/Road/" + res) &&
             Save(RoadIcon(res, kIconSize), out, "UI/ItemIcon/" + item.icon);
    case kTailGroup:
      return Save(RibbonPicture(LookOfTail(res), kRibbonWidth, kRibbonLength), out,
                  "Texture/Tail/" + res) &&
             Save(TailIcon(res, kIconSize), out, "UI/ItemIcon/" + item.icon);
    default:
      return Save(PaintField(kSkinWidth, kSkinHeight,
                             [&](glm::vec2 uv) { return SkinSurface(res, uv); }),
                  out, "Texture/Skin/" + res) &&
             Save(SkinIcon(res, kIconSize), out, "UI/ItemIcon/" + item.icon);
  }
}

bool SaveEffectPictures(const fs::path& out) {
  return Save(SoftDotPicture(kParticleSize), out, "Texture/Particle/Dot") &&
         Save(ShardPicture(kParticleSize), out, "Texture/Particle/Shard") &&
         Save(SparkPicture(kParticleSize), out, "Texture/Particle/Spark") &&
         Save(BubblePicture(kParticleSize), out, "Texture/Particle/Bubble") &&
         Save(SwirlPicture(kObstacleSize), out, "Texture/Obstacle/Change") &&
         Save(SpeedPicture(kObstacleSize), out, "Texture/Obstacle/Speed") &&
         Save(BonusPicture(kSkinWidth, kSkinHeight), out, "Texture/Obstacle/Bonus");
}

bool WritePictures(const std::string& cataloguePath, const fs::path& out, const fs::path& stamp) {
  std::vector<CatalogueItem> items;
  if (!ReadCatalogue(cataloguePath, items)) return false;
  for (const CatalogueItem& item : items) {
    if (!SaveItemPictures(item, out)) return false;
  }
  if (!SaveEffectPictures(out)) return false;
  std::ofstream(stamp, std::ios::trunc) << items.size() << " shop items\n";
  return true;
}

}  // namespace
}  // namespace marivex::tools

int main(int argc, char** argv) {
  CLI::App app{"Paints the pictures of the shop items and the effects"};
  std::string catalogue;
  std::string out;
  std::string stamp;
  app.add_option("--catalogue", catalogue, "the shop catalogue (shop_items.json)")->required();
  app.add_option("--out", out, "root folder of the generated resources")->required();
  app.add_option("--stamp", stamp, "file written when every picture is done")->required();
  CLI11_PARSE(app, argc, argv);
  return marivex::tools::WritePictures(catalogue, out, stamp) ? 0 : 1;
}
