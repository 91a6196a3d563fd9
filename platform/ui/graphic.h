#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/ui/text_layout.h"
#include "platform/ui/ui_object.h"

namespace marivex::ui {

class FontLibrary;
class UiDrawBuilder;
struct Sprite;

// Colours are straight (not premultiplied) RGBA from 0 to 1.
using Color = glm::vec4;

// Something that draws its object's rectangle and, when `raycastTarget`, takes the pointer's
// hits over it (also where it is fully transparent: a whole-area button is a clear image).
class Graphic : public UiComponent {
 public:
  using UiComponent::UiComponent;

  Color color{1.0f};
  bool raycastTarget = true;
  // Drawn desaturated, as a locked or spent item is shown.
  bool grey = false;

  float alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = alpha; }

  // Adds the object's quads to the draw list, in the object's local space (the builder places
  // them on the screen).
  virtual void Draw(UiDrawBuilder& builder) const = 0;
};

// A picture from the atlas, or a flat colour when it has none.
class Image final : public Graphic {
 public:
  static constexpr const char* kWidgetName = "Image";
  // Wedge: a picture drawn in the triangle from the middle of its bottom edge to its top
  // corners (a wheel's sector, whose pixels all lie there), half the pixels of its rectangle.
  enum class Type { Simple, Sliced, Filled, Wedge };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Where the fill starts: Left/Right for horizontal, Bottom/Top for vertical; for Radial360 the
  // side of the centre the sweep starts from.
  enum class FillOrigin { Bottom, Right, Top, Left };

  using Graphic::Graphic;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  const Sprite* sprite() const { return sprite_; }
  // Null shows the flat colour.
  void SetSprite(const Sprite* sprite) { sprite_ = sprite; }
  // Sizes the rectangle to the picture's own size in reference units.
  void SetNativeSize();

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  float fillAmount = 1.0f;  // 0 to 1 of the picture shown (Filled only)
  bool fillClockwise = true;
  // Simple pictures keep their proportions inside the rectangle instead of stretching.
  bool preserveAspect = false;

  void Draw(UiDrawBuilder& builder) const override;

 private:
  void DrawSliced(UiDrawBuilder& builder, const Rect& rect) const;
  void DrawLinearFill(UiDrawBuilder& builder, const Rect& rect) const;
  void DrawRadial(UiDrawBuilder& builder, const Rect& rect) const;
  void DrawWedge(UiDrawBuilder& builder, const Rect& rect) const;

  const Sprite* sprite_ = nullptr;
};

// A dark rim or a drop shadow under a text, so big numbers read over the moving road.
struct TextEffect {
  enum class Kind { None, Outline, Shadow };
  Kind kind = Kind::None;
  Color color{0.0f, 0.0f, 0.0f, 0.5f};
  float width = 2.0f;             // reference units, of the outline
  glm::vec2 offset{2.0f, -2.0f};  // reference units, of the shadow
};

// A text in its rectangle: UTF-8, "\n" breaks lines, long lines wrap at spaces (anywhere between
// Chinese characters) when `wrap` is on. With `bestFit` the size shrinks, down to `bestFitMin`,
// until the text fits its rectangle; `fontSize` is then the largest size tried.
class Text final : public Graphic {
 public:
  static constexpr const char* kWidgetName = "Text";
  explicit Text(UiObject& owner) : Graphic(owner) { raycastTarget = false; }
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  const std::string& text() const { return text_; }
  void SetText(std::string_view text);

  std::string font = "default";  // the face chain ("default": rounded Latin, DejaVu, WenQuanYi)
  float fontSize = 32.0f;        // reference units, the height of a line's em box
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool bestFit = false;
  float bestFitMin = 10.0f;  // reference units
  float lineSpacing = 1.0f;  // of the font's line height
  TextEffect effect;

  // Bumped on every change that needs the lines laid out again (the text; the other fields are
  // read at every layout, which the text widget caches by them).
  unsigned revision() const { return revision_; }

  // The lines as drawn in the object's rectangle now (laid out again only when the text, a
  // setting or the rectangle's size changed). Positions are from the rectangle's lower-left.
  const TextLayout& LaidOut(FontLibrary& fonts) const;
  TextSettings settings() const;

  void Draw(UiDrawBuilder& builder) const override;

 private:
  void DrawGlyphs(UiDrawBuilder& builder, const TextLayout& layout, glm::vec2 offset, Color tint,
                  std::uint8_t edge, std::uint8_t softness) const;

  std::string text_;
  unsigned revision_ = 0;
  // The last layout and what it was made from.
  mutable TextLayout layout_;
  mutable std::u32string decoded_;
  mutable unsigned layoutRevision_ = ~0u;
  mutable TextSettings layoutSettings_;
  mutable glm::vec2 layoutBox_{-1.0f};
  mutable const FontLibrary* layoutFonts_ = nullptr;
};

}  // namespace marivex::ui
