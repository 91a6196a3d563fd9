#pragma once

#include <string>

#include "ui/iscreen.h"

namespace marivex {

namespace ui {
class Image;
class Text;
struct Sprite;
}  // namespace ui

// A generic row: an icon and two texts, each optional in the row's tree.
class ItemBase : public IScreen {
 public:
  struct Data {
    const ui::Sprite* icon = nullptr;
    std::string info;
    std::string title;
    bool setIconNativeSize = false;
  };

  void Init(ui::UiObject& root) override;
  void InitValue(const std::any& data) override;

  ui::Image* imageIcon = nullptr;
  ui::Text* textTitle = nullptr;
  ui::Text* textInfo = nullptr;
};

}  // namespace marivex
