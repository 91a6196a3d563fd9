#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/font_library.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_loader.h"
#include "platform/ui/widgets.h"
#include "ui_test_support.h"

namespace marivex::ui {
namespace {

using testing_ui::Finger;
using testing_ui::FixtureAtlas;
using testing_ui::FixtureFolder;

FontLibrary& Fonts() {
  return testing_ui::SharedFonts();
}

// Starts inside out, with low above high, so that the first point merged in sets both corners.
struct Box {
  glm::vec2 low{1e9f}, high{-1e9f};
};

// A quad is four consecutive vertices, so quad n begins at vertex 4n. Their order does not matter
// here, since only the extremes are kept.
Box BoxOfQuad(const UiDrawList& list, std::size_t quad) {
  Box box;
  for (std::size_t i = quad * 4; i < quad * 4 + 4; ++i) {
    box.low = glm::min(box.low, list.vertices()[i].position);
    box.high = glm::max(box.high, list.vertices()[i].position);
  }
  return box;
}

class UiDraw : public testing::Test {
 protected:
  void SetUp() override {
    canvas_.SetScreenSize({540.0f, 960.0f});
    // The library lives only until the end of SetUp, while the loaded screen passes into the
    // canvas tree and is used by the whole test.
    UiLibrary library(FixtureFolder() / "content", &FixtureAtlas());
    std::string error;
    std::unique_ptr<UiObject> screen = library.LoadScreen("Panel_Test", error);
    ASSERT_NE(screen, nullptr) << error;
    screen_ = &canvas_.root().AddChild(std::move(screen));
    canvas_.Layout();
  }
  std::size_t CountMode(VertexMode mode) const {
    // All four vertices of a quad carry its mode, so the matching vertices divided by four give
    // the quads.
    return static_cast<std::size_t>(
               std::count_if(list_.vertices().begin(), list_.vertices().end(),
                             [mode](const UiVertex& vertex) { return vertex.mode == mode; })) /
           4;
  }

