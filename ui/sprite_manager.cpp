#include "ui/sprite_manager.h"

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "progress/str_data.h"

namespace marivex {

SpriteManager* SpriteManager::s_Instance = nullptr;

SpriteManager::SpriteManager(const ui::SpriteAtlas& atlas) : atlas_(atlas) {
  logos = {{"img_logo_EN", "home/logo_en"}, {"img_logo_CN", "home/logo_cn"}};
  help = {{"img_help_EN", "home/help_picture"}};
  registers = {{"img_login_EN", "register/login_en"}, {"img_login_CN", "register/login_cn"}};
  rankCrown = {{"img_rank_icon_1", "ranking/crown_1"},
               {"img_rank_icon_2", "ranking/crown_2"},
               {"img_rank_icon_3", "ranking/crown_3"}};
  s_Instance = this;
}

SpriteManager::~SpriteManager() {
  // A newer manager may have replaced this one as the instance; its pointer must then stay.
  if (s_Instance == this) s_Instance = nullptr;
}

bool SpriteManager::Verify(std::string& error) const {
  for (const std::vector<Entry>* group : {&logos, &help, &registers, &rankCrown}) {
    for (const Entry& entry : *group) {
      if (!atlas_.Find(entry.atlas)) {
        error = "the UI atlas has no picture \"" + entry.atlas + "\" (" + entry.name + ")";
        return false;
      }
    }
  }
  return true;
}

const ui::Sprite* SpriteManager::GetSprite(std::string_view name,
                                           const std::vector<Entry>& sprites) const {
  for (const Entry& entry : sprites) {
    if (entry.name == name) return atlas_.Find(entry.atlas);
  }
  return nullptr;
}

const ui::Sprite* SpriteManager::ByLanguage(std::string_view prefix,
                                            const std::vector<Entry>& sprites) const {
  const std::string language = StrData::GetSpriteLanguage() == 0 ? "CN" : "EN";
  if (const ui::Sprite* sprite = GetSprite(std::string(prefix) + language, sprites)) return sprite;
  // Covers a group without the language's picture: with language 0, GetHelp asks for
  // "img_help_CN", which the table lacks, and gets "img_help_EN".
  return GetSprite(std::string(prefix) + "EN", sprites);
}

const ui::Sprite* SpriteManager::GetLogo() const {
  return ByLanguage("img_logo_", logos);
}
const ui::Sprite* SpriteManager::GetHelp() const {
  return ByLanguage("img_help_", help);
}
const ui::Sprite* SpriteManager::GetRegister() const {
  return ByLanguage("img_login_", registers);
}

const ui::Sprite* SpriteManager::GetRankCrown(int rank) const {
  return GetSprite("img_rank_icon_" + std::to_string(rank), rankCrown);
}

void SpriteManager::ImageToGray(ui::Image& image) {
  image.grey = true;
}
void SpriteManager::ImageToNormal(ui::Image& image) {
  image.grey = false;
}

}  // namespace marivex
