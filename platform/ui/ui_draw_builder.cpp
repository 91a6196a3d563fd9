#include "platform/ui/ui_draw_builder.h"

#include <algorithm>
#include <cmath>

namespace marivex::ui {

namespace {

// Drift in screen pixels per local unit that still counts as upright: across 1000 units it stays
// below 0.1 pixel.
constexpr float kAxisTolerance = 1e-4f;

std::uint8_t ToByte(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Whether the four corners are the corners of their bounding box (an upright rectangle).
bool IsBox(const glm::vec2 (&corners)[4], glm::vec2 low, glm::vec2 high) {
  if (!(high.x > low.x && high.y > low.y)) return false;
  for (const glm::vec2& corner : corners) {
    if ((corner.x != low.x && corner.x != high.x) || (corner.y != low.y && corner.y != high.y))
      return false;
  }
  // A triangle arrives as a quad with a repeated corner and can pass the edge test above, so four
  // distinct corners are required too.
  return corners[0] != corners[1] && corners[0] != corners[2] && corners[0] != corners[3] &&
         corners[1] != corners[2] && corners[1] != corners[3] && corners[2] != corners[3];
}

}  // namespace

void UiDrawList::AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c,
                         const UiVertex& d) {
  if (breakPending_ || batches_.empty()) {
    // Must come before the vertices are stored, while quadCount() is still the new quad's index:
    // with 12 vertices present, the batch starts at quad 3.
    batches_.push_back({static_cast<std::uint32_t>(quadCount()), 0});
    breakPending_ = false;
  }
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  vertices_.push_back(d);
  ++batches_.back().quadCount;
}

namespace {

bool OpaqueFlat(const UiVertex& vertex, const UiVertex& first) {
  return vertex.mode == VertexMode::Solid && vertex.grey == 0 && vertex.color[3] == 255 &&
         std::equal(vertex.color, vertex.color + 3, first.color);
}

}  // namespace

std::size_t UiDrawList::LastOpaqueCover() const {
  for (std::size_t quad = quadCount(); quad-- > 0;) {
    const UiVertex* corners = &vertices_[quad * 4];
    glm::vec2 low = corners[0].position, high = corners[0].position;
    bool flat = true;
    for (int k = 0; k < 4; ++k) {
      flat = flat && OpaqueFlat(corners[k], corners[0]);
      low = glm::min(low, corners[k].position);
      high = glm::max(high, corners[k].position);
    }
    // Four corners at the two extremes on both axes: a rectangle square to the screen.
    bool square = true;
    for (int k = 0; k < 4; ++k) {
      const glm::vec2 p = corners[k].position;
      square = square && (p.x == low.x || p.x == high.x) && (p.y == low.y || p.y == high.y);
    }
    if (flat && square && low.x <= 0.0f && low.y <= 0.0f && high.x >= screenSize.x &&
        high.y >= screenSize.y)
      return quad;
  }
  return kNone;
}

void UiDrawList::BreakBatch() {
  // Only sets a flag, so repeated breaks, or a break with no quad after it, leave no empty batch.
  breakPending_ = true;
}

bool UiDrawBuilder::AxisAligned() const {
  // glm indexes columns first: [0][1] is how far screen y moves per unit of local x. A mirrored
  // scale still passes.
  return std::abs(localToScreen[0][1]) < kAxisTolerance &&
         std::abs(localToScreen[1][0]) < kAxisTolerance;
}

void UiDrawBuilder::Rectangle(glm::vec2 localMin, glm::vec2 localMax, glm::vec2 uvLowerLeft,
                              glm::vec2 uvUpperRight, Color color, VertexMode mode) {
  const glm::vec2 local[4] = {
      localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
  const glm::vec2 uv[4] = {
      uvLowerLeft, {uvUpperRight.x, uvLowerLeft.y}, uvUpperRight, {uvLowerLeft.x, uvUpperRight.y}};
  Quad(local, uv, color, mode);
}

void UiDrawBuilder::Glyph(glm::vec2 localMin, glm::vec2 localMax, glm::vec2 uvLowerLeft,
                          glm::vec2 uvUpperRight, Color color, std::uint8_t edge,
                          std::uint8_t softness) {
  const glm::vec2 local[4] = {
      localMin, {localMax.x, localMin.y}, localMax, {localMin.x, localMax.y}};
  const glm::vec2 uv[4] = {
      uvLowerLeft, {uvUpperRight.x, uvLowerLeft.y}, uvUpperRight, {uvLowerLeft.x, uvUpperRight.y}};
  glm::vec2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = glm::vec2(localToScreen * glm::vec3(local[i], 1.0f));
  Emit(screen, uv, color, VertexMode::Glyph, edge, softness);
}

void UiDrawBuilder::Quad(const glm::vec2 (&local)[4], const glm::vec2 (&uv)[4], Color color,
                         VertexMode mode) {
  glm::vec2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = glm::vec2(localToScreen * glm::vec3(local[i], 1.0f));
  Emit(screen, uv, color, mode, 128, 0);
}

// Clipping cuts an axis-aligned quad to the clip rectangle and moves its texture coordinates
// with its edges, so a scrolled list costs no extra draw call; anything turned is kept or
// dropped whole.
void UiDrawBuilder::Emit(const glm::vec2 (&screenIn)[4], const glm::vec2 (&uvIn)[4], Color color,
                         VertexMode mode, std::uint8_t edge, std::uint8_t softness) {
  const Color tinted = color * tint;
  // Invisible quads leave here and are not counted in dropped_.
  if (tinted.a <= 0.0f) return;
  glm::vec2 screen[4] = {screenIn[0], screenIn[1], screenIn[2], screenIn[3]};
  glm::vec2 uv[4] = {uvIn[0], uvIn[1], uvIn[2], uvIn[3]};
  if (clipping) {
    glm::vec2 low = screen[0], high = screen[0];
    for (const glm::vec2& corner : screen) {
      low = glm::min(low, corner);
      high = glm::max(high, corner);
    }
    if (high.x <= clipMin.x || high.y <= clipMin.y || low.x >= clipMax.x || low.y >= clipMax.y) {
      ++dropped_;
      return;
    }
    const bool inside =
        low.x >= clipMin.x && low.y >= clipMin.y && high.x <= clipMax.x && high.y <= clipMax.y;
    if (!inside && AxisAligned() && IsBox(screen, low, high)) {
      // The uv of the box's left, right, bottom and top edges, then each clamped corner's uv
      // in proportion to where it landed.
      glm::vec2 uvAtLow{}, uvAtHigh{};
      // Looks uv up by where a corner lies, not by its index, so mirrored quads work too. It
      // relies on u following x and v following y.
      for (int i = 0; i < 4; ++i) {
        if (screen[i].x == low.x) uvAtLow.x = uv[i].x;
        if (screen[i].x == high.x) uvAtHigh.x = uv[i].x;
        if (screen[i].y == low.y) uvAtLow.y = uv[i].y;
        if (screen[i].y == high.y) uvAtHigh.y = uv[i].y;
      }
      for (int i = 0; i < 4; ++i) {
        screen[i] = glm::clamp(screen[i], clipMin, clipMax);
        // low and high still describe the uncut box, and IsBox has ruled out a zero extent. A box
        // from x 0 to 100 with u 0 to 0.5, cut at x 25, gets u 0.125 there.
        uv[i] = glm::mix(uvAtLow, uvAtHigh, (screen[i] - low) / (high - low));
      }
    }
  }
  UiVertex corner[4];
  for (int i = 0; i < 4; ++i) {
    corner[i].position = screen[i];
    corner[i].uv = uv[i];
    corner[i].color[0] = ToByte(tinted.r);
    corner[i].color[1] = ToByte(tinted.g);
    corner[i].color[2] = ToByte(tinted.b);
    corner[i].color[3] = ToByte(tinted.a);
    corner[i].mode = mode;
    corner[i].grey = grey ? 255 : 0;
    corner[i].edge = edge;
    corner[i].softness = softness;
  }
  list_->AddQuad(corner[0], corner[1], corner[2], corner[3]);
}

}  // namespace marivex::ui
