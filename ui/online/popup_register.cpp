#include "ui/online/popup_register.h"

#include <algorithm>
#include <cmath>

#include "net/json_parser.h"
#include "net/service_client.h"
#include "platform/core/log.h"
#include "platform/core/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/run_host.h"
#include "ui/online/online_const.h"
#include "ui/online/rank_texts.h"
#include "ui/sprite_manager.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {
namespace {

bool IsSpace(char32_t c) {
  return c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

bool IsBlank(std::string_view name) {
  const std::u32string characters = DecodeUtf8(name);
  return std::all_of(characters.begin(), characters.end(), IsSpace);
}

int CharacterCount(std::string_view name) {
  return static_cast<int>(DecodeUtf8(name).size());
}

}  // namespace

RegistrationPopup::~RegistrationPopup() {
  if (services_.online) services_.online->messager().onUnreachable.Remove(unreachableHandler_);
}

void RegistrationPopup::Init(ui::UiObject& object) {
  registerRoot = &UIUtils::Object(object, "Register");
  group_ = object.Get<ui::CanvasGroup>();
  textTitle = &UIUtils::Widget<ui::Text>(*registerRoot, "Title");
  toggle = &UIUtils::Widget<ui::Toggle>(*registerRoot, "Toggle");
  inputName = &UIUtils::Widget<ui::InputField>(*registerRoot, "InputField");
  imagePlaceholder = &UIUtils::Widget<ui::Image>(*registerRoot, "InputField/Placeholder");
  buttonAccept = &UIUtils::Widget<ui::Button>(*registerRoot, "Button_Accept");
  textButtonAccept = &UIUtils::Widget<ui::Text>(*registerRoot, "Button_Accept/Text");
  buttonProtocol = &UIUtils::Widget<ui::Button>(*registerRoot, "Button_Protocol");
  textTip = &UIUtils::Widget<ui::Text>(*registerRoot, "Tip");
  textProtocolButton = &UIUtils::Widget<ui::Text>(*registerRoot, "Button_Protocol/Text");
  textAgreement = &UIUtils::Widget<ui::Text>(*registerRoot, "Text_Agreement");
  if (const ui::Sprite* hint = services_.sprites->GetRegister()) imagePlaceholder->SetSprite(hint);
  InitEvents();
  InitStr();
  UpdateAcceptButton();
}

void RegistrationPopup::Show() {
  InitStr();
  openAge_ = 0;
  Update(0);
}

void RegistrationPopup::Update(float deltaTime) {
  if (openAge_ >= kOpenSeconds) return;
  openAge_ = std::min(kOpenSeconds, openAge_ + deltaTime);
  const float opened = ui::ApplyEase(ui::Ease::OutQuad, openAge_ / kOpenSeconds);
  registerRoot->SetLocalScale(glm::vec2(kOpenScale + (1.0f - kOpenScale) * opened));
  if (group_) group_->alpha = opened;
}

void RegistrationPopup::InitStr() {
  textTitle->SetText(StrData::GetStr(STR::NICKNAME));
  textButtonAccept->SetText(StrData::GetStr(STR::OK));
  textTip->SetText("");
  textProtocolButton->SetText(StrData::GetStr(STR::PRTOCOL_TITLE));
  textAgreement->SetText(StrData::GetStr(STR::USER_PROTOCOL));
  PlaceAgreementRow();
}

void RegistrationPopup::InitEvents() {
  buttonAccept->onClick.Add([this] {
    if (!inputName->text().empty()) Register();
  });
  buttonProtocol->onClick.Add([this] {
    if (services_.openUrl && !services_.privacyPolicyUrl.empty()) {
      services_.openUrl(services_.privacyPolicyUrl);
    }
  });
  toggle->onValueChanged.Add([this](bool) { UpdateAcceptButton(); });
  inputName->onValueChanged.Add([this](const std::string&) {
    textTip->SetText("");
    UpdateAcceptButton();
  });
  unreachableHandler_ = services_.online->messager().onUnreachable.Add(
      [this](const std::string& path) { OnUnreachable(path); });
}

void RegistrationPopup::UpdateAcceptButton() {
  buttonAccept->object().SetActive(toggle->isOn() && !inputName->text().empty());
}

void RegistrationPopup::ShowTip(std::string_view text) {
  textTip->SetText(text);
}

void RegistrationPopup::Register() {
  if (registering_) return;
  const std::string& name = inputName->text();
  if (IsBlank(name)) return ShowTip(StrData::GetStr(STR::ENTER_YOUR_NAME));
  if (CharacterCount(name) > kNicknameMaxCharacters)
    return ShowTip(StrData::GetStr(STR::NICKNAME_TOO_LONG));
  ShowTip("");
  registering_ = true;
  net::ServiceClient& online = *services_.online;
  Step("role/registry");
  online.messager().RoleRegistry(
      online.engine().RegistrationKey(), name, "0",
      [this](const std::string& text) { OnRegisterSuccess(text); },
      [this](const std::string& desc) { Refused(desc); });
}

void RegistrationPopup::OnRegisterSuccess(const std::string& text) {
  net::PlayerManager& players = services_.online->players();
  if (!players.AdoptPlayer(text)) {
    // A success that carries no player is no registration.
    log::Error("the registration's answer holds no player");
    Done();
    return;
  }
  players.InitNewPlayerData();
  AfterRegistration();
}

void RegistrationPopup::Step(const char* path) {
  pendingPath_ = path;
}

void RegistrationPopup::Done() {
  registering_ = false;
  pendingPath_.clear();
}

void RegistrationPopup::Refused(const std::string& desc) {
  Done();
  services_.online->warning().ShowWarning(net::WarningManager::WARNING_TYPE_0, desc);
}

// The popup stays for another try; the toast says why nothing came of this one.
void RegistrationPopup::OnUnreachable(const std::string& path) {
  if (!registering_ || path != pendingPath_) return;
  Done();
  services_.online->warning().ShowWarning(net::WarningManager::WARNING_TYPE_0,
                                          RankTexts::ServiceUnreachable());
}

// The toggle stands just left of the privacy button's label, the two centred as one row: the
// toggle's pivot is its right edge and the button's its left edge.
void RegistrationPopup::PlaceAgreementRow() {
  ui::UiObject& button = buttonProtocol->object();
  ui::UiObject& box = toggle->object();
  ui::TextLayout label;
  ui::TextSettings settings = textProtocolButton->settings();
  settings.wrap = false;
  settings.bestFit = false;
  LayOutText(fonts_, DecodeUtf8(textProtocolButton->text()), settings, {1e6f, 1e6f}, label);
  const float buttonWidth = button.rect().sizeDelta.x;
  const float boxWidth = box.rect().sizeDelta.x;
  const float x = std::max(-buttonWidth / 2, -label.extent.x / 2) + boxWidth / 2;
  const float y = button.anchoredPosition().y;
  button.SetAnchoredPosition({x, y});
  box.SetAnchoredPosition({x, y});
}

// ---- PopupNewRegister

void PopupNewRegister::Init(ui::UiObject& object) {
  buttonBack = &UIUtils::Widget<ui::Button>(object, "Button_Back");
  RegistrationPopup::Init(object);
}

void PopupNewRegister::InitEvents() {
  RegistrationPopup::InitEvents();
  buttonBack->onClick.Add([] {
    UIManager::Instance()->HidePopup();
    UIManager::Instance()->ShowPanel(UIConst::PANEL_GAME);
  });
}

void PopupNewRegister::AfterRegistration() {
  Step("rank/uploadRank");
  services_.online->messager().UploadRank(
      RANK_POINT_TYPE, services_.host->progress().bestScore, false,
      [this](const std::string& text) { OnUploadRankSuccess(text); },
      [this](const std::string& desc) { Refused(desc); });
}

void PopupNewRegister::OnUploadRankSuccess(const std::string& /*text*/) {
  Done();
  UIManager::Instance()->HidePopup();
  UIManager::Instance()->ShowPanel(OnlineConst::PANEL_RANK);
}

// ---- PopupRegister

void PopupRegister::Init(ui::UiObject& object) {
  protocolRoot = &UIUtils::Object(object, "Protocol");
  textProtocol = &UIUtils::Widget<ui::Text>(*protocolRoot, "Scroll View/Viewport/Content/Text");
  buttonProtocolBack = &UIUtils::Widget<ui::Button>(*protocolRoot, "Button_Back");
  ui::UiObject& page = UIUtils::Object(object, "Register");
  imageLogo = &UIUtils::Widget<ui::Image>(page, "Image_Logo");
  logoEffect = &UIUtils::Object(page, "Image_Logo/Effect-UI-logo");
  logoEffectCN = &UIUtils::Object(page, "Image_Logo/Effect-UI-logo-CN");
  ring = &UIUtils::Object(page, "Button_Accept/Image1");
  UIUtils::Object(page, "Button_Accept/Image2");
  ball = &UIUtils::Object(page, "Effect_UI_qiu");
  if (const ui::Sprite* logo = services_.sprites->GetLogo()) {
    imageLogo->SetSprite(logo);
    imageLogo->SetNativeSize();
  }
  RegistrationPopup::Init(object);
}

void PopupRegister::InitStr() {
  RegistrationPopup::InitStr();
  textProtocol->SetText(StrData::GetStr(STR::USER_PROTOCOL));
  const bool chinese = StrData::GetSpriteLanguage() == 0;
  logoEffect->SetActive(!chinese);
  logoEffectCN->SetActive(chinese);
}

void PopupRegister::InitEvents() {
  RegistrationPopup::InitEvents();
  buttonProtocolBack->onClick.Add([this] {
    protocolRoot->SetActive(false);
    registerRoot->SetActive(true);
  });
}

void PopupRegister::Update(float deltaTime) {
  RegistrationPopup::Update(deltaTime);
  ring->SetRotation(std::fmod(ring->rect().rotation - kRingDegreesPerSecond * deltaTime, 360.0f));
  const float time = services_.host->loop().clock().time;
  const glm::vec2 at = ball->anchoredPosition();
  ball->SetAnchoredPosition({at.x, at.y + std::sin(time) * kBobHeight * deltaTime});
}

void PopupRegister::AfterRegistration() {
  Step("role/update");
  net::ServiceClient& online = *services_.online;
  online.messager().UpdatePlayerInfo(
      online.players().SelfInfo(),
      [this](const std::string&) {
        Done();
        UIManager::Instance()->HidePopup();
        UIManager::Instance()->ShowPanel(UIConst::PANEL_GAME);
      },
      [this](const std::string& desc) { Refused(desc); });
}

}  // namespace marivex
