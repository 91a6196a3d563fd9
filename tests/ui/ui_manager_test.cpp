#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"
#include "ui/popup_message.h"
#include "ui/ui_manager.h"

namespace marivex {
namespace {

using Calls = std::vector<std::string>;

// A widget that writes down the lifecycle calls it gets.
template <class Base>
class Recorder : public Base {
 public:
  Recorder(std::string name, Calls& calls) : name_(std::move(name)), calls_(calls) {}
  void Init(ui::UiObject&) override { calls_.push_back(name_ + ".Init"); }
  void InitValue(const std::any& data) override {
    // The cast throws unless the value holds a std::string, so tests must wrap one and not a bare
    // literal.
    calls_.push_back(name_ + ".InitValue " + std::any_cast<std::string>(data));
  }
  void Show() override { calls_.push_back(name_ + ".Show"); }
  void Hide() override { calls_.push_back(name_ + ".Hide"); }
  void ShowPopupBefore() override { calls_.push_back(name_ + ".ShowPopupBefore"); }
  void HidePopupAfter() override { calls_.push_back(name_ + ".HidePopupAfter"); }

 private:
  std::string name_;
  // Shared by all the recorders, so calls to different widgets land in a single sequence and their
  // relative order can be checked.
  Calls& calls_;
};

// The screens and popups start inactive, so an active one was switched on by the manager. The
// labels "0" to "5" are the six places for notifications.
constexpr const char* kTree = R"({"name": "Canvas", "anchor": "stretch", "size": [0, 0],
  "children": [
    {"name": "TopPanel_Effect", "anchor": "stretch", "size": [0, 0]},
    {"name": "Popup_Message", "anchor": "stretch", "size": [0, 0], "children": [
      {"name": "0", "text": {}}, {"name": "1", "text": {}}, {"name": "2", "text": {}},
      {"name": "3", "text": {}}, {"name": "4", "text": {}}, {"name": "5", "text": {}}]},
    {"name": "Panel_A", "active": false}, {"name": "Panel_B", "active": false},
    {"name": "Popup_X", "active": false}, {"name": "Popup_Y", "active": false}]})";

class UIManagerTest : public testing::Test {
 protected:
  UIManagerTest()
      : library(std::filesystem::path(MARIVEX_TEST_FIXTURES) / "ui" / "content", nullptr) {
    std::string error;
    ui::UiLoader loader;
    // Only the children of the parsed root move to the real canvas, so paths such as
    // Popup_Message/0 start there. Each Detach shortens the parsed tree, which makes child(0) the
    // next one and ends the loop.
    std::unique_ptr<ui::UiObject> tree = loader.Parse(kTree, "test.json", error);
    EXPECT_TRUE(tree) << error;
    while (tree->childCount() > 0) canvas.root().AddChild(tree->child(0)->Detach());
    manager = std::make_unique<UIManager>(canvas, library);
    for (const char* id : {"Panel_A", "Panel_B"}) {
      // The id is captured by value because the factory can run long after this loop has ended.
      manager->Register(id, [this, id] { return std::make_unique<Recorder<IScreen>>(id, calls); });
    }
    for (const char* id : {"Popup_X", "Popup_Y"}) {
      manager->Register(id,
                        [this, id] { return std::make_unique<Recorder<PopupSpace>>(id, calls); });
    }
    manager->init();
  }
  bool Active(const char* id) { return canvas.root().Find(id)->activeSelf(); }

  ui::UiCanvas canvas;
  ui::UiLibrary library;
  Calls calls;
  // Declared last so that it is destroyed first: it was built on the canvas and the library, and
  // its recorders refer to calls.
  std::unique_ptr<UIManager> manager;
};

TEST_F(UIManagerTest, ScreensAttachOnceAndReplaceEachOther) {
  manager->ShowPanel("Panel_A");
  manager->ShowPanel("Panel_B");
  manager->ShowPanel("Panel_A");
  // Init comes once for each id, although Panel_A is shown twice, and the old screen is hidden
  // before the new one is attached.
  EXPECT_EQ(calls, (Calls{"Panel_A.Init", "Panel_A.Show", "Panel_A.Hide", "Panel_B.Init",
                          "Panel_B.Show", "Panel_B.Hide", "Panel_A.Show"}));
  EXPECT_TRUE(Active("Panel_A"));
  EXPECT_FALSE(Active("Panel_B"));
}

TEST_F(UIManagerTest, ReshowingTheCurrentScreenHidesAndShowsIt) {
  manager->ShowPanel("Panel_A");
  calls.clear();
  manager->ShowPanel("Panel_A");
  // Showing the current id again is not skipped: it goes through a full hide and show, without a
  // second Init.
  EXPECT_EQ(calls, (Calls{"Panel_A.Hide", "Panel_A.Show"}));
  EXPECT_TRUE(Active("Panel_A"));
}

