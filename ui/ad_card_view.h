#pragma once

#include "ui/iscreen.h"

namespace marivex {

namespace ui {
class Button;
class Text;
}  // namespace ui
class AdNetwork;

// The full-screen card of the simulated advertisement network, drawn over every screen while an
// advertisement shows: its title, the countdown of its length and the close button that ends it
// (before the countdown's end, a rewarded video is then skipped).
class AdCardView : public IScreen {
 public:
  static constexpr const char* kName = "Panel_AdCard";

  explicit AdCardView(AdNetwork& network) : network_(network) {}

  void Init(ui::UiObject& root) override;
  void Update(float deltaTime) override;

  bool showing() const;
  bool countdownEnded() const;
  bool rewarded() const;  // the card shows a rewarded video
  ui::Button* closeButton = nullptr;

 private:
  AdNetwork& network_;
  ui::Text* title_ = nullptr;
  ui::Text* countdown_ = nullptr;
  int shownSeconds_ = -1;
};

}  // namespace marivex
