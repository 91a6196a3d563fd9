#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/input.h"
#include "platform/ui/font_library.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_loader.h"

namespace marivex::ui {

// Where a UI's parts come from.
struct UiSystemOptions {
  std::filesystem::path contentFolder;  // content/ui: screens and Prefabs/UI templates
  std::filesystem::path atlasFolder;    // holds the atlases at 1x and 2x (made at build time)
  bool readAtlasPixels = true;          // a headless host needs only the sizes
  int fontAtlasSide = 2048;             // pixels of the font atlas's side
  // Window pixels at start-up; they pick the atlas once, by the canvas's scale factor, and a
  // later resize keeps it. Zero: the canvas's own default size.
  glm::vec2 screenSize{0.0f};
};

// A text that does not fit its rectangle or has a character no face draws.
struct TextFault {
  std::string where;  // "<file>: <object path>"
  std::string text;
  bool overflows = false;
  std::u32string missing;
};

// Everything one UI needs, owned together: the atlas of pictures, the fonts, the authored
// files, the canvas with its tree, the tweens and the draw list. The screens of the game are
// built on one of these; the window's GL pass draws its draw list.
//
//   UiSystem ui;
//   if (!ui.Init({contentFolder, atlasFolder}, error)) { ...; exit 2; }
//   ui.library().LoadAllScreens(ui.canvas().root(), error);
//   every frame: ui.Update(clock, pointer); ...; gl pass draws ui.BuildDrawList()
class UiSystem {
 public:
  // False with `error` when the atlas cannot be read or no font is found. The 1x atlas is read
  // for a scale factor up to 1, the 2x one above (SpriteAtlas::FileStemFor).
  bool Init(const UiSystemOptions& options, std::string& error);

  UiCanvas& canvas() { return canvas_; }
  UiLibrary& library() { return *library_; }
  const SpriteAtlas& atlas() const { return atlas_; }
  // After the window's GL pass has taken the atlas: its pixels are not needed on the CPU.
  void ReleaseAtlasPixels() { atlas_.ReleasePixels(); }
  FontLibrary& fonts() { return *fonts_; }
  TweenManager& tweens() { return tweens_; }

  // One frame: the pointer and the widgets on unscaled time, tweens and UI particles on the
  // game's scaled time.
  void Update(const Clock& clock, const PointerInput& pointer);
  // `marked`: an object whose end in the list is noted (UiDrawList::markedEnd).
  const UiDrawList& BuildDrawList(const UiObject* marked = nullptr);
  const UiDrawList& drawList() const { return drawList_; }

  // Lays out every text under `root`, shown or not, and lists those that overflow their
  // rectangle or lack a glyph.
  std::vector<TextFault> CheckTexts(const UiObject& root);

 private:
  SpriteAtlas atlas_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<UiLibrary> library_;
  UiCanvas canvas_;
  TweenManager tweens_;
  UiDrawList drawList_;
};

}  // namespace marivex::ui
