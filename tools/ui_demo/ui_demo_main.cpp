// marivex-ui-demo: the UI toolkit on its own, in a window: tabs that switch a recycling list,
// a text field, a radial countdown ring, a breathing button that bursts sparks, a hold-to-repeat
// button, texts in three scripts. With --screenshot it draws a fixed number of frames with a
// fixed frame time and writes the last one, for the screenshot tests and the docs.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/input/pointer_feed.h"
#include "platform/sdl/gl_ui_pass.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_text_input.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/loop_scroll_rect.h"
#include "platform/ui/string_utils.h"
#include "platform/ui/ui_lookup.h"
#include "platform/ui/ui_particles.h"
#include "platform/ui/ui_system.h"

namespace marivex {
namespace {

// The time step of every frame, whatever the real frame took. Animation follows the frame count,
// so a given frame number shows the same moment on a slow machine and a fast one.
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Both the length of the ring's tween and the number the label starts from, so the two run out
// together.
constexpr float kCountdownSeconds = 15.0f;

struct Options {
  std::string content = MARIVEX_UI_DEMO_CONTENT;
  std::string atlas = MARIVEX_UI_DEMO_ATLAS;
  int width = 540;
  int height = 960;
  int frames = 0;  // 0: until the window is closed
  // Frames count from 0, so -1 matches none and no burst is triggered by itself.
  int burstAt = -1;
  std::string type;
  // The tab Bind shows first. Run skips the selection when the option still has this value, so the
  // two must agree.
  std::string tab = "Skin";
  std::string screenshot;
  int benchFrames = 0;  // > 0: time this many UI frames against as many clear-only frames
};

// The demo screen's behaviour, bound once like a game screen binds its widgets.
class DemoScreen {
 public:
  // Hangs the loaded tree on the canvas, finds the widgets, then wires callbacks and starts the
  // tweens. Callbacks and tweens capture `this`, so the screen must stay at its address while they
  // can run, and `ui` must outlive it. False means the screen is not usable.
  bool Bind(ui::UiSystem& ui, std::string& error) {
    ui_ = &ui;
    std::unique_ptr<ui::UiObject> tree = ui.library().LoadScreen("Panel_Demo", error);
    if (!tree) return false;
    root_ = &ui.canvas().root().AddChild(std::move(tree));
    ui::UiBinder bind(*root_);
    list_ = &bind.Object("ScrollRect")->Add<ui::LoopScrollRect>();
    ring_ = bind.Require<ui::Image>("Panel_Revive/Image_Ring");
    count_ = bind.Require<ui::Text>("Panel_Revive/Text_Count");
    go_ = bind.Require<ui::Button>("Panel_Revive/Button_Go");
    plus_ = bind.Require<ui::RepeatButton>("Panel_Revive/Button_Plus");
    plusText_ = bind.Require<ui::Text>("Panel_Revive/Button_Plus/Text");
    effects_ = bind.Object("TopPanel_Effect");
    field_ = bind.Require<ui::InputField>("Input_Name");
    const char* tabs[3][2] = {{"Panel_Tabs/Toggle_Skin", "Skin"},
                              {"Panel_Tabs/Toggle_Tail", "Tail"},
                              {"Panel_Tabs/Toggle_Road", "Road"}};
    for (const auto& [path, name] : tabs) {
      ui::Toggle* toggle = bind.Require<ui::Toggle>(path);
      // Leaves the loop early; the bind.ok() check below decides whether binding failed.
      if (toggle == nullptr) break;
      toggles_.push_back(toggle);
      toggle->onValueChanged.Add([this, name = std::string(name)](bool on) {
        // Changing tabs also turns a toggle off, and that event must not refill the list.
        if (on) ShowTab(name);
      });
    }
    if (!bind.ok()) {
      error = bind.error();
      return false;
    }
    // Needed before the first ShowTab, which hands the template to the list.
    rowTemplate_ = ui.library().FindTemplate("Items/ItemDemoRow", error);
    if (rowTemplate_ == nullptr) return false;
    list_->Init(list_->object());
    go_->onClick.Add([this] { Burst(); });
    // The label is rebuilt from its prefix each time, so the new count replaces the old one
    // instead of following it.
    plus_->onPress.Add([this] {
      ++held_;
      plusLabel_ = "Hold: ";
      ui::StringUtils::copyString(plusLabel_, held_);
      plusText_->SetText(plusLabel_);
    });
    // Comes after the bind.ok() check, because the tweens dereference the ring and the button.
    StartTweens();
    return ShowTab("Skin");
  }