  UiCanvas canvas_;
  UiObject* screen_ = nullptr;
  UiDrawList list_;
};

TEST_F(UiDraw, AWholeScreenIsOneBatchOfPicturesGlyphsAndFlatColours) {
  canvas_.BuildDrawList(list_, &Fonts());
  ASSERT_EQ(list_.batches().size(), 1u);
  EXPECT_EQ(list_.batches()[0].quadCount, list_.quadCount());
  // The backdrop first, over the whole screen.
  const Box back = BoxOfQuad(list_, 0);
  EXPECT_EQ(back.low, glm::vec2(0.0f));
  EXPECT_EQ(back.high, glm::vec2(540.0f, 960.0f));
  EXPECT_EQ(list_.vertices()[0].mode, VertexMode::Solid);
  EXPECT_EQ(list_.vertices()[0].color[0], 0xFC);
  // Nine patches of the sliced button and four triangles of the ring; the help picture is plain
  // white, so it is drawn as flat colour without sampling the atlas.
  EXPECT_EQ(CountMode(VertexMode::Picture), 9u + 4u);
  // "Start" with its outline: five letters twice.
  EXPECT_EQ(CountMode(VertexMode::Glyph), 10u);
}

TEST_F(UiDraw, AnOpaqueFlatColourOverTheWholeScreenIsTheCoverOfWhatLiesUnderIt) {
  canvas_.BuildDrawList(list_, &Fonts());
  EXPECT_EQ(list_.LastOpaqueCover(), 0u);  // the backdrop
  auto& back = *screen_->Find("Image_Back")->Get<Image>();
  back.color.a = 0.9f;  // the world would show through
  canvas_.BuildDrawList(list_, &Fonts());
  EXPECT_EQ(list_.LastOpaqueCover(), UiDrawList::kNone);
  back.color.a = 1.0f;
  screen_->Find("Image_Back")->SetAnchoredPosition({2.0f, 0.0f});  // a column uncovered
  canvas_.Layout();
  canvas_.BuildDrawList(list_, &Fonts());
  EXPECT_EQ(list_.LastOpaqueCover(), UiDrawList::kNone);
}

TEST_F(UiDraw, AMarkedObjectNotesWhereItsQuadsEnd) {
  const UiObject& help = *screen_->Find("Panel_Center/Button_Help");
  list_.markedObject = &help;
  canvas_.BuildDrawList(list_, &Fonts());
  ASSERT_NE(list_.markedEnd(), UiDrawList::kNone);
  // The help button's one quad is the last before the end it marks.
  const Box box = BoxOfQuad(list_, list_.markedEnd() - 1);
  const glm::vec2 size = box.high - box.low;
  EXPECT_NEAR(size.x, 100.0f * 540.0f / 750.0f, 0.01f);
  EXPECT_NEAR(size.y, 100.0f * 540.0f / 750.0f, 0.01f);
  list_.markedObject = nullptr;
  canvas_.BuildDrawList(list_, &Fonts());
  EXPECT_EQ(list_.markedEnd(), UiDrawList::kNone);
}

TEST_F(UiDraw, GroupsMultiplyAlphaAndInactiveObjectsDrawNothing) {
  canvas_.BuildDrawList(list_, &Fonts());
  const std::size_t shown = list_.quadCount();
  // The ghost layer: white at 0x40 under a group of 0.5.
  const auto ghost =
      std::find_if(list_.vertices().begin(), list_.vertices().end(), [](const UiVertex& v) {
        // The alpha bound below 64 picks the white quad already dimmed by its group: 0x40 is 64,
        // and half of it is the 32 expected below.
        return v.mode == VertexMode::Solid && v.color[0] == 255 && v.color[3] < 64;
      });
  ASSERT_NE(ghost, list_.vertices().end());
  EXPECT_EQ(ghost->color[3], 32);
  screen_->Find("Panel_Hidden")->SetActive(true);
  canvas_.Layout();
  canvas_.BuildDrawList(list_, &Fonts());
  // The clear whole-screen button draws nothing either: its alpha is 0.
  EXPECT_EQ(list_.quadCount(), shown);
  screen_->Find("Panel_Center")->SetActive(false);
  canvas_.BuildDrawList(list_, &Fonts());
  // No Layout runs after the panel is switched off, so building the list must itself skip the
  // panel and everything under it. Of the 22 quads that go, 19 are the button's nine patches and
  // its label's ten glyph quads.
  EXPECT_EQ(list_.quadCount(), shown - 9 - 1 - 10 - 2);
}

TEST_F(UiDraw, APressedButtonMovesDownWithItsLabel) {
  canvas_.BuildDrawList(list_, &Fonts());
  // A copy, because the next build overwrites the list's own vertices.
  const std::vector<UiVertex> before = list_.vertices();
  Finger finger(canvas_);
  const UiObject* button = screen_->Find("Panel_Center/Button_Start");
  finger.Down(button->TransformPoint(button->placedRect().center()));
  canvas_.BuildDrawList(list_, &Fonts());
  // Vertices are compared by index, which only works while pressing changes neither the number nor
  // the order of quads.
  ASSERT_EQ(list_.vertices().size(), before.size());
  int moved = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const float dy = list_.vertices()[i].position.y - before[i].position.y;
    if (dy != 0.0f) {
      // The shift is 3 canvas units, turned into pixels by the scale factor. It is positive
      // because y grows downward in the draw list, unlike in the canvas.
      EXPECT_NEAR(dy, 3.0f * canvas_.scaleFactor(), 1e-3f);
      ++moved;
    }
  }
  // Nine button patches and ten glyph quads of four vertices each: 76 vertices move and the rest
  // of the screen stays.
  EXPECT_EQ(moved, (9 + 10) * 4);
}

TEST_F(UiDraw, AClipCutsAQuadAndItsPictureAtItsEdge) {
  UiObject& viewport = canvas_.root().CreateChild("Viewport");
  viewport.Add<RectClip>();
  // The viewport is centred and reaches from -100 to 100. The row, 100 wide around x = 100, spans
  // 50 to 150, so the clip leaves 50 to 100, exactly half of it.
  viewport.rect().sizeDelta = {200, 200};
  UiObject& row = viewport.CreateChild("Row");
  row.rect().sizeDelta = {100, 100};
  row.rect().anchoredPosition = {100, 0};  // the right half sticks out
  Image& image = row.Add<Image>();
  image.SetSprite(FixtureAtlas().Find("common/ring"));
  UiObject& gone = viewport.CreateChild("Gone");
  gone.rect().anchoredPosition = {400, 0};
  gone.Add<Image>();
  canvas_.Layout();
  canvas_.BuildDrawList(list_, &Fonts());
  // The last quad is the row's only if the object at x = 400, drawn after it but outside the clip,
  // adds none.
  const std::size_t last = list_.quadCount() - 1;
  const Box box = BoxOfQuad(list_, last);
  const float s = canvas_.scaleFactor();
  // The screen is 540 pixels wide, so canvas x = 0 lies at pixel 270.
  EXPECT_NEAR(box.low.x, 270.0f + 50.0f * s, 1e-3f);
  EXPECT_NEAR(box.high.x, 270.0f + 100.0f * s, 1e-3f);  // cut at the viewport's right edge
  // The picture is cut at its middle too.
  const Sprite& ring = *FixtureAtlas().Find("common/ring");
  float highestU = 0;
  for (std::size_t i = last * 4; i < last * 4 + 4; ++i)
    highestU = std::max(highestU, list_.vertices()[i].uv.x);
  EXPECT_NEAR(highestU, (ring.uvMin.x + ring.uvMax.x) * 0.5f, 1e-5f);
  // The hit test honours the clip: the part outside takes no hit.
  EXPECT_EQ(canvas_.Raycast({70.0f, 0.0f}), &row);
  EXPECT_NE(canvas_.Raycast({120.0f, 0.0f}), &row);
}

}  // namespace
}  // namespace marivex::ui

