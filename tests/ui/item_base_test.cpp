/*
 * Loads list rows from template files in the test fixtures through UIManager and checks what
 * ItemBase puts in them. Row data travels as a std::any holding an ItemBase::Data, passed by
 * pointer. A widget that the template lacks is left null and skipped, while a missing template is
 * an error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"
#include "ui/item_base.h"
#include "ui/ui_manager.h"

namespace marivex {
namespace {

class ItemBaseTest : public testing::Test {
 protected:
  // canvas and library are declared before manager because members are built in that order and the
  // manager is given both. The sprite is not square, so a swapped width and height would show.
  ItemBaseTest()
      : library(std::filesystem::path(MARIVEX_TEST_FIXTURES) / "screens", nullptr),
        manager(canvas, library) {
    sprite.name = "icon";
    sprite.size = glm::vec2(64.0f, 32.0f);
  }
  ui::UiCanvas canvas;
  ui::UiLibrary library;
  UIManager manager;
  ui::Sprite sprite;
};

TEST_F(ItemBaseTest, ARowShowsItsIconAtItsOwnSizeAndBothTexts) {
  const std::any data = ItemBase::Data{&sprite, "info text", "title text", true};
  ItemBase& row = manager.loadItem<ItemBase>(canvas.root(), "Item_Row", &data);
  ASSERT_NE(row.GetRoot(), nullptr);
  EXPECT_EQ(row.GetRoot()->parent(), &canvas.root());
  EXPECT_EQ(row.GetRoot()->rect().localScale, glm::vec2(1.0f));  // templates come at scale 1
  EXPECT_EQ(row.imageIcon->sprite(), &sprite);
  EXPECT_EQ(row.imageIcon->object().rect().sizeDelta, glm::vec2(64.0f, 32.0f));
  EXPECT_EQ(row.textInfo->text(), "info text");
  EXPECT_EQ(row.textTitle->text(), "title text");
}

TEST_F(ItemBaseTest, ARowWithoutAnIconOrTitleSetsWhatItHas) {
  const std::any data = ItemBase::Data{&sprite, "only info", "no title", false};
  ItemBase& row = manager.loadItem<ItemBase>(canvas.root(), "Item_Bare", &data);
  // The data carries an icon and a title, but this template has no place for them; the info text
  // must still be set.
  EXPECT_EQ(row.imageIcon, nullptr);
  EXPECT_EQ(row.textTitle, nullptr);
  EXPECT_EQ(row.textInfo->text(), "only info");
}

TEST_F(ItemBaseTest, AMissingTemplateIsRefusedNamingIt) {
  // Caught by hand rather than with EXPECT_THROW, because the message has to be read for the
  // template's name.
  try {
    manager.loadItem<ItemBase>(canvas.root(), "Item_Nowhere", nullptr);
    FAIL() << "no error";
  } catch (const UiBindError& error) {
    EXPECT_NE(std::string(error.what()).find("Item_Nowhere"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace marivex