  // Refills the list for one tab: 8 rows for Skin, 5 for Tail, and 3 for Road or any other name.
  // The tabs differ only in this count, since FillRow looks at nothing but the index.
  bool ShowTab(const std::string& name) {
    const int count = name == "Skin" ? 8 : name == "Tail" ? 5 : 3;
    ui::loopScrollRectData data;
    data.itemTemplate = rowTemplate_;
    data.itmeCount = count;
    data.name = name;
    data.UpdateListItem = [this](ui::UiObject& layout, const std::string& itemName, int index) {
      FillRow(*layout.Find(itemName), index);
    };
    std::string error;
    if (!list_->InitValue(data, error)) {
      log::Error(error);
      return false;
    }
    return true;
  }

  // Goes through the toggle instead of calling ShowTab, so that the highlighted tab and the list
  // change together. "Tail" matches the object "Toggle_Tail"; a name that matches no toggle leaves
  // the current tab.
  void SelectTab(const std::string& name) {
    for (ui::Toggle* toggle : toggles_) {
      if (toggle->object().name() == "Toggle_" + name) toggle->SetIsOn(true);
    }
  }

  void Type(const std::string& text) {
    // Focus comes first, because the text is sent to the canvas and not to a particular field.
    ui_->canvas().FocusInputField(field_);
    ui_->canvas().OnTextInput(text);
  }

  // Creates the effect on the first burst and reuses it afterwards. If creation fails, sparks_
  // stays null and the next burst tries again.
  void Burst() {
    if (sparks_ == nullptr) {
      std::string error;
      ui::UiObject* effect = ui_->library().Instantiate(*effects_, "Effects/Effect_Sparks", error);
      if (effect == nullptr) {
        log::Error(error);
        return;
      }
      sparks_ = effect->Get<ui::UiParticles>();
    }
    ui::UiObject& at = go_->object();
    // Worked out at each burst, since the breathing tween keeps changing the button's transform.
    // The effect is moved before it plays, so the sparks start at the button's centre.
    sparks_->object().SetCanvasPosition(at.TransformPoint(at.placedRect().center()));
    sparks_->Play();
  }

 private:
  // Locked items (every third) are shown grey with their price; the others bought.
  void FillRow(ui::UiObject& row, int index) {
    // Index 2 is locked, titled "Item 3" and priced 1000 * 3 = 3000; index 5 is "Предмет 6" at
    // 6000.
    const bool locked = index % 3 == 2;
    title_ = index % 2 == 0 ? "Item " : "Предмет ";
    ui::StringUtils::copyString(title_, index + 1);
    row.Find("Text_Title")->Get<ui::Text>()->SetText(title_);
    ui::StringUtils::moneyToSDKString(locked ? 1000 * (index + 1) : 0, price_);
    // Text, grey and colour are set in both cases, because a recycled row may still carry the
    // looks of the item it showed before.
    row.Find("Text_Price")->Get<ui::Text>()->SetText(locked ? price_ : "");
    row.Find("Image_Icon")->Get<ui::Image>()->grey = locked;
    row.Get<ui::Image>()->color = locked ? ui::Color(0.72f, 0.75f, 0.82f, 1.0f) : ui::Color(1.0f);
  }