TEST_F(UIManagerTest, PopupOverAScreenNotifiesItBeforeAndAfter) {
  manager->ShowPanel("Panel_A");
  calls.clear();
  const std::any data = std::string("seven");
  manager->ShowPopup("Popup_X", &data);
  // The screen beneath hears of the popup before it is even attached, and the data arrives between
  // Init and Show so that Show can use it.
  EXPECT_EQ(calls, (Calls{"Panel_A.ShowPopupBefore", "Popup_X.Init", "Popup_X.InitValue seven",
                          "Popup_X.Show"}));
  EXPECT_TRUE(manager->PopupOpen());
  calls.clear();
  manager->HidePopup();
  EXPECT_EQ(calls, (Calls{"Popup_X.Hide", "Panel_A.HidePopupAfter"}));
  EXPECT_FALSE(Active("Popup_X"));
}

TEST_F(UIManagerTest, AScreenShownUnderAnOpenPopupHearsOfItAfterItsShow) {
  manager->ShowPanel("Panel_A");
  manager->ShowPopup("Popup_X");
  calls.clear();
  manager->ShowPanel("Panel_B");
  // The popup was open first, so the new screen gets its notice only after its own Show. Popup_X
  // itself gets no call and stays open.
  EXPECT_EQ(calls,
            (Calls{"Panel_A.Hide", "Panel_B.Init", "Panel_B.Show", "Panel_B.ShowPopupBefore"}));
  EXPECT_TRUE(Active("Popup_X"));
}

TEST_F(UIManagerTest, SecondPopupKeepsTheFirstOpenAndOneHideClosesOnlyTheLast) {
  manager->ShowPanel("Panel_A");
  manager->ShowPopup("Popup_X");
  // Showing the same popup twice must not disturb the stack: the single hide below still closes
  // Popup_Y alone.
  manager->ShowPopup("Popup_X");
  manager->ShowPopup("Popup_Y");
  manager->HidePopup();
  EXPECT_TRUE(Active("Popup_X"));
  EXPECT_FALSE(Active("Popup_Y"));
}

TEST_F(UIManagerTest, AScreenIsNotAPopupAndAnUnknownIdAttachesNothing) {
  manager->ShowPanel("Panel_A");
  calls.clear();
  // Panel_B is registered, but as a screen, so it never becomes the last popup. An id that was not
  // registered gives null from loadScreen.
  manager->ShowPopup("Panel_B");
  EXPECT_EQ(manager->lastPopup(), nullptr);
  EXPECT_EQ(manager->loadScreen("Panel_Nowhere"), nullptr);
}

TEST_F(UIManagerTest, ShowingAnUnknownScreenKeepsTheCurrentOne) {
  manager->ShowPanel("Panel_A");
  calls.clear();
  manager->ShowPanel("Panel_Nowhere");
  EXPECT_EQ(calls, Calls{});
  EXPECT_EQ(manager->currentScreen(), manager->ScreenOf("Panel_A"));
  EXPECT_TRUE(Active("Panel_A"));
}

TEST_F(UIManagerTest, AnIdWhoseTreeIsMissingIsRefusedNamingIt) {
  // Registering an id with no tree is accepted; the error comes from AttachAll. The recorder is
  // called "L", so a match on the full id can come only from the manager's own message.
  manager->Register("Panel_Lost",
                    [this] { return std::make_unique<Recorder<IScreen>>("L", calls); });
  try {
    manager->AttachAll();
    FAIL() << "no error";
  } catch (const UiBindError& error) {
    EXPECT_NE(std::string(error.what()).find("Panel_Lost"), std::string::npos) << error.what();
  }
}

TEST_F(UIManagerTest, SeventhNotificationIsDroppedWhileSixFade) {
  PopupMessage& messages = *manager->popupMessage();
  // Six labels take notes 0 to 5. The seventh finds no free one and is dropped, so the text of a
  // fading note is never overwritten.
  for (int i = 0; i < 7; ++i) manager->ShowMessage("note " + std::to_string(i));
  int shown = 0;
  for (int i = 0; i < 6; ++i) {
    ui::UiObject& label = *canvas.root().Find("Popup_Message/" + std::to_string(i));
    shown += label.activeSelf() ? 1 : 0;
    EXPECT_EQ(label.Get<ui::Text>()->text(), "note " + std::to_string(i));
  }
  EXPECT_EQ(shown, 6);
  // 120 frames of 1/60 s make 2 s, enough for every label to fade out; the next message then
  // starts again at label 0.
  for (int frame = 0; frame < 120; ++frame) manager->Update(1.0f / 60.0f);
  EXPECT_FALSE(messages.HasNotify());
  EXPECT_FALSE(canvas.root().Find("Popup_Message/0")->activeSelf());
  manager->ShowMessage("again");
  EXPECT_EQ(canvas.root().Find("Popup_Message/0")->Get<ui::Text>()->text(), "again");
}

}  // namespace
}  // namespace marivex