namespace marivex::ui {
namespace {

// The screen area the quads of a list cover (each quad split into its two triangles).
float CoveredArea(const UiDrawList& list) {
  float area = 0;
  const auto triangle = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Half the cross product of two edges; the absolute value makes the result independent of
    // winding. A quad collapsed to a triangle counts correctly, since its second half has no area,
    // but overlapping quads would count twice.
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  };
  for (std::size_t q = 0; q < list.quadCount(); ++q) {
    const UiVertex* v = &list.vertices()[q * 4];
    area += triangle(v[0].position, v[1].position, v[2].position) +
            triangle(v[0].position, v[2].position, v[3].position);
  }
  return area;
}

struct FillCase {
  Image::FillMethod method;
  Image::FillOrigin origin;
  float amount;
  // Differs from amount only where the amount lies outside 0 to 1 and is clamped: 1.5 covers
  // everything, -1 nothing.
  float coveredFraction;
};

class ImageFill : public testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, CoversItsShareOfTheRectangle) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& object = canvas.root().CreateChild("Ring");
  object.rect().sizeDelta = {200, 100};
  Image& image = object.Add<Image>();
  image.SetSprite(FixtureAtlas().Find("common/ring"));
  image.type = Image::Type::Filled;
  image.fillMethod = GetParam().method;
  image.fillOrigin = GetParam().origin;
  image.fillAmount = GetParam().amount;
  canvas.Layout();
  UiDrawList list;
  // The canvas holds no text, so no font library is needed.
  canvas.BuildDrawList(list, nullptr);
  // This screen size gives one pixel per unit, so the full rectangle is 20000 square pixels and an
  // amount of 0.3 must cover 6000.
  EXPECT_NEAR(CoveredArea(list), 200.0f * 100.0f * GetParam().coveredFraction, 1.0f);
}

TEST(ImageWedge, IsOneTriangleFromTheBottomMiddleToTheTopCorners) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& object = canvas.root().CreateChild("Sector");
  object.rect().sizeDelta = {116, 282};
  Image& image = object.Add<Image>();
  image.SetSprite(FixtureAtlas().Find("common/ring"));
  image.type = Image::Type::Wedge;
  canvas.Layout();
  UiDrawList list;
  canvas.BuildDrawList(list, nullptr);
  ASSERT_EQ(list.quadCount(), 1u);
  EXPECT_NEAR(CoveredArea(list), 116.0f * 282.0f / 2.0f, 1.0f);
  // The apex is the middle of the bottom edge (screen y runs down).
  const Box box = BoxOfQuad(list, 0);
  EXPECT_EQ(list.vertices()[0].position, glm::vec2((box.low.x + box.high.x) / 2, box.high.y));
  // Its picture is mapped as a whole rectangle's would be.
  const Sprite& ring = *FixtureAtlas().Find("common/ring");
  EXPECT_NEAR(list.vertices()[0].uv.x, (ring.uvMin.x + ring.uvMax.x) / 2, 1e-6f);
  EXPECT_NEAR(list.vertices()[0].uv.y, ring.uvMax.y, 1e-6f);
}

using Method = Image::FillMethod;
using Origin = Image::FillOrigin;
// An eighth of a turn from the top middle of the 200 by 100 rectangle ends at a corner. The
// triangle it sweeps has legs of 100 and 50, thus an area of 2500, an eighth of 20000.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ImageFill,
    testing::Values(FillCase{Method::Horizontal, Origin::Left, 0.5f, 0.5f},
                    FillCase{Method::Horizontal, Origin::Right, 0.3f, 0.3f},
                    FillCase{Method::Vertical, Origin::Bottom, 0.25f, 0.25f},
                    FillCase{Method::Horizontal, Origin::Left, 1.5f, 1.0f},
                    FillCase{Method::Horizontal, Origin::Left, -1.0f, 0.0f},
                    // Radial sweeps are measured in the rectangle's proportions, so every eighth
                    // of a turn from a side's middle reaches a corner.
                    FillCase{Method::Radial360, Origin::Top, 0.125f, 0.125f},
                    FillCase{Method::Radial360, Origin::Top, 0.25f, 0.25f},
                    FillCase{Method::Radial360, Origin::Bottom, 0.5f, 0.5f},
                    FillCase{Method::Radial360, Origin::Left, 0.75f, 0.75f},
                    FillCase{Method::Radial360, Origin::Right, 1.0f, 1.0f},
                    FillCase{Method::Radial360, Origin::Top, 0.0f, 0.0f}));

