/*
 * Plays effects from a cache keyed by name: the first request loads the object, later ones restart
 * it. The age holds the play state: negative is idle, otherwise it counts seconds since the start,
 * and Update advances it.
 */
#include "ui/top_panel_effect.h"

#include <algorithm>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_object.h"
#include "ui/ui_manager.h"

namespace marivex {

TopPanelEffect::Playing& TopPanelEffect::Made(std::string_view eftName, ui::UiObject& parent) {
  // The name alone is the key, so a later call with a different parent still gets the object under
  // the first one.
  auto found = effectDic.find(eftName);
  if (found == effectDic.end()) {
    ui::UiObject& made = manager_.loadEffect(parent, eftName);
    made.SetActive(false);
    found = effectDic.emplace(std::string(eftName), Playing{&made, -1.0f}).first;
  }
  return found->second;
}

void TopPanelEffect::Prepare(std::string_view eftName, ui::UiObject& parent) {
  Made(eftName, parent);
}

TopPanelEffect::Playing& TopPanelEffect::Start(std::string_view eftName, ui::UiObject& parent) {
  Playing& playing = Made(eftName, parent);
  playing.age = 0.0f;
  // Activating the effect again starts its particles from the beginning.
  playing.object->SetActive(false);
  playing.object->SetActive(true);
  playing.object->SetAsLastSibling();
  return playing;
}

void TopPanelEffect::PlayEffect(std::string_view eftName, ui::UiObject& parent) {
  Start(eftName, parent);
  // A zero step gives the picture its starting scale and full alpha at once, without ageing other
  // running effects.
  Update(0.0f);
}

void TopPanelEffect::PlayEffect(std::string_view eftName, glm::vec2 canvasPosition) {
  Playing& playing = Start(eftName, *root);
  playing.object->SetCanvasPosition(canvasPosition);
  Update(0.0f);
}

void TopPanelEffect::Update(float deltaTime) {
  for (auto& [name, playing] : effectDic) {
    if (playing.age < 0.0f) continue;
    playing.age += deltaTime;
    const float t = std::min(1.0f, playing.age / kFlashSeconds);
    // A picture flashes: it grows and fades. Particles play out on their own.
    if (auto* image = playing.object->Get<ui::Image>()) {
      // At age 0.3, t is 0.5, so the scale is about 1.0 and the alpha 0.5.
      playing.object->SetLocalScale(glm::vec2(kStartScale + (kEndScale - kStartScale) * t));
      image->SetAlpha(1.0f - t);
    }
    // Ends the timing only; the object stays active, so particles can run longer than the flash.
    if (t >= 1.0f) playing.age = -1.0f;
  }
}

float TopPanelEffect::AgeOf(std::string_view eftName) const {
  const auto found = effectDic.find(eftName);
  return found != effectDic.end() ? found->second.age : -1.0f;
}

}  // namespace marivex
