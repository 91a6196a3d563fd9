#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marivex {

namespace ui {
class Image;
class SpriteAtlas;
struct Sprite;
}  // namespace ui

// Hands out the pictures that differ by language (the logo, the help picture) from the UI atlas,
// and greys images out.
class SpriteManager {
 public:
  // A picture of a group: the name the game asks for and the atlas picture behind it.
  struct Entry {
    std::string name;   // "img_logo_EN"
    std::string atlas;  // "home/logo_en"
  };

  explicit SpriteManager(const ui::SpriteAtlas& atlas);
  ~SpriteManager();
  static SpriteManager* Instance() { return s_Instance; }

  // Every picture of every group is in the atlas; else false with `error` naming it.
  bool Verify(std::string& error) const;

  const ui::Sprite* GetSprite(std::string_view name, const std::vector<Entry>& sprites) const;
  const ui::Sprite* GetLogo() const;
  const ui::Sprite* GetHelp() const;
  // The nickname field's hint ("img_login_EN"), by language like the logo.
  const ui::Sprite* GetRegister() const;
  // The crown of a place in the ranking ("img_rank_icon_1"), or none: no fallback.
  const ui::Sprite* GetRankCrown(int rank) const;
  static void ImageToGray(ui::Image& image);
  static void ImageToNormal(ui::Image& image);

  std::vector<Entry> logos;
  std::vector<Entry> help;
  std::vector<Entry> registers;
  std::vector<Entry> rankCrown;

 private:
  const ui::Sprite* ByLanguage(std::string_view prefix, const std::vector<Entry>& sprites) const;

  static SpriteManager* s_Instance;
  const ui::SpriteAtlas& atlas_;
};

}  // namespace marivex
