/*
 * Checks the UI toolkit's object tree and its layout arithmetic. The tree tests build small
 * hierarchies by hand and look at lookup, re-parenting, deferred deletion and cloning. The layout
 * tests give a canvas a screen size, set an object's RectTransform, run Layout() and compare the
 * result with canvas coordinates worked out by hand. Canvas space has its origin at the centre and
 * y pointing up, while screen space starts at the top left with y pointing down. Layout() has to
 * run between changing a rectangle and reading where it was placed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_object.h"
#include "platform/ui/widgets.h"
#include "ui_test_support.h"

namespace marivex::ui {
namespace {

TEST(UiTree, FindsDescendantsByChildPathIncludingInactiveOnes) {
  UiObject root("Canvas");
  UiObject& panel = root.CreateChild("Panel");
  UiObject& button = panel.CreateChild("Button");
  UiObject& text = button.CreateChild("Text");
  // Switched off before the lookups, so they show that Find() walks through inactive objects. The
  // child's own flag stays true; activeInHierarchy() turns false because an ancestor is inactive.
  panel.SetActive(false);

  EXPECT_EQ(root.Find("Panel/Button/Text"), &text);
  EXPECT_EQ(root.Find("Panel/Button"), &button);
  EXPECT_EQ(panel.Find("Button/Text"), &text);
  EXPECT_EQ(root.Find(""), &root);
  EXPECT_EQ(root.Find("Panel/Text"), nullptr);
  EXPECT_EQ(root.Find("Panel/Button/Text/More"), nullptr);
  EXPECT_EQ(text.PathFrom(&root), "Panel/Button/Text");
  EXPECT_FALSE(text.activeInHierarchy());
  EXPECT_TRUE(text.activeSelf());
  panel.SetActive(true);
  EXPECT_TRUE(text.activeInHierarchy());
}

TEST(UiTree, RefusesToMoveAnObjectUnderItsOwnDescendant) {
  UiObject root("Canvas");
  UiObject& a = root.CreateChild("A");
  UiObject& b = a.CreateChild("B");
  // B already hangs below A, so accepting this move would close a cycle and cut both off from the
  // root. The refused call returns false and must leave B's parent as it was.
  EXPECT_FALSE(a.SetParent(b));
  EXPECT_EQ(b.parent(), &a);
  EXPECT_TRUE(b.SetParent(root));
  EXPECT_EQ(root.Find("B"), &b);
  // A re-parented object goes after the existing children: A holds index 0, so B gets 1.
  EXPECT_EQ(b.siblingIndex(), 1u);
  b.SetAsFirstSibling();
  EXPECT_EQ(root.child(0), &b);
}

TEST(UiTree, ADestroyedObjectLeavesTheTreeAtOnceAndIsDeletedAtTheEndOfTheFrame) {
  UiCanvas canvas;
  UiObject& row = canvas.root().CreateChild("Row");
  Button& button = row.Add<Button>();
  int clicks = 0;
  button.onClick.Add([&] {
    ++clicks;
    row.Destroy();  // a row removing itself from its own handler
  });
  // Observes the deletion without touching the row, since the reference itself dangles once the
  // object is gone.
  const std::weak_ptr<const UiObject*> life = row.lifetime();
  button.Click();
  EXPECT_EQ(canvas.root().Find("Row"), nullptr);
  // The handler is stored in a button that belongs to the row. Deleting the row inside Destroy()
  // would free the handler while it is still running, so the object must outlive the click and go
  // in the next Update().
  EXPECT_FALSE(life.expired());
  canvas.Update(0.016f, PointerInput{0, 0, 0, 0, 0, 540, 960});
  EXPECT_TRUE(life.expired());
  EXPECT_EQ(clicks, 1);
}

TEST(UiTree, ACloneCopiesTheToolkitWidgetsButNotTheHandlers) {
  UiObject source("Row");
  source.Add<Image>().color = Color(1, 0, 0, 1);
  Button& button = source.Add<Button>();
  button.onClick.Add([] {});
  source.CreateChild("Text").Add<Text>().SetText("hello");
  source.child(0)->SetActive(false);

  const std::unique_ptr<UiObject> copy = source.Clone();
  ASSERT_NE(copy->Get<Image>(), nullptr);
  EXPECT_EQ(copy->Get<Image>()->color, Color(1, 0, 0, 1));
  // The copy must refer to its own components. A plain copy of the cached pointer would still
  // point at the source's Image, and the back reference checked at the end would name the source's
  // child.
  EXPECT_EQ(copy->graphic(), copy->Get<Image>());
  ASSERT_NE(copy->Get<Button>(), nullptr);
  EXPECT_TRUE(copy->Get<Button>()->onClick.Empty());
  ASSERT_NE(copy->Find("Text"), nullptr);
  EXPECT_EQ(copy->Find("Text")->Get<Text>()->text(), "hello");
  EXPECT_FALSE(copy->Find("Text")->activeSelf());
  EXPECT_EQ(&copy->Find("Text")->Get<Text>()->object(), copy->Find("Text"));
}

// --- rectangles

struct RectCase {
  const char* name;
  RectTransform rect;
  glm::vec2 lowerLeft;   // canvas space, in a 750 x 1334 canvas
  glm::vec2 upperRight;  // canvas space
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RectCase& rectCase, std::ostream* out) {
  *out << rectCase.name;
}

class RectPlacement : public testing::TestWithParam<RectCase> {};

TEST_P(RectPlacement, LandsWhereTheAnchorsPivotAndOffsetsSay) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& object = canvas.root().CreateChild("Object");
  object.rect() = GetParam().rect;
  canvas.Layout();
  const Rect& local = object.placedRect();
  // TransformPoint() applies scale and rotation, so the expected corners include both. After a
  // half turn the local minimum lands at the upper right, which is why that case lists its corners
  // swapped.
  const glm::vec2 lowerLeft = object.TransformPoint(local.min);
  const glm::vec2 upperRight = object.TransformPoint(local.max());
  EXPECT_NEAR(lowerLeft.x, GetParam().lowerLeft.x, 1e-3f);
  EXPECT_NEAR(lowerLeft.y, GetParam().lowerLeft.y, 1e-3f);
  EXPECT_NEAR(upperRight.x, GetParam().upperRight.x, 1e-3f);
  EXPECT_NEAR(upperRight.y, GetParam().upperRight.y, 1e-3f);
}

// The size is added to the span between the anchors. Stretched over 750 x 1334 with size (-40,
// -100), the object measures 710 x 1234, so its corners lie at ±355 and ±617. With equal anchors
// the span is zero and the size stands alone: the top-left case puts its pivot at (-375 + 20, 667
// - 20) = (-355, 647) and extends 100 right and down from there.
RectTransform MakeRect(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size,
                       glm::vec2 position, glm::vec2 scale = glm::vec2(1.0f),
                       float rotation = 0.0f) {
  return RectTransform{anchorMin, anchorMax, pivot, size, position, scale, rotation};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacement,
    testing::Values(RectCase{"centred",
                             MakeRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}),
                             {-50, -25},
                             {50, 25}},
                    RectCase{"stretched with margins",
                             MakeRect({0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}),
                             {-355, -617},
                             {355, 617}},
                    RectCase{"top-left corner, pivot top-left",
                             MakeRect({0, 1}, {0, 1}, {0, 1}, {100, 100}, {20, -20}),
                             {-355, 547},
                             {-255, 647}},
                    RectCase{"full-width strip at the top",
                             MakeRect({0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 0}),
                             {-375, 467},
                             {375, 667}},
                    RectCase{"scaled about its pivot",
                             MakeRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {10, 10},
                                      {0.5f, 2}),
                             {10, 10},
                             {60, 210}},
                    RectCase{"a half turn swaps the corners",
                             MakeRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0},
                                      {1, 1}, 180.0f),
                             {50, 25},
                             {-50, -25}}));

TEST(RectPlacementTree, AChildFollowsItsParentsTurnAndScale) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& parent = canvas.root().CreateChild("Parent");
  parent.rect() =
      MakeRect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {100, 0}, {2, 2}, 90.0f);
  UiObject& child = parent.CreateChild("Child");
  child.rect() = MakeRect({1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 0});
  canvas.Layout();
  // The child sits on the parent's right edge (100 units from its centre), which the quarter
  // turn points up and the scale doubles.
  const glm::vec2 at = child.canvasPosition();
  // The turned and doubled offset (0, 200) is added to the parent's own position (100, 0), giving
  // (100, 200).
  EXPECT_NEAR(at.x, 100.0f, 1e-3f);
  EXPECT_NEAR(at.y, 200.0f, 1e-3f);
  EXPECT_NEAR(glm::length(child.InverseTransformPoint(at)), 0.0f, 1e-3f);
}

TEST(RectPlacementTree, LocalPositionMovesThePivotRelativeToTheParentsPivot) {
  UiCanvas canvas;
  canvas.SetScreenSize({750.0f, 1334.0f});
  UiObject& object = canvas.root().CreateChild("Tip");
  object.rect() = MakeRect({0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {100, 100}, {0, -100});
  canvas.Layout();
  // The anchor is the middle of the top edge, 1334 / 2 = 667 above the root's pivot, so an offset
  // of -100 gives 567. Setting a local y of 50 reverses the sum: 50 - 667 = -617. That offset can
  // be read at once, but the canvas position needs another Layout().
  EXPECT_EQ(object.localPosition(), glm::vec2(0.0f, 567.0f));
  object.SetLocalPosition({0.0f, 50.0f});
  EXPECT_EQ(object.anchoredPosition(), glm::vec2(0.0f, -617.0f));
  canvas.Layout();
  EXPECT_EQ(object.canvasPosition(), glm::vec2(0.0f, 50.0f));
}

struct ScreenCase {
  glm::vec2 pixels;
  float scale;   // pixels per reference unit
  float height;  // reference units
};

class CanvasScale : public testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScale, KeepsTheReferenceWidthOnEveryScreen) {
  UiCanvas canvas;
  canvas.SetScreenSize(GetParam().pixels);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), GetParam().scale);
  EXPECT_FLOAT_EQ(canvas.size().x, 750.0f);
  EXPECT_NEAR(canvas.size().y, GetParam().height, 0.01f);
  // A full-screen object covers the screen exactly; the centre is the canvas origin.
  UiObject& full = canvas.root().CreateChild("Full");
  full.rect() = MakeRect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  canvas.Layout();
  // The top-left corner combines the smallest x with the largest y because the y axis flips on the
  // way to the screen.
  const glm::vec2 topLeft = canvas.CanvasToScreen(
      full.TransformPoint({full.placedRect().min.x, full.placedRect().max().y}));
  EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
  EXPECT_NEAR(topLeft.y, 0.0f, 1e-3f);
  const glm::vec2 centre = canvas.ScreenToCanvas(GetParam().pixels * 0.5f);
  EXPECT_NEAR(glm::length(centre), 0.0f, 1e-3f);
  const glm::vec2 back = canvas.CanvasToScreen(canvas.ScreenToCanvas({12.0f, 34.0f}));
  EXPECT_NEAR(back.x, 12.0f, 1e-3f);
  EXPECT_NEAR(back.y, 34.0f, 1e-3f);
}

// The scale is the pixel width over 750 and the height follows from it: 1125 / 750 = 1.5 and 2436
// / 1.5 = 1624. The landscape case shows that the width still decides: 600 / (800 / 750) = 562.5.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         testing::Values(ScreenCase{{540, 960}, 0.72f, 1333.33f},
                                         ScreenCase{{1080, 1920}, 1.44f, 1333.33f},
                                         ScreenCase{{1125, 2436}, 1.5f, 1624.0f},
                                         ScreenCase{{800, 600}, 800.0f / 750.0f, 562.5f}));

}  // namespace
}  // namespace marivex::ui
