#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "ui/iscreen.h"

namespace marivex {

class UIManager;

// The layer of screen-space effects: the sweep over the milestone bar, the combo burst. An
// effect is an authored tree under "Prefabs/UI/Effects/", made on first use under the parent it
// was first played for and kept there; playing it starts its particles again and, when its top
// object is a picture, flashes that picture (grow and fade).
class TopPanelEffect : public IScreen {
 public:
  static constexpr float kFlashSeconds = 0.6f;
  static constexpr float kStartScale = 0.6f;
  static constexpr float kEndScale = 1.4f;

  explicit TopPanelEffect(UIManager& manager) : manager_(manager) {}

  void Init(ui::UiObject& root) override { SetRoot(&root); }
  void PlayEffect(std::string_view eftName, ui::UiObject& parent);
  // Makes the effect under `parent` now, hidden, so its first play during a run allocates
  // nothing; a missing template is refused here, at start.
  void Prepare(std::string_view eftName, ui::UiObject& parent);
  // On the layer's own object, moved to a canvas position.
  void PlayEffect(std::string_view eftName, glm::vec2 canvasPosition);
  void Update(float deltaTime) override;

  // Seconds since the effect last started, or a negative number when it is not playing.
  float AgeOf(std::string_view eftName) const;

 private:
  struct Playing {
    ui::UiObject* object = nullptr;
    float age = -1.0f;
  };
  Playing& Start(std::string_view eftName, ui::UiObject& parent);
  Playing& Made(std::string_view eftName, ui::UiObject& parent);

  UIManager& manager_;
  std::map<std::string, Playing, std::less<>> effectDic;
};

}  // namespace marivex