  void StartTweens() {
    ui::Sequence countdown;
    // Join runs the number beside the ring instead of after it. Rounding up shows 15 while 14.2
    // seconds are left, and 0 only at the very end.
    countdown
        .Append(ui::FillTo(*ring_, 0.0f, kCountdownSeconds).From(1.0f).SetEase(ui::Ease::Linear))
        .Join(ui::ValueTo(kCountdownSeconds, 0.0f, kCountdownSeconds,
                          [this](float seconds) {
                            ui::StringUtils::intToSDKString(static_cast<int>(std::ceil(seconds)),
                                                            false, countLabel_);
                            count_->SetText(countLabel_);
                          }))
        .SetLoops(-1);
    ui_->tweens().Play(std::move(countdown));
    ui::Sequence breathe;
    // Yoyo plays the growth backwards on the next loop, so the button does not snap from 1.06 to
    // its first size.
    breathe.Append(ui::ScaleTo(go_->object(), glm::vec2(1.06f), 1.2f).SetEase(ui::Ease::InOutSine))
        .SetLoops(-1, ui::LoopType::Yoyo);
    ui_->tweens().Play(std::move(breathe));
  }

  // These pointers own nothing. The widgets belong to the tree that Bind moved into the canvas, so
  // they are valid only as long as it stays there.
  ui::UiSystem* ui_ = nullptr;
  ui::UiObject* root_ = nullptr;
  ui::LoopScrollRect* list_ = nullptr;
  const ui::UiObject* rowTemplate_ = nullptr;
  ui::Image* ring_ = nullptr;
  ui::Text* count_ = nullptr;
  ui::Button* go_ = nullptr;
  ui::RepeatButton* plus_ = nullptr;
  ui::Text* plusText_ = nullptr;
  ui::UiObject* effects_ = nullptr;
  ui::InputField* field_ = nullptr;
  ui::UiParticles* sparks_ = nullptr;
  std::vector<ui::Toggle*> toggles_;
  int held_ = 0;
  // Kept as members so that texts rebuilt often can reuse their memory.
  std::string title_, price_, countLabel_, plusLabel_;
};

// Takes a copy because sorting reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 give 3.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Median milliseconds of a frame that clears, lays out, builds and draws the UI (waiting for
// the GPU), against one that only clears.
void Bench(int frames, SdlWindow& window, ui::UiSystem& ui, GlUiPass& pass) {
  Clock clock;
  clock.deltaTime = clock.unscaledDeltaTime = kFrameSeconds;
  PointerInput pointer;
  pointer.screenWidth = static_cast<float>(window.size().x);
  pointer.screenHeight = static_cast<float>(window.size().y);
  const glm::ivec2 size = window.drawableSize();
  std::vector<double> uiFrames, clearFrames;
  GlUiPass::DrawResult drawn;
  // UI and clear-only frames alternate, so a change in the machine's speed during the run touches
  // both alike. Each kind gets `frames` samples.
  for (int i = 0; i < frames * 2; ++i) {
    const bool withUi = i % 2 == 0;
    const auto start = std::chrono::steady_clock::now();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.15f, 0.18f, 0.31f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (withUi) {
      ui.Update(clock, pointer);
      drawn = pass.Draw(ui.BuildDrawList(), ui.fonts(), size);
    }
    // GL calls may return before the GPU has done the work; waiting here brings the drawing into
    // the measured time. Present comes after the clock is read and is left out.
    glFinish();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    (withUi ? uiFrames : clearFrames).push_back(ms);
    window.Present();
  }
  std::printf(
      "{\"frames\": %d, \"ui_frame_ms\": %.3f, \"clear_frame_ms\": %.3f, \"draw_calls\": %d, "
      "\"quads\": %lld}\n",
      frames, Median(uiFrames), Median(clearFrames), drawn.drawCalls,
      static_cast<long long>(drawn.quads));
}

// Returns 1 when the window does not open or the screenshot cannot be written, 2 when the GL pass,
// the UI or the screen cannot be set up, and 0 otherwise, also when the window is closed.
int Run(const Options& options) {
  std::string error;
  const bool scripted = !options.screenshot.empty();
  std::unique_ptr<SdlWindow> window =
      SdlWindow::Open(WindowOptions{"Marivex UI demo", options.width, options.height, false,
                                    !scripted && options.benchFrames == 0},
                      error);
  if (!window) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  GlUiPass pass;
  ui::UiSystem ui;
  DemoScreen demo;
  ui::UiSystemOptions uiOptions{options.content, options.atlas};
  uiOptions.screenSize = glm::vec2(window->size());
  // The order matters: the screen binds to a UI that is already set up. Evaluation stops at the
  // first failure, so `error` holds that one's message.
  if (!pass.Init(error) || !ui.Init(uiOptions, error) || !demo.Bind(ui, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  // The pass has to take the atlas before its pixels are released on the next line.
  pass.SetAtlas(ui.atlas());
  ui.ReleaseAtlasPixels();
  SdlTextInput textInput;
  ui.canvas().SetTextInputHost(&textInput);
  PointerInput pointer;
  PointerFeed feed(pointer);
  SdlEventPump pump(window->handle(), feed);
  pump.SetTextInputSink(&ui.canvas());
  // Typing focuses the field, so it follows the setting of the text input host. Text and tab are
  // applied before the first frame, which already shows them.
  if (!options.type.empty()) demo.Type(options.type);
  if (options.tab != "Skin") demo.SelectTab(options.tab);
  if (options.benchFrames > 0) {
    Bench(options.benchFrames, *window, ui, pass);
    return 0;
  }

  Clock clock;
  HostEvents events;
  GlUiPass::DrawResult drawn;
  for (int frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    // Events reach `pointer` through the feed, so polling comes before the update that reads it.
    pump.Poll(events);
    if (events.quit) break;
    // Before the update, so the sparks take part in this very frame.
    if (frame == options.burstAt) demo.Burst();
    clock.deltaTime = clock.unscaledDeltaTime = kFrameSeconds;
    clock.time += kFrameSeconds;
    ++clock.frameCount;
    ui.Update(clock, pointer);
    // Closes the pointer's frame only after the UI has read it.
    pointer.EndFrame();
    // Asked again each frame, because the drawable can change and may have more pixels than the
    // window has units on a dense display.
    const glm::ivec2 size = window->drawableSize();
    glViewport(0, 0, size.x, size.y);
    glClearColor(0.15f, 0.18f, 0.31f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawn = pass.Draw(ui.BuildDrawList(), ui.fonts(), size);
    // True on the last of a fixed number of frames. With 0 frames it never holds, so a screenshot
    // needs a positive --frames.
    if (scripted && frame + 1 == options.frames) {
      glFinish();
      // Read before Present, since the back buffer's contents are undefined after a swap.
      const Picture picture = ReadFramebuffer(size.x, size.y);
      if (!WritePng(options.screenshot, picture, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    }
    window->Present();
  }
  std::printf("draw calls %d, quads %lld\n", drawn.drawCalls, static_cast<long long>(drawn.quads));
  return 0;
}

}  // namespace
}  // namespace marivex

int main(int argc, char** argv) {
  marivex::Options options;
  CLI::App app{"The Marivex UI toolkit on its own"};
  app.add_option("--content", options.content, "folder of the UI files (content/ui)");
  app.add_option("--atlas", options.atlas,
                 "folder of the UI atlases (atlas.json, atlas@1x.json and their PNGs)");
  app.add_option("--width", options.width, "window width in pixels");
  app.add_option("--height", options.height, "window height in pixels");
  app.add_option("--frames", options.frames, "frames to draw, 0 until closed");
  app.add_option("--burst-at", options.burstAt, "frame at which the start button bursts");
  app.add_option("--type", options.type, "text typed into the text field at start");
  app.add_option("--tab", options.tab, "the list's tab at start: Skin, Tail or Road");
  app.add_option("--screenshot", options.screenshot, "write the last frame to this PNG");
  app.add_option("--bench-frames", options.benchFrames,
                 "time this many UI frames against clear-only frames and print the medians");
  // Returns from main by itself on a bad option or --help. Options not given keep the defaults of
  // the struct.
  CLI11_PARSE(app, argc, argv);
  return marivex::Run(options);
}
