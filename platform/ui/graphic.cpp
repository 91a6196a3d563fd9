#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_draw_builder.h"

namespace marivex::ui {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Texture coordinates of a local point of `rect`, mapping the rectangle onto the sprite's part of
// the atlas (v runs down the atlas, y up the rectangle).
glm::vec2 UvAt(const Sprite* sprite, const Rect& rect, glm::vec2 point) {
  if (sprite == nullptr) return glm::vec2(0.0f);
  const glm::vec2 fraction = (point - rect.min) / glm::max(rect.size, glm::vec2(1e-6f));
  return {glm::mix(sprite->uvMin.x, sprite->uvMax.x, fraction.x),
          glm::mix(sprite->uvMax.y, sprite->uvMin.y, fraction.y)};
}

VertexMode ModeOf(const Sprite* sprite) {
  return sprite != nullptr && !sprite->flat ? VertexMode::Picture : VertexMode::Solid;
}

// The part of a rectangle a picture of `aspect` (width / height) fills without stretching.
Rect FitAspect(const Rect& rect, float aspect) {
  if (aspect <= 0.0f || rect.size.y <= 0.0f) return rect;
  Rect fitted = rect;
  if (rect.size.x / rect.size.y > aspect) {
    fitted.size.x = rect.size.y * aspect;
  } else {
    fitted.size.y = rect.size.x / aspect;
  }
  fitted.min = rect.center() - fitted.size * 0.5f;
  return fitted;
}

// The point where a ray from the centre of the square [-1, 1]^2 at `angle` leaves it.
glm::vec2 SquareEdge(float angle) {
  const glm::vec2 direction(std::cos(angle), std::sin(angle));
  const float reach = 1.0f / std::max(std::abs(direction.x), std::abs(direction.y));
  return direction * reach;
}

float OriginAngle(Image::FillOrigin origin) {
  switch (origin) {
    case Image::FillOrigin::Bottom:
      return -0.25f * kTwoPi;
    case Image::FillOrigin::Right:
      return 0.0f;
    case Image::FillOrigin::Top:
      return 0.25f * kTwoPi;
    case Image::FillOrigin::Left:
      return 0.5f * kTwoPi;
  }
  return 0.0f;
}

}  // namespace

std::unique_ptr<UiComponent> Image::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<Image>(*this);
  copy->Rebind(owner);
  return copy;
}

void Image::SetNativeSize() {
  if (sprite_ == nullptr) return;
  RectTransform& rect = object().rect();
  // Along a stretched axis the size follows the parent; only the fixed part changes.
  const glm::vec2 span = rect.anchorMax - rect.anchorMin;
  const glm::vec2 parentSize =
      object().parent() != nullptr ? object().parent()->LocalRect().size : glm::vec2(0.0f);
  rect.sizeDelta = sprite_->size - span * parentSize;
}

void Image::Draw(UiDrawBuilder& builder) const {
  const Rect rect = object().placedRect();
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  if (type == Type::Sliced && sprite_ != nullptr && sprite_->sliced()) {
    DrawSliced(builder, rect);
  } else if (type == Type::Wedge) {
    DrawWedge(builder, rect);
  } else if (type == Type::Filled) {
    if (fillMethod == FillMethod::Radial360) {
      DrawRadial(builder, rect);
    } else {
      DrawLinearFill(builder, rect);
    }
  } else {
    const Rect shown = preserveAspect && sprite_ != nullptr && sprite_->size.y > 0.0f
                           ? FitAspect(rect, sprite_->size.x / sprite_->size.y)
                           : rect;
    builder.Rectangle(shown.min, shown.max(), UvAt(sprite_, shown, shown.min),
                      UvAt(sprite_, shown, shown.max()), color, ModeOf(sprite_));
  }
}

// Nine patches: the corners keep their size, the edges stretch one way, the middle both. When
// the rectangle is smaller than two borders, the borders shrink in proportion.
void Image::DrawSliced(UiDrawBuilder& builder, const Rect& rect) const {
  const Sprite& sprite = *sprite_;
  glm::vec2 low(sprite.border.x, sprite.border.y);   // left, bottom
  glm::vec2 high(sprite.border.z, sprite.border.w);  // right, top
  for (int axis = 0; axis < 2; ++axis) {
    const float sum = low[axis] + high[axis];
    if (sum > rect.size[axis] && sum > 0.0f) {
      low[axis] *= rect.size[axis] / sum;
      high[axis] *= rect.size[axis] / sum;
    }
  }
  const float xs[4] = {rect.min.x, rect.min.x + low.x, rect.max().x - high.x, rect.max().x};
  const float ys[4] = {rect.min.y, rect.min.y + low.y, rect.max().y - high.y, rect.max().y};
  const glm::vec2 spriteSize = glm::max(sprite.size, glm::vec2(1e-6f));
  const glm::vec2 uvSpan = sprite.uvMax - sprite.uvMin;
  const float us[4] = {sprite.uvMin.x, sprite.uvMin.x + uvSpan.x * sprite.border.x / spriteSize.x,
                       sprite.uvMax.x - uvSpan.x * sprite.border.z / spriteSize.x, sprite.uvMax.x};
  const float vs[4] = {sprite.uvMax.y, sprite.uvMax.y - uvSpan.y * sprite.border.y / spriteSize.y,
                       sprite.uvMin.y + uvSpan.y * sprite.border.w / spriteSize.y, sprite.uvMin.y};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
      builder.Rectangle({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                        {us[column + 1], vs[row + 1]}, color, ModeOf(&sprite));
    }
  }
}

