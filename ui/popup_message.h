#pragma once

#include <array>
#include <string_view>

#include <glm/glm.hpp>

#include "ui/iscreen.h"
#include "ui/notify_slots.h"

namespace marivex {

namespace ui {
class Text;
}

// The fading text notifications: six labels "0" to "5" that each grow in, hold and rise away.
// A text that finds all six in use is dropped.
class PopupMessage : public IScreen {
 public:
  static constexpr int TEXT_COUNT = NotifySlots::TEXT_COUNT;

  void Init(ui::UiObject& root) override;
  void AddNotify(std::string_view text);
  void AddNotify(int index, std::string_view text);
  bool HasNotify() const { return slots_.AnyUsed(); }
  void Hide() override;
  void Update(float deltaTime) override;

 private:
  void Apply(int index);

  std::array<ui::Text*, TEXT_COUNT> lbTexts{};
  std::array<ui::UiObject*, TEXT_COUNT> textTransforms{};
  NotifySlots slots_;
  glm::vec2 textPos{0.0f};
};

}  // namespace marivex