TEST(ImageSlices, KeepTheCornersAtTheirBordersAndShrinkThemInASmallRectangle) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& object = canvas.root().CreateChild("Button");
  object.rect().sizeDelta = {300, 90};
  Image& image = object.Add<Image>();
  image.SetSprite(FixtureAtlas().Find("common/button_blue"));  // borders 20, 10, 20, 10
  image.type = Image::Type::Sliced;
  canvas.Layout();
  UiDrawList list;
  canvas.BuildDrawList(list, nullptr);
  // Three columns of 20, 260 and 20 by three rows of 10, 70 and 10.
  ASSERT_EQ(list.quadCount(), 9u);
  const Box corner = BoxOfQuad(list, 0);  // lower-left patch, in screen pixels (1 per unit)
  EXPECT_NEAR(corner.high.x - corner.low.x, 20.0f, 1e-3f);
  EXPECT_NEAR(corner.high.y - corner.low.y, 10.0f, 1e-3f);
  EXPECT_NEAR(CoveredArea(list), 300.0f * 90.0f, 0.5f);
  // Narrower than its two side borders: they shrink in proportion and the middle column goes.
  object.rect().sizeDelta = {20, 90};
  canvas.Layout();
  canvas.BuildDrawList(list, nullptr);
  // The side borders need 40 but have 20, so each shrinks to 10 and nothing is left between them.
  // Two columns by three rows remain, and they must still cover the whole rectangle.
  EXPECT_EQ(list.quadCount(), 6u);
  EXPECT_NEAR(CoveredArea(list), 20.0f * 90.0f, 0.5f);
}

TEST(ImageSize, NativeSizeAndKeptProportions) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& object = canvas.root().CreateChild("Icon");
  Image& image = object.Add<Image>();
  image.SetSprite(FixtureAtlas().Find("common/button_blue"));
  image.SetNativeSize();
  EXPECT_EQ(object.rect().sizeDelta, glm::vec2(96, 48));
  // Stretched across its parent's width, only the height is the picture's.
  object.rect().anchorMin = {0.0f, 0.5f};
  object.rect().anchorMax = {1.0f, 0.5f};
  image.SetNativeSize();
  // The resolved size is compared here rather than sizeDelta, which is relative to the anchors.
  // Even with anchors that spanned the parent's width, it must come out as the picture's 96 by 48.
  EXPECT_EQ(object.LocalRect().size, glm::vec2(96, 48));
  // Drops the anchors set above so that sizeDelta alone gives the size again.
  object.rect() = RectTransform{};
  object.rect().sizeDelta = {200, 200};
  image.preserveAspect = true;
  canvas.Layout();
  UiDrawList list;
  canvas.BuildDrawList(list, nullptr);
  const Box box = BoxOfQuad(list, 0);
  EXPECT_NEAR(box.high.x - box.low.x, 200.0f, 1e-3f);
  // The picture is 96 by 48, twice as wide as high, so in a 200 by 200 rectangle the width is the
  // limit and the height becomes 100.
  EXPECT_NEAR(box.high.y - box.low.y, 100.0f, 1e-3f);
}

TEST(ButtonLook, PressesTheChildItNamesAndOnlyThat) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& area = canvas.root().CreateChild("Area");
  area.rect().sizeDelta = {400, 400};
  area.Add<Image>().color = Color(1, 1, 1, 0.5f);
  Button& button = area.Add<Button>();
  // The path is set before the child exists, so the button has to look its target up later, not at
  // this point.
  button.target.SetPath("Face");
  UiObject& face = area.CreateChild("Face");
  face.rect().sizeDelta = {100, 100};
  face.Add<Image>();
  canvas.Layout();
  UiDrawList before, pressed;
  canvas.BuildDrawList(before, nullptr);
  testing_ui::Finger finger(canvas);
  // The area reaches 200 units from its centre and the face only 50, so this point hits the button
  // without touching the part that should move.
  finger.Down({150, 150});  // on the area, off the face
  canvas.BuildDrawList(pressed, nullptr);
  // Quad 0 is the area's own image and must stay put; quad 1 is the face, whose first vertex is
  // number 4. At one pixel per unit the shift is 3 pixels.
  EXPECT_EQ(BoxOfQuad(pressed, 0).low, BoxOfQuad(before, 0).low);
  EXPECT_NEAR(BoxOfQuad(pressed, 1).low.y - BoxOfQuad(before, 1).low.y, 3.0f, 1e-3f);
  EXPECT_LT(pressed.vertices()[4].color[0], 255);  // tinted
}

}  // namespace
}  // namespace marivex::ui
