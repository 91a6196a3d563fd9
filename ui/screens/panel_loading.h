#pragma once

#include <memory>

#include "platform/ui/graphic.h"
#include "ui/iscreen.h"
#include "ui/loading_sequence.h"
#include "ui/screen_services.h"

namespace marivex {

// The loading screen: an opaque backdrop over the world while "Main" loads in the background,
// then the home face 0.5 s after the load is done. Shown at start-up and after every restart.
class PanelLoading : public IScreen {
 public:
  static constexpr float DEFAULT_TIME = 2.0f;
  static constexpr float ENDING_TIME = LoadingSequence::ENDING_TIME;
  static constexpr float kSpinnerTurn = -240.0f;  // degrees per second

  explicit PanelLoading(const ScreenServices& services) : services_(services) {}

  void Init(ui::UiObject& root) override;
  void Show() override { LoadGame(); }
  void Update(float deltaTime) override;
  void Hide() override;
  void LoadGame();
  void enterGame();

  int32_t progress() const { return sequence_ ? sequence_->progress() : 0; }

  ui::Image* planel = nullptr;
  ui::Color planelColor{1.0f};
  ui::UiObject* spinner = nullptr;  // optional: turns while the world loads

 private:
  const ScreenServices& services_;
  std::unique_ptr<LoadingSequence> sequence_;
};

}  // namespace marivex