void Image::DrawLinearFill(UiDrawBuilder& builder, const Rect& rect) const {
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  glm::vec2 low = rect.min, high = rect.max();
  if (fillMethod == FillMethod::Horizontal) {
    if (fillOrigin == FillOrigin::Right) {
      low.x = high.x - rect.size.x * amount;
    } else {
      high.x = low.x + rect.size.x * amount;
    }
  } else if (fillOrigin == FillOrigin::Top) {
    low.y = high.y - rect.size.y * amount;
  } else {
    high.y = low.y + rect.size.y * amount;
  }
  builder.Rectangle(low, high, UvAt(sprite_, rect, low), UvAt(sprite_, rect, high), color,
                    ModeOf(sprite_));
}

void Image::DrawWedge(UiDrawBuilder& builder, const Rect& rect) const {
  const glm::vec2 apex(rect.center().x, rect.min.y);
  const glm::vec2 right = rect.max();
  const glm::vec2 left(rect.min.x, rect.max().y);
  const glm::vec2 local[4] = {apex, right, left, left};
  const glm::vec2 uv[4] = {UvAt(sprite_, rect, apex), UvAt(sprite_, rect, right),
                           UvAt(sprite_, rect, left), UvAt(sprite_, rect, left)};
  builder.Quad(local, uv, color, ModeOf(sprite_));
}

// The filled part is the sector swept from the origin side by fillAmount of a turn, cut to the
// rectangle: a fan of triangles from the centre through the rectangle's edge, with a point at
// every corner the sweep passes. The sweep is measured in the rectangle's own proportions, so a
// quarter always reaches a corner.
void Image::DrawRadial(UiDrawBuilder& builder, const Rect& rect) const {
  const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  const float start = OriginAngle(fillOrigin);
  const float direction = fillClockwise ? -1.0f : 1.0f;
  const float sweep = amount * kTwoPi;
  const auto toLocal = [&](glm::vec2 square) { return rect.center() + square * rect.size * 0.5f; };
  // The fan's edge points: the start, every corner passed, the end.
  glm::vec2 points[7];
  int count = 0;
  points[count++] = SquareEdge(start);
  const float eighth = kTwoPi / 8.0f;
  // The corners lie every quarter turn from 45 degrees: the first the sweep meets, then on.
  const float quarter = kTwoPi / 4.0f;
  float nextCorner = std::fmod(std::fmod(direction * (eighth - start), quarter) + quarter, quarter);
  if (nextCorner == 0.0f) nextCorner = quarter;
  for (float at = nextCorner; at < sweep && count < 6; at += quarter)
    points[count++] = SquareEdge(start + direction * at);
  points[count++] = SquareEdge(start + direction * sweep);
  const glm::vec2 center = toLocal(glm::vec2(0.0f));
  const glm::vec2 centerUv = UvAt(sprite_, rect, center);
  for (int i = 0; i + 1 < count; ++i) {
    const glm::vec2 a = toLocal(points[i]);
    const glm::vec2 b = toLocal(points[i + 1]);
    // Counter-clockwise corners whichever way the sweep turns.
    const glm::vec2 first = fillClockwise ? b : a;
    const glm::vec2 second = fillClockwise ? a : b;
    const glm::vec2 local[4] = {center, first, second, second};
    const glm::vec2 uv[4] = {centerUv, UvAt(sprite_, rect, first), UvAt(sprite_, rect, second),
                             UvAt(sprite_, rect, second)};
    builder.Quad(local, uv, color, ModeOf(sprite_));
  }
}

std::unique_ptr<UiComponent> Text::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<Text>(owner);
  copy->color = color;
  copy->raycastTarget = raycastTarget;
  copy->grey = grey;
  copy->text_ = text_;
  copy->font = font;
  copy->fontSize = fontSize;
  copy->alignment = alignment;
  copy->wrap = wrap;
  copy->bestFit = bestFit;
  copy->bestFitMin = bestFitMin;
  copy->lineSpacing = lineSpacing;
  copy->effect = effect;
  return copy;
}

void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text.data(), text.size());
  ++revision_;
}

}  // namespace marivex::ui
