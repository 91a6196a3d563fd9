#pragma once

#include <string>

#include "platform/core/event.h"
#include "platform/ui/text_input.h"
#include "platform/ui/widgets.h"

namespace marivex::ui {

class UiCanvas;

// A one-line text field: a tap gives it the focus (the canvas then routes the keyboard and the
// input method to it), a tap elsewhere, Enter or Escape takes it away. It shows its text in
// the child `textComponent` ("Text"), or the `placeholder` child ("Placeholder") while empty;
// an input method's composition shows after the text until it is committed.
class InputField final : public UiComponent {
 public:
  static constexpr const char* kWidgetName = "InputField";
  enum class ContentType { Standard, IntegerNumber, Alphanumeric, Password };

  using UiComponent::UiComponent;
  std::unique_ptr<UiComponent> CloneFor(UiObject& owner) const override;

  bool interactable = true;
  int characterLimit = 0;  // characters; 0 for no limit
  ContentType contentType = ContentType::Standard;
  PathRef textComponent{"Text"};
  PathRef placeholder{"Placeholder"};

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit and the content type) and shows it; no event.
  void SetText(std::string_view text);
  const std::string& composition() const { return composition_; }
  bool isFocused() const { return focused_; }

  unsigned pointerEvents() const override { return kPointerClick; }
  void OnPointerClick(const PointerEventData&) override;
  void OnActiveChanged(bool activeInHierarchy) override;
  void OnLayout() override;

  // Called by the canvas while this field has the focus.
  void Focus(bool focused);
  void Insert(std::string_view utf8);
  void Compose(std::string_view composition);
  void Key(EditKey key);

 private:
  bool Accepts(char32_t codePoint) const;
  std::size_t CharacterCount() const;
  void Show();

  std::string text_;
  std::string composition_;
  std::string shown_;
  bool focused_ = false;
  bool shownOnce_ = false;
  UiCanvas* canvas_ = nullptr;  // the canvas that gave the focus
};

}  // namespace marivex::ui
