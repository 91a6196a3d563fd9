#include "ui/ui_manager.h"

#include "net/service_client.h"
#include "platform/core/log.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_loader.h"
#include "platform/ui/ui_object.h"
#include "ui/popup_message.h"
#include "ui/top_panel_effect.h"
#include "ui/ui_const.h"

namespace marivex {

UIManager* UIManager::s_Instance = nullptr;

UIManager::UIManager(ui::UiCanvas& canvas, ui::UiLibrary& library)
    : canvas_(canvas), library_(library) {
  s_Instance = this;
}

UIManager::~UIManager() {
  if (s_Instance == this) s_Instance = nullptr;
}

void UIManager::Register(std::string id, Factory factory) {
  // Copies the id and factory, because the next line moves them away. Registering an id again
  // replaces its factory here.
  mScreenMap[id] = factory;
  registration_.emplace_back(std::move(id), std::move(factory));
}

ui::UiObject& UIManager::canvasRoot() const {
  return canvas_.root();
}

void UIManager::init() {
  ui::UiObject& canvas = canvasRoot();
  auto effect = std::make_unique<TopPanelEffect>(*this);
  ui::UiObject& effectRoot = UIUtils::Object(canvas, UIConst::TOPPANEL_EFFECT);
  effect->SetRoot(&effectRoot);
  effect->Init(effectRoot);
  topPanelEffect_ = effect.get();
  parts_.push_back(std::move(effect));

  auto message = std::make_unique<PopupMessage>();
  ui::UiObject& messageRoot = UIUtils::Object(canvas, kMessageName);
  message->SetRoot(&messageRoot);
  message->Init(messageRoot);
  mPopupMessage = message.get();
  parts_.push_back(std::move(message));
  QuickLogin();
}

void UIManager::QuickLogin() {
  if (!online_) return;
  online_->messager().FindByUserId(
      online_->engine().LookupKey(), [this](const std::string& text) { QuickLoginSuccess(text); },
      [this](const std::string& text) { QuickLoginFail(text); });
}

// Closing "the last popup" again when none is open would notify the current screen of a popup
// that went long ago.
void UIManager::QuickLoginSuccess(const std::string& text) {
  if (PopupOpen()) HidePopup();
  online_->players().AdoptPlayer(text);
}

void UIManager::QuickLoginFail(const std::string& /*text*/) {
  if (PopupOpen()) HidePopup();
}

void UIManager::AttachAll() {
  for (const auto& [id, factory] : registration_) loadScreen(id);
}

IScreen* UIManager::getIScreen(ui::UiObject& root, std::string_view name) {
  const auto factory = mScreenMap.find(name);
  if (factory == mScreenMap.end()) {
    log::Error(std::string("no screen class registered for ") + std::string(name));
    return nullptr;
  }
  // Throws UiBindError when the tree is absent, before the factory runs, so nothing is cached for
  // that id.
  ui::UiObject& child = UIUtils::Object(root, name);
  std::unique_ptr<IScreen> screen = factory->second();
  IScreen* attached = screen.get();
  child.Attach<IScreen>(attached);
  attached->SetRoot(&child);
  // Cached before Init runs, so a lookup of this id from within Init finds this screen instead of
  // building a second one.
  mScreens.emplace(std::string(name), std::move(screen));
  attached->Init(child);
  return attached;
}

IScreen* UIManager::load(std::string_view name) {
  return getIScreen(canvasRoot(), name);
}

IScreen* UIManager::loadScreen(std::string_view screenId) {
  const auto cached = mScreens.find(screenId);
  if (cached != mScreens.end()) return cached->second.get();
  return load(screenId);
}

IScreen* UIManager::ScreenOf(std::string_view id) const {
  const auto cached = mScreens.find(id);
  return cached != mScreens.end() ? cached->second.get() : nullptr;
}

void UIManager::removeScreen(IScreen* screen) {
  if (!screen) return;
  screen->Hide();
  if (screen->GetRoot()) screen->GetRoot()->SetActive(false);
}

void UIManager::ShowPopupBefore(IScreen* screen) {
  if (screen) screen->ShowPopupBefore();
}

void UIManager::HidePopupAfter(IScreen* screen) {
  if (screen) screen->HidePopupAfter();
}

bool UIManager::PopupOpen() const {
  // HidePopup keeps mPopupSpace set, so the pointer alone doesn't tell whether a popup is open;
  // the active flag of its root does.
  return mPopupSpace && mPopupSpace->GetRoot() && mPopupSpace->GetRoot()->activeSelf();
}

const ui::UiObject* UIManager::PopupDimLayer() const {
  if (!PopupOpen() || mPopupSpace->GetRoot()->childCount() == 0) return nullptr;
  const ui::UiObject* first = mPopupSpace->GetRoot()->child(0);
  const auto* image = dynamic_cast<const ui::Image*>(first->graphic());
  if (image == nullptr || first->rect().anchorMin != glm::vec2(0.0f) ||
      first->rect().anchorMax != glm::vec2(1.0f))
    return nullptr;
  return first;
}

void UIManager::ShowPanel(std::string_view screenId) {
  if (!IsRegistered(screenId)) {
    log::Error(std::string("no screen class registered for ") + std::string(screenId));
    return;
  }
  removeScreen(mCurScreen);
  mCurScreen = loadScreen(screenId);
  if (!mCurScreen) return;
  mCurScreen->GetRoot()->SetActive(true);
  mCurScreen->Show();
  if (PopupOpen()) mCurScreen->ShowPopupBefore();
}

void UIManager::ShowPopup(std::string_view popupName, const std::any* data) {
  ShowPopupBefore(mCurScreen);
  IScreen* screen = loadScreen(popupName);
  // An unregistered id gives null, and the cast of null is null, so it ends in the same branch as
  // a screen that isn't a popup.
  auto* popup = dynamic_cast<PopupSpace*>(screen);
  if (!popup) {
    log::Error(std::string(popupName) + " is not a popup");
    return;
  }
  mPopupSpace = popup;
  popup->GetRoot()->SetActive(true);
  // The data goes in before Show, so Show can already use it.
  if (data) popup->InitValue(*data);
  popup->Show();
}

void UIManager::HidePopup() {
  if (!mPopupSpace) return;
  mPopupSpace->Hide();
  mPopupSpace->GetRoot()->SetActive(false);
  HidePopupAfter(mCurScreen);
}

ui::UiObject& UIManager::loadUIInstance(ui::UiObject& parent, std::string_view name) {
  std::string error;
  ui::UiObject* copy = library_.Instantiate(parent, name, error);
  // Turns the library's null result into an exception, which lets callers use the returned
  // reference without checking.
  if (!copy) throw UiBindError(error);
  return *copy;
}

ui::UiObject& UIManager::loadEffect(ui::UiObject& parent, std::string_view name) {
  return loadUIInstance(parent, std::string(UIConst::EFFECT_ROOT) + "/" + std::string(name));
}

void UIManager::ShowMessage(std::string_view text) {
  if (mPopupMessage) mPopupMessage->AddNotify(text);
}

void UIManager::SetEventSystem(bool isEnabled) {
  canvas_.SetInputEnabled(isEnabled);
}

void UIManager::Update(float deltaTime) {
  if (mCurScreen && mCurScreen->GetRoot()->activeInHierarchy()) mCurScreen->Update(deltaTime);
  // Tested after the screen's update, so a popup which that update opens is already updated in the
  // same frame, and one it closes is skipped.
  if (PopupOpen()) mPopupSpace->Update(deltaTime);
  if (mPopupMessage) mPopupMessage->Update(deltaTime);
  if (topPanelEffect_) topPanelEffect_->Update(deltaTime);
}

}  // namespace marivex
