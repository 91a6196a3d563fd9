/*
 * Shows short texts on six labels, with NotifySlots keeping the time and this widget copying each
 * slot's look to its label. AddNotify starts a slot and switches its label on, Update ages the
 * slots, and Hide ends them all at once. Init must come first, since the other calls use the
 * labels it finds.
 */
#include "ui/popup_message.h"

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_object.h"
#include "ui/ui_utils.h"

namespace marivex {

void PopupMessage::Init(ui::UiObject& object) {
  for (int i = 0; i < TEXT_COUNT; ++i) {
    const std::string name = std::to_string(i);
    textTransforms[static_cast<std::size_t>(i)] = &UIUtils::Object(object, name);
    ui::Text& label = UIUtils::Widget<ui::Text>(object, name);
    lbTexts[static_cast<std::size_t>(i)] = &label;
    label.object().SetActive(false);
  }
  // Every label rises from the place of label "0", so where the others were authored does not
  // matter.
  textPos = textTransforms[0]->anchoredPosition();
}

void PopupMessage::AddNotify(std::string_view text) {
  const int slot = slots_.Take();
  if (slot < 0) return;
  AddNotify(slot, text);
}

void PopupMessage::AddNotify(int index, std::string_view text) {
  if (index < 0 || index >= TEXT_COUNT) return;
  slots_.Start(index);
  lbTexts[static_cast<std::size_t>(index)]->SetText(text);
  lbTexts[static_cast<std::size_t>(index)]->object().SetActive(true);
  // Applied at once, or the label would start with the look its last text ended on.
  Apply(index);
}

void PopupMessage::Hide() {
  slots_.StopAll();
  for (ui::Text* label : lbTexts) label->object().SetActive(false);
}

void PopupMessage::Update(float deltaTime) {
  bool wasUsed[TEXT_COUNT];
  // Noted before ageing, because only a slot that ends in this step needs its label switched off.
  for (int i = 0; i < TEXT_COUNT; ++i) wasUsed[i] = slots_.used(i);
  slots_.Advance(deltaTime);
  for (int i = 0; i < TEXT_COUNT; ++i) {
    if (slots_.used(i)) {
      Apply(i);
    } else if (wasUsed[i]) {
      lbTexts[static_cast<std::size_t>(i)]->object().SetActive(false);
    }
  }
}

void PopupMessage::Apply(int index) {
  const NotifySlots::Look look = slots_.LookOf(index);
  ui::Text& label = *lbTexts[static_cast<std::size_t>(index)];
  label.SetAlpha(look.alpha);
  ui::UiObject& slot = *textTransforms[static_cast<std::size_t>(index)];
  slot.SetLocalScale(glm::vec2(look.scale));
  slot.SetAnchoredPosition(textPos + glm::vec2(0.0f, look.rise));
}

}  // namespace marivex
