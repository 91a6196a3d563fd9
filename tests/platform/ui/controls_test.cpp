/*
 * Drives the UI controls through a real UiCanvas: a tree of objects is laid out, touched by a
 * simulated Finger or fed text events, and the resulting state and callbacks are compared. Trees
 * are made in code or parsed from JSON by Build; once added under the canvas root they belong to
 * it, and the fixtures keep plain pointers into them. Where a touch or a check depends on
 * placement, Layout or a frame runs first. Callbacks only count or record what they receive, so a
 * test can tell a missing call from a repeated one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/loop_scroll_rect.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"
#include "platform/ui/ui_lookup.h"
#include "ui_test_support.h"

namespace marivex::ui {
namespace {

using testing_ui::Finger;

// Goes through the object's own transform, so the result is in the coordinates that Finger takes
// and can be passed straight to Tap or Down.
glm::vec2 CentreOf(const UiObject& object) {
  return object.TransformPoint(object.placedRect().center());
}

// The path given to Parse is only a label here, but it comes back in later error messages, and the
// recycling list test compares one of them word for word.
std::unique_ptr<UiObject> Build(const char* json) {
  UiLoader loader;
  std::string error;
  std::unique_ptr<UiObject> tree = loader.Parse(json, "content/ui/Test.json", error);
  // ASSERT_NE would not compile in a function that returns a value, so a failed parse is recorded
  // and null is still returned.
  EXPECT_NE(tree, nullptr) << error;
  return tree;
}

// --- repeat button

class RepeatButtonHold : public testing::Test {
 protected:
  void SetUp() override {
    UiObject& object = canvas_.root().CreateChild("Repeat");
    object.rect().sizeDelta = {200, 200};
    image_ = &object.Add<Image>();
    image_->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    button_ = &object.Add<RepeatButton>();
    button_->onPress.Add([this] { ++presses_; });
    button_->onRelease.Add([this] { ++releases_; });
    canvas_.Layout();
  }
  UiCanvas canvas_;
  Image* image_ = nullptr;
  RepeatButton* button_ = nullptr;
  int presses_ = 0, releases_ = 0;
};

TEST_F(RepeatButtonHold, FiresOnThePressThenEveryFrameAfterTheInterval) {
  Finger finger(canvas_);
  finger.Frame();
  finger.Down({0, 0});
  EXPECT_EQ(presses_, 1);
  // The press itself was already counted by Down, so the 54 expected below are all repeats made
  // during the hold.
  finger.Hold(1.0f - 1.0f / 60.0f);  // one second held, the press frame included
  // Frames 0.1 s and more after the press: 1/60 .. 59/60 s, of which 0.1 s and below do not.
  EXPECT_EQ(presses_, 1 + 54);
  finger.Up();
  // The release and the finger leaving the screen.
  EXPECT_EQ(releases_, 2);
  // The count is taken after the release, so that half a second of further frames would expose a
  // button that keeps repeating.
  const int afterRelease = presses_;
  finger.Hold(0.5f);
  EXPECT_EQ(presses_, afterRelease);
}

TEST_F(RepeatButtonHold, FiresOnceWhenToldTo) {
  button_->invokeOnce = true;
  Finger finger(canvas_);
  finger.Down({0, 0});
  // Without invokeOnce a hold of about this length gives dozens of repeats, as the test above
  // shows.
  finger.Hold(1.0f);
  finger.Up();
  EXPECT_EQ(presses_, 1);
}

TEST_F(RepeatButtonHold, SlidingOffLetsGoAndThePressEffectGlowsWhileHeld) {
  button_->imagePressEffect = true;
  Finger finger(canvas_);
  // One frame with no touch lets the effect set its resting alpha, which replaces the 1.0 given in
  // SetUp.
  finger.Frame();
  EXPECT_FLOAT_EQ(image_->color.a, 0.1f);
  finger.Down({0, 0});
  finger.Hold(1.5f);
  // The glow runs between alpha 0.1 and 1.0, and 1.5 s into the hold it is halfway: 0.1 + 0.45 =
  // 0.55. The other colour channels must stay as they were.
  EXPECT_NEAR(image_->color.a, 0.1f + 0.9f * 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(image_->color.r, 0.2f);
  // The button is 200 units wide around the origin, so this point is well outside it. Leaving
  // counts as one release, and the alpha drops back to its resting value at once.
  finger.Move({500, 500});
  EXPECT_EQ(releases_, 1);
  EXPECT_FALSE(button_->isPointerDown());
  EXPECT_FLOAT_EQ(image_->color.a, 0.1f);
  const int presses = presses_;
  finger.Hold(0.5f);
  EXPECT_EQ(presses_, presses);
}

// --- layout groups

TEST(LayoutGroupPlacement, StacksChildrenDownFromThePaddedTopAndFitsTheContent) {
  UiCanvas canvas;
  // The inactive child and the odd pivot of B are there to show that neither affects the stacking.
  std::unique_ptr<UiObject> tree = Build(R"({"name": "List", "anchor": "top", "pivot": [0.5, 1],
    "size": [400, 10],
    "layout": {"direction": "vertical", "spacing": 10, "paddingTopBottom": [20, 30],
               "paddingLeftRight": [5, 15], "childAlignment": "upper", "fitContent": true},
    "children": [{"name": "A", "size": [100, 50]}, {"name": "Off", "active": false},
                 {"name": "B", "size": [200, 80], "pivot": [0, 0]}]})");
  UiObject& list = canvas.root().AddChild(std::move(tree));
  canvas.Layout();
  // The fitted height is 190 and replaces the 10 in the JSON. The inactive child adds neither a
  // size nor a second spacing.
  EXPECT_FLOAT_EQ(list.placedRect().size.y, 20 + 50 + 10 + 80 + 30);
  const UiObject& a = *list.Find("A");
  const UiObject& b = *list.Find("B");
  // The canvas has its origin in the middle, so its upper edge is at half its height. The list
  // hangs from that edge by its top pivot.
  const float top = canvas.size().y * 0.5f;
  // Centred across the padded width: the padding's middle is 5 units right of centre... less.
  EXPECT_NEAR(a.TransformPoint(a.placedRect().max()).y, top - 20, 1e-3f);
  EXPECT_NEAR(b.TransformPoint(b.placedRect().max()).y, top - 20 - 50 - 10, 1e-3f);
  // With 5 units of padding on the left and 15 on the right, the free width of the 400 unit list
  // runs from -195 to 185, and its middle is at -5.
  EXPECT_NEAR(CentreOf(a).x, (5.0f - 15.0f) * 0.5f, 1e-3f);
  EXPECT_NEAR(CentreOf(b).x, (5.0f - 15.0f) * 0.5f, 1e-3f);
}

TEST(LayoutGroupPlacement, LinesChildrenUpToTheRightAndStretchesThemAcross) {
  UiCanvas canvas;
  std::unique_ptr<UiObject> tree = Build(R"({"name": "Row", "size": [600, 100],
    "layout": {"direction": "horizontal", "spacing": 4, "controlCrossSize": true,
               "childAlignment": "left"},
    "children": [{"name": "A", "size": [50, 10]}, {"name": "B", "size": [60, 10]}]})");
  UiObject& row = canvas.root().AddChild(std::move(tree));
  canvas.Layout();
  const UiObject& b = *row.Find("B");
  // The cross size of a horizontal row is its height, so the authored 10 gives way to the row's
  // full 100.
  EXPECT_FLOAT_EQ(b.placedRect().size.y, 100.0f);
  // The 600 unit row is centred, so its left edge is at -300. A takes 50 units and the spacing 4,
  // which puts B's left edge at -246.
  EXPECT_NEAR(b.TransformPoint(b.placedRect().min).x, -300.0f + 50 + 4, 1e-3f);
}

// --- scroll view

class ScrollView : public testing::Test {
 protected:
  // Ten rows of 100 make 1000 units of content in a 300 unit view, which leaves 700 units to
  // scroll. The tests below work out their positions from that 700.
  void SetUp() override {
    std::unique_ptr<UiObject> tree = Build(R"({"name": "Scroll", "size": [400, 300], "clip": true,
      "image": {"color": "#FFFFFF"}, "scrollRect": {"content": "LayoutGroup"},
      "children": [{"name": "LayoutGroup", "anchor": "stretchTop", "pivot": [0.5, 1],
                    "size": [0, 0], "layout": {"direction": "vertical", "fitContent": true,
                    "controlCrossSize": true}}]})");
    scroll_ = &canvas_.root().AddChild(std::move(tree));
    content_ = scroll_->Find("LayoutGroup");
    for (int i = 0; i < 10; ++i) {
      UiObject& row = content_->CreateChild("Row" + std::to_string(i));
      // The width can stay 0 because controlCrossSize stretches each row across the content.
      row.rect().sizeDelta = {0, 100};
      row.Add<Image>();
    }
    canvas_.Layout();
  }
  ScrollRect& Scroll() { return *scroll_->Get<ScrollRect>(); }

  UiCanvas canvas_;
  UiObject* scroll_ = nullptr;
  UiObject* content_ = nullptr;
};

TEST_F(ScrollView, ADragMovesTheContentWithinItsEnds) {
  Finger finger(canvas_);
  EXPECT_EQ(Scroll().normalizedPosition().y, 0.0f);
  finger.Down({0, -100});
  // The finger climbs from -100 to 100 in steps of 20. Dragging up moves towards the end of the
  // list, so the position becomes 200 / 700, about 0.29.
  for (int step = 1; step <= 10; ++step) finger.Move({0, -100.0f + 20.0f * step});
  finger.Frame();
  EXPECT_NEAR(Scroll().normalizedPosition().y, 200.0f / 700.0f, 0.01f);
  // Dragged past the start, it stops at the start.
  for (int step = 1; step <= 30; ++step) finger.Move({0, 100.0f - 20.0f * step});
  finger.Up();
  finger.Frame();
  EXPECT_NEAR(Scroll().normalizedPosition().y, 0.0f, 1e-4f);
}

TEST_F(ScrollView, AFlickGlidesOnSlowsAndStopsAtTheEnd) {
  Finger finger(canvas_);
  finger.Down({0, -100});
  // Only 150 of the 700 units are dragged, which leaves room for the glide to be seen before it
  // reaches the end.
  for (int step = 1; step <= 5; ++step) finger.Move({0, -100.0f + 30.0f * step});
  finger.Up();
  const float released = Scroll().normalizedPosition().y;
  EXPECT_GT(Scroll().velocity().y, 100.0f);
  finger.Hold(0.2f);
  EXPECT_GT(Scroll().normalizedPosition().y, released);
  finger.Hold(5.0f);
  // Compared exactly: the glide has to come to a full stop, not just fade to a tiny speed.
  EXPECT_EQ(Scroll().velocity(), glm::vec2(0.0f));
  EXPECT_LE(Scroll().normalizedPosition().y, 1.0f + 1e-4f);
}

TEST_F(ScrollView, ADragOnAButtonScrollsInsteadOfClicking) {
  Button& button = content_->Find("Row1")->Add<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  Finger finger(canvas_);
  const glm::vec2 at = CentreOf(*content_->Find("Row1"));
  // The plain tap proves that the button can be clicked at this point, so the missing click after
  // the drag means something.
  finger.Tap(at);
  EXPECT_EQ(clicks, 1);
  finger.Down(at);
  // 40 units is less than half the row's height, so the finger is still over the row when it
  // lifts. The click is lost because of the drag, not because the finger left the button.
  finger.Move(at + glm::vec2(0, 40));
  finger.Up();
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(Scroll().normalizedPosition().y, 0.0f);
}

TEST_F(ScrollView, SetsItsPositionAndStaysAtTheStartWhenTheContentIsShort) {
  Scroll().SetNormalizedPosition({0, 1});
  canvas_.Layout();
  const UiObject& last = *content_->Find("Row9");
  // At position 1 the bottom of the last row meets the bottom of the view, which is 300 units high
  // around the origin.
  EXPECT_NEAR(last.TransformPoint(last.placedRect().min).y, -150.0f, 1e-3f);
  // Leaves two rows, 200 units in a 300 unit view. With nothing left to scroll, the position must
  // return from 1 to 0 and the content's top to the view's top at 150.
  for (int i = 9; i >= 2; --i) content_->Find("Row" + std::to_string(i))->Destroy();
  Finger finger(canvas_);
  finger.Frame();
  finger.Frame();
  EXPECT_EQ(Scroll().normalizedPosition(), glm::vec2(0.0f));
  EXPECT_NEAR(content_->TransformPoint(content_->placedRect().max()).y, 150.0f, 1e-3f);
}

// --- the recycling list

class RecyclingList : public testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<UiObject> tree = Build(R"({"name": "ScrollRect", "size": [400, 600],
      "scrollRect": {"content": "LayoutGroup"}, "clip": true,
      "children": [{"name": "LayoutGroup", "anchor": "stretchTop", "pivot": [0.5, 1],
                    "layout": {"direction": "vertical", "fitContent": true}}]})");
    list_ = &canvas_.root().AddChild(std::move(tree));
    // The template is kept by the fixture and is never added to the canvas. It is inactive, so the
    // rows made from it have to be switched on by the list.
    row_ = Build(R"({"name": "ItemRow", "size": [400, 80], "active": false,
                     "children": [{"name": "Text", "text": {}}]})");
    loop_ = &list_->Add<LoopScrollRect>();
    loop_->Init(*list_);
  }
  // Describes a data set whose handler looks its row up by name under the object it is given, then
  // notes the name and that object. The tests read filled_ to see how many rows were filled and
  // layouts_ to see where they were at the time.
  loopScrollRectData Data(const std::string& name, int count) {
    loopScrollRectData data;
    // A plain pointer: row_ keeps the ownership and has to outlive the data.
    data.itemTemplate = row_.get();
    data.itmeCount = count;
    data.name = name;
    data.UpdateListItem = [this](UiObject& layout, const std::string& itemName, int index) {
      UiObject* row = layout.Find(itemName);
      ASSERT_NE(row, nullptr) << itemName;
      EXPECT_EQ(row->parent(), &layout);
      row->Find("Text")->Get<Text>()->SetText(std::to_string(index));
      filled_.push_back(itemName);
      layouts_.push_back(&layout);
    };
    return data;
  }
  // A failed assertion here ends only Show, not the test that called it.
  void Show(const std::string& name, int count) {
    std::string error;
    ASSERT_TRUE(loop_->InitValue(Data(name, count), error)) << error;
  }
  std::size_t Rows() const { return loop_->viewpot()->childCount(); }
  // Every call uses a new Finger that never touches down, so it only moves the canvas on by one
  // frame.
  void Frame() {
    Finger finger(canvas_);
    finger.Frame();
  }

  UiCanvas canvas_;
  UiObject* list_ = nullptr;
  std::unique_ptr<UiObject> row_;
  LoopScrollRect* loop_ = nullptr;
  std::vector<std::string> filled_;
  std::vector<UiObject*> layouts_;
};

TEST_F(RecyclingList, ANewDataSetBuildsEveryRowTheFrameAfterAndFillsThemUnderTheList) {
  Frame();
  Show("Rank", 12);
  // InitValue only takes in a new data set. The rows are made and filled by the next frame, and
  // rebuilding() turns false one frame later still.
  EXPECT_EQ(Rows(), 0u);
  EXPECT_TRUE(filled_.empty());
  Frame();
  ASSERT_EQ(Rows(), 12u);
  EXPECT_EQ(loop_->viewpot()->child(0)->name(), "Rank0");
  EXPECT_EQ(loop_->viewpot()->child(11)->name(), "Rank11");
  EXPECT_TRUE(loop_->viewpot()->child(3)->activeSelf());
  EXPECT_EQ(loop_->viewpot()->child(3)->Find("Text")->Get<Text>()->text(), "3");
  EXPECT_EQ(filled_.size(), 12u);
  EXPECT_EQ(layouts_.front(), list_);  // filled under the list's own object, then moved
  EXPECT_TRUE(loop_->rebuilding());
  Frame();
  EXPECT_FALSE(loop_->rebuilding());
  EXPECT_EQ(loop_->arrangeType(), ArrangeType::Vertical);
}

TEST_F(RecyclingList, TheSameNameRefreshesTheRowsThereAreWhateverTheNewCount) {
  Show("Rank", 12);
  // Two frames, so that the first build is completely finished before the same name is shown
  // again.
  Frame();
  Frame();
  filled_.clear();
  layouts_.clear();
  // A name that is already showing takes the refresh path: the 12 existing rows are filled again
  // within the call itself, without waiting for a frame. The new count is not applied, be it 15 or
  // 9, so a different number of rows needs a different name.
  Show("Rank", 15);
  EXPECT_EQ(filled_.size(), 12u);
  EXPECT_EQ(layouts_.front(), loop_->viewpot());
  filled_.clear();
  Show("Rank", 9);
  EXPECT_EQ(filled_.size(), 12u);
  Frame();
  EXPECT_EQ(Rows(), 12u);
}

TEST_F(RecyclingList, ANewNameWithNoRowsEmptiesTheListAndSwitchingBackRebuilds) {
  Show("Skin", 5);
  Frame();
  Show("Empty", 0);
  Frame();
  Frame();
  EXPECT_EQ(Rows(), 0u);
  // The name was used before, but another data set has been shown since, so this is a full build
  // and not a refresh.
  Show("Skin", 5);
  Frame();
  EXPECT_EQ(Rows(), 5u);
  Show("Tail", 3);
  // Changing the name removes the old rows within the call, while the new ones come a frame later.
  // In between the list is empty.
  EXPECT_EQ(Rows(), 0u);
  Frame();
  ASSERT_EQ(Rows(), 3u);
  EXPECT_EQ(loop_->viewpot()->child(0)->name(), "Tail0");
}

TEST_F(RecyclingList, RefusesALayoutGroupAgainstTheScrollDirectionBeforeBuildingAnything) {
  // The fixture's layout group is vertical, so turning only the scroll direction makes the two
  // disagree.
  list_->Get<ScrollRect>()->horizontal = true;
  list_->Get<ScrollRect>()->vertical = false;
  std::string error;
  EXPECT_FALSE(loop_->InitValue(Data("Rank", 3), error));
  EXPECT_EQ(error,
            "content/ui/Test.json: ScrollRect/LayoutGroup: needs a horizontal layout group for a "
            "horizontal list");
  Frame();
  EXPECT_EQ(Rows(), 0u);
}

TEST_F(RecyclingList, BuildsRowsWithoutAHandler) {
  loopScrollRectData data = Data("Rank", 4);
  data.UpdateListItem = nullptr;
  std::string error;
  ASSERT_TRUE(loop_->InitValue(data, error));
  Frame();
  EXPECT_EQ(Rows(), 4u);
  // The same name again, so this covers the refresh path without a handler, after the build path
  // above.
  EXPECT_TRUE(loop_->InitValue(data, error));
}

// --- toggles

TEST(ToggleSwitch, AClickFlipsItAndAGroupKeepsOneOn) {
  UiCanvas canvas;
  // A and B belong to the group and A starts on. C has no group and no Checkmark child, so it also
  // covers a toggle with nothing to show or hide.
  std::unique_ptr<UiObject> tree = Build(R"({"name": "Tabs", "size": [600, 100],
    "toggleGroup": {}, "layout": {"direction": "horizontal"},
    "children": [
      {"name": "A", "size": [200, 100], "image": {}, "toggle": {"isOn": true, "group": true},
       "children": [{"name": "Checkmark"}]},
      {"name": "B", "size": [200, 100], "image": {}, "toggle": {"group": true},
       "children": [{"name": "Checkmark"}]},
      {"name": "C", "size": [200, 100], "image": {}, "toggle": {}}]})");
  UiObject& tabs = canvas.root().AddChild(std::move(tree));
  canvas.Layout();
  Toggle& a = *tabs.Find("A")->Get<Toggle>();
  Toggle& b = *tabs.Find("B")->Get<Toggle>();
  Toggle& c = *tabs.Find("C")->Get<Toggle>();
  std::vector<bool> changes;
  b.onValueChanged.Add([&](bool on) { changes.push_back(on); });
  EXPECT_TRUE(tabs.Find("A/Checkmark")->activeSelf());
  EXPECT_FALSE(tabs.Find("B/Checkmark")->activeSelf());

  Finger finger(canvas);
  finger.Tap(CentreOf(*tabs.Find("B")));
  EXPECT_TRUE(b.isOn());
  EXPECT_FALSE(a.isOn());
  EXPECT_FALSE(tabs.Find("A/Checkmark")->activeSelf());
  EXPECT_TRUE(tabs.Find("B/Checkmark")->activeSelf());
  finger.Tap(CentreOf(*tabs.Find("B")));  // the group does not let the last one go off
  EXPECT_TRUE(b.isOn());
  // One entry for two taps on B: the refused second tap must not report a change.
  EXPECT_EQ(changes, std::vector<bool>{true});
  finger.Tap(CentreOf(*tabs.Find("C")));  // not in the group: flips on its own
  finger.Tap(CentreOf(*tabs.Find("C")));
  EXPECT_FALSE(c.isOn());
  EXPECT_TRUE(b.isOn());
}

// --- text field

class TextField : public testing::Test, public TextInputHost {
 protected:
  void SetUp() override {
    std::unique_ptr<UiObject> tree = Build(R"({"name": "Form", "anchor": "stretch",
      "size": [0, 0], "image": {},
      "children": [{"name": "Input_Name", "size": [400, 80], "image": {},
                    "inputField": {"characterLimit": 5},
                    "children": [{"name": "Text", "anchor": "stretch", "size": [0, 0],
                                  "text": {}},
                                 {"name": "Placeholder", "anchor": "stretch", "size": [0, 0],
                                  "text": {"text": "Your name"}}]}]})");
    form_ = &canvas_.root().AddChild(std::move(tree));
    field_ = form_->Find("Input_Name")->Get<InputField>();
    canvas_.SetTextInputHost(this);
    field_->onEndEdit.Add([this](const std::string& text) { ended_.push_back(text); });
    canvas_.Layout();
  }
  void StartTextInput(glm::vec2 low, glm::vec2 high) override {
    ++starts_;
    inputLow_ = low;
    inputHigh_ = high;
  }
  void StopTextInput() override { ++stops_; }
  std::string Shown() const { return form_->Find("Input_Name/Text")->Get<Text>()->text(); }

  UiCanvas canvas_;
  UiObject* form_ = nullptr;
  InputField* field_ = nullptr;
  int starts_ = 0, stops_ = 0;
  glm::vec2 inputLow_{0.0f}, inputHigh_{0.0f};
  std::vector<std::string> ended_;
};

TEST_F(TextField, ATapFocusesItAndTypedTextAndCompositionShow) {
  Finger finger(canvas_);
  canvas_.OnTextInput("ignored");  // no field has the focus
  finger.Frame();
  EXPECT_TRUE(form_->Find("Input_Name/Placeholder")->activeSelf());
  finger.Tap({0, 0});
  ASSERT_TRUE(field_->isFocused());
  EXPECT_EQ(starts_, 1);
  // The host gets the field's area multiplied by the canvas scale factor, not in canvas units.
  EXPECT_NEAR(inputHigh_.x - inputLow_.x, 400.0f * canvas_.scaleFactor(), 1e-3f);
  canvas_.OnTextInput("Li");
  // Text still being composed is shown after the committed text but is not part of text() until it
  // is committed.
  canvas_.OnTextEditing("ming", 4);
  EXPECT_EQ(Shown(), "Liming");
  EXPECT_EQ(field_->text(), "Li");
  EXPECT_FALSE(form_->Find("Input_Name/Placeholder")->activeSelf());
  canvas_.OnTextInput("明");  // the input method commits
  EXPECT_EQ(field_->text(), "Li明");
  EXPECT_EQ(Shown(), "Li明");
  // Removes a whole character, although this one takes three bytes in UTF-8.
  canvas_.OnEditKey(EditKey::Backspace);
  EXPECT_EQ(field_->text(), "Li");
  // The literal is split because a hex escape takes in every hex digit that follows, and a to f
  // are all hex digits. Of the letters only abc fits, since Li already uses two of the five
  // characters.
  canvas_.OnTextInput(
      "\x01"
      "abcdef");  // no control characters; five characters at most
  EXPECT_EQ(field_->text(), "Liabc");
  // The field covers y from -40 to 40, so this tap lands outside it, which ends the edit and
  // reports the final text once.
  finger.Tap({0, 400});  // elsewhere
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(ended_, std::vector<std::string>{"Liabc"});
}

TEST_F(TextField, EnterEndsTheEditAndSwitchedOffInputTypesNothing) {
  Finger finger(canvas_);
  finger.Tap({0, 0});
  // Switching input off drops the typed text but keeps the focus: the typing below works again
  // without another tap.
  canvas_.SetInputEnabled(false);
  canvas_.OnTextInput("x");
  EXPECT_EQ(field_->text(), "");
  canvas_.SetInputEnabled(true);
  field_->contentType = InputField::ContentType::Password;
  canvas_.OnTextInput("pw");
  // Only the display is masked; the handler still receives the real text when the edit ends.
  EXPECT_EQ(Shown(), "**");
  canvas_.OnEditKey(EditKey::Enter);
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, std::vector<std::string>{"pw"});
  // Hidden while focused, it lets go of the focus.
  finger.Tap({0, 0});
  form_->Find("Input_Name")->SetActive(false);
  EXPECT_EQ(canvas_.focusedInputField(), nullptr);
}

}  // namespace
}  // namespace marivex::ui
