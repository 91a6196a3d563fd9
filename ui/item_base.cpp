/*
 * Looks up a row's three parts by name in Init and fills whichever of them exist from a Data value
 * in InitValue.
 */
#include "ui/item_base.h"

#include "platform/ui/graphic.h"
#include "ui/ui_utils.h"

namespace marivex {

void ItemBase::Init(ui::UiObject& object) {
  imageIcon = UIUtils::getComponent<ui::Image>(object, "Image_Icon");
  textTitle = UIUtils::getComponent<ui::Text>(object, "Text_Title");
  textInfo = UIUtils::getComponent<ui::Text>(object, "Text_Info");
}

void ItemBase::InitValue(const std::any& data) {
  // The value must hold exactly a Data; anything else, or an empty one, leaves the row as it was.
  const Data* value = std::any_cast<Data>(&data);
  if (!value) return;
  if (imageIcon && value->icon) {
    imageIcon->SetSprite(value->icon);
    if (value->setIconNativeSize) imageIcon->SetNativeSize();
  }
  if (textInfo) textInfo->SetText(value->info);
  if (textTitle) textTitle->SetText(value->title);
}

}  // namespace marivex
