#pragma once

#include <string>
#include <vector>

namespace marivex::tools {

// A shop item as the generators need it: the names of its icon and of its look.
struct CatalogueItem {
  int id = 0;
  std::string icon;     // picture under "UI/ItemIcon/"
  std::string resName;  // look: ball and obstacle models, tail template or road texture
  int pagination = 0;   // 1 skin, 2 tail, 3 road
};

constexpr int kSkinGroup = 1;
constexpr int kTailGroup = 2;
constexpr int kRoadGroup = 3;

// Reads the shop catalogue (a JSON array of item records); false (and an error line) when it
// cannot be read or an item lacks a field or names a resource that is not a plain file name.
bool ReadCatalogue(const std::string& path, std::vector<CatalogueItem>& items);

}  // namespace marivex::tools
