/*
 * Holds the text being edited and mirrors it into a child Text, with a placeholder child while
 * there is nothing to show. Edits change `text_` or `composition_` and then call Show, which
 * rebuilds the label. Focus goes through the canvas: a click asks for it, and the canvas calls
 * Focus back, so the field does not change `focused_` by itself.
 */
#include "platform/ui/input_field.h"

#include "platform/core/utf8.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_canvas.h"

namespace marivex::ui {

// Listeners, focus and composition are not copied. The copy has not been shown yet, so its first
// OnLayout fills its own children.
std::unique_ptr<UiComponent> InputField::CloneFor(UiObject& owner) const {
  auto copy = std::make_unique<InputField>(owner);
  copy->interactable = interactable;
  copy->characterLimit = characterLimit;
  copy->contentType = contentType;
  copy->textComponent = textComponent.Copy();
  copy->placeholder = placeholder.Copy();
  copy->text_ = text_;
  return copy;
}

bool InputField::Accepts(char32_t c) const {
  if (c < 0x20 || c == 0x7F) return false;  // control characters never enter a field
  switch (contentType) {
    case ContentType::IntegerNumber:
      return (c >= U'0' && c <= U'9') || c == U'-';
    case ContentType::Alphanumeric:
      return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    case ContentType::Standard:
    case ContentType::Password:
      return true;
  }
  return true;
}

std::size_t InputField::CharacterCount() const {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts
  // once.
  for (const char byte : text_) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

void InputField::SetText(std::string_view text) {
  text_.clear();
  std::size_t count = 0;
  for (const char32_t c : DecodeUtf8(text)) {
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    // A refused character is dropped without using up the limit: "1a234" in a number field limited
    // to 3 becomes "123".
    if (!Accepts(c)) continue;
    AppendUtf8(c, text_);
    ++count;
  }
  Show();
}

void InputField::OnPointerClick(const PointerEventData& data) {
  if (!interactable || data.canvas == nullptr) return;
  // Kept for later, as Key and OnActiveChanged release the focus through it.
  canvas_ = data.canvas;
  canvas_->FocusInputField(this);
}

void InputField::OnActiveChanged(bool activeInHierarchy) {
  if (!activeInHierarchy && focused_ && canvas_ != nullptr) canvas_->FocusInputField(nullptr);
}

void InputField::OnLayout() {
  if (!shownOnce_) Show();
}

void InputField::Focus(bool focused) {
  // A repeated call does nothing, so onEndEdit is raised once for each loss of focus.
  if (focused == focused_) return;
  focused_ = focused;
  if (!focused) {
    composition_.clear();
    Show();
    onEndEdit.Invoke(text_);
  }
}

void InputField::Insert(std::string_view utf8) {
  // Committed text takes the place of the composition, which would otherwise show beside it.
  composition_.clear();
  std::size_t count = CharacterCount();
  bool changed = false;
  for (const char32_t c : DecodeUtf8(utf8)) {
    if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
    if (!Accepts(c)) continue;
    AppendUtf8(c, text_);
    ++count;
    changed = true;
  }
  Show();
  if (changed) onValueChanged.Invoke(text_);
}

void InputField::Compose(std::string_view composition) {
  composition_.assign(composition.data(), composition.size());
  Show();
}

void InputField::Key(EditKey key) {
  if (key == EditKey::Backspace) {
    if (!composition_.empty() || text_.empty()) return;  // the input method edits its own
    // Cuts at the start of the last character, so a multi-byte one is removed whole.
    text_.erase(Utf8PreviousBoundary(text_, text_.size()));
    Show();
    onValueChanged.Invoke(text_);
  } else if (canvas_ != nullptr) {
    canvas_->FocusInputField(nullptr);
  }
}

void InputField::Show() {
  shownOnce_ = true;
  UiObject* label = textComponent.Resolve(object());
  Text* text = label != nullptr && label != &object() ? label->Get<Text>() : nullptr;
  UiObject* hint = placeholder.Resolve(object());
  // A path that leads to the field itself is passed over; otherwise typing would hide the whole
  // field.
  if (hint != nullptr && hint != &object()) hint->SetActive(text_.empty() && composition_.empty());
  if (text == nullptr) return;
  shown_.clear();
  if (contentType == ContentType::Password) {
    shown_.append(CharacterCount(), '*');
  } else {
    shown_ += text_;
  }
  shown_ += composition_;
  text->SetText(shown_);
}

}  // namespace marivex::ui
