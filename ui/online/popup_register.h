#pragma once

// Registration with the game service: a nickname, the agreement toggle and the privacy policy.
// PopupNewRegister is what the world ranking offers a player the service does not know yet;
// PopupRegister is the start-up variant with the logo and an agreement page.

#include <string>

#include "platform/core/event.h"
#include "ui/iscreen.h"
#include "ui/screen_services.h"

namespace marivex {

namespace ui {
class Button;
class CanvasGroup;
class FontLibrary;
class Image;
class InputField;
class Text;
class Toggle;
}  // namespace ui

// What both popups share: the "Register" page's widgets, its handlers and the registration.
// Accept while a registration is on its way does nothing, so a double tap registers once; the
// flag clears on the answer, on a refusal and when the service cannot be reached, so the player
// can try again. A refusal shows the service's words in the transport's toast, an unreachable
// service the ranking's words for it.
class RegistrationPopup : public PopupSpace {
 public:
  static constexpr int RANK_POINT_TYPE = 1;
  // The longest nickname the service takes, in characters.
  static constexpr int kNicknameMaxCharacters = 16;
  // The popup opens by growing from kOpenScale and fading in over kOpenSeconds.
  static constexpr float kOpenSeconds = 0.2f;
  static constexpr float kOpenScale = 0.9f;

  // `fonts` measures the privacy button's label for the agreement row.
  RegistrationPopup(const ScreenServices& services, ui::FontLibrary& fonts)
      : services_(services), fonts_(fonts) {}
  ~RegistrationPopup() override;

  void Init(ui::UiObject& root) override;
  // The texts again, in the language of now; the popup opens.
  void Show() override;
  void Update(float deltaTime) override;

  // Sends the nickname, unless one is on its way or the name is blank or too long (a tip under
  // the field says which).
  void Register();
  void OnRegisterSuccess(const std::string& text);
  bool registering() const { return registering_; }

  ui::UiObject* registerRoot = nullptr;
  ui::Text* textTitle = nullptr;
  ui::Toggle* toggle = nullptr;
  ui::InputField* inputName = nullptr;
  ui::Image* imagePlaceholder = nullptr;
  ui::Button* buttonAccept = nullptr;
  ui::Text* textButtonAccept = nullptr;
  ui::Button* buttonProtocol = nullptr;
  ui::Text* textTip = nullptr;  // why Accept was refused; empty otherwise
  ui::Text* textProtocolButton = nullptr;
  ui::Text* textAgreement = nullptr;  // what accepting agrees to

 protected:
  virtual void InitStr();
  virtual void InitEvents();
  // What follows a registration the service took: the score upload or the record's update.
  virtual void AfterRegistration() = 0;
  // Sends one step of the chain; `path` is its endpoint, whose being unreachable ends the chain.
  void Step(const char* path);
  // The chain ended well: the flag clears.
  void Done();
  // A step was refused: the flag clears and the service's words show in the toast.
  void Refused(const std::string& desc);
  void UpdateAcceptButton();

  const ScreenServices& services_;

 private:
  void OnUnreachable(const std::string& path);
  void ShowTip(std::string_view text);
  void PlaceAgreementRow();

  ui::FontLibrary& fonts_;
  ui::CanvasGroup* group_ = nullptr;
  float openAge_ = kOpenSeconds;
  bool registering_ = false;
  std::string pendingPath_;  // the endpoint of the step on its way
  Event<const std::string&>::Id unreachableHandler_ = 0;
};

// Registers, uploads the best score to the world ranking and shows the ranking.
class PopupNewRegister final : public RegistrationPopup {
 public:
  using RegistrationPopup::RegistrationPopup;
  void Init(ui::UiObject& root) override;
  void OnUploadRankSuccess(const std::string& text);

  ui::Button* buttonBack = nullptr;

 protected:
  void InitEvents() override;
  void AfterRegistration() override;
};

// Registers and sends the player's fresh record back, then goes to the home face. Its logo is
// the language's, its accept button's ring turns and its ball bobs.
class PopupRegister final : public RegistrationPopup {
 public:
  static constexpr float kRingDegreesPerSecond = 60.0f;
  static constexpr float kBobHeight = 10.0f;  // reference units per second of sine

  using RegistrationPopup::RegistrationPopup;
  void Init(ui::UiObject& root) override;
  void Update(float deltaTime) override;

  ui::UiObject* protocolRoot = nullptr;
  ui::Text* textProtocol = nullptr;
  ui::Button* buttonProtocolBack = nullptr;
  ui::Image* imageLogo = nullptr;
  ui::UiObject* ring = nullptr;  // "Button_Accept/Image1"
  ui::UiObject* ball = nullptr;  // "Effect_UI_qiu"

 protected:
  void InitStr() override;
  void InitEvents() override;
  void AfterRegistration() override;

 private:
  ui::UiObject* logoEffect = nullptr;
  ui::UiObject* logoEffectCN = nullptr;
};

}  // namespace marivex
