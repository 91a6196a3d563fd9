#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/iscreen.h"
#include "ui/ui_utils.h"

namespace marivex {

namespace ui {
class UiCanvas;
class UiLibrary;
class UiObject;
}  // namespace ui

namespace net {
class ServiceClient;
}  // namespace net

class PopupMessage;
class TopPanelEffect;

// Knows every screen and popup by its id, attaches the widget registered for an id to the tree
// of the same name under "Canvas" the first time the id is shown, keeps it for the rest of the
// process and switches between screens: one full screen is current at a time, at most one popup
// is recorded over it. It also owns the screen-space effect layer, the fading notifications and
// the switch that blocks all UI input while an advertisement plays.
class UIManager {
 public:
  using Factory = std::function<std::unique_ptr<IScreen>()>;

  static constexpr const char* kCanvasName = "Canvas";
  static constexpr const char* kMessageName = "Popup_Message";  // the notification labels

  // `library` supplies the templates under "Prefabs/UI/"; both outlive the manager.
  UIManager(ui::UiCanvas& canvas, ui::UiLibrary& library);
  ~UIManager();
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  static UIManager* Instance() { return s_Instance; }

  // The widget class of an id (in the order the game registers them).
  void Register(std::string id, Factory factory);
  // The game service the quick login asks; none: no quick login.
  void SetServiceClient(net::ServiceClient* online) { online_ = online; }
  // Start-up: attaches the effect layer and the notifications, then the quick login.
  void init();
  // Attaches every registered id now, so that a tree which lacks what its widget binds is
  // refused at start rather than on its first showing.
  void AttachAll();

  // An id with no registered screen is refused with an error line; the current screen stays.
  void ShowPanel(std::string_view screenId);
  void ShowPopup(std::string_view popupName, const std::any* data = nullptr);
  void HidePopup();

  IScreen* loadScreen(std::string_view screenId);
  IScreen* load(std::string_view name);
  void removeScreen(IScreen* screen);
  static void ShowPopupBefore(IScreen* screen);
  static void HidePopupAfter(IScreen* screen);
  bool IsRegistered(std::string_view name) const { return mScreenMap.contains(std::string(name)); }

  // A copy of the template "Prefabs/UI/" + name under `parent`, at scale 1; a missing or
  // broken template raises UiBindError.
  ui::UiObject& loadUIInstance(ui::UiObject& parent, std::string_view name);
  template <class T, class... Args>
  T& loadUIInstance(ui::UiObject& parent, std::string_view name, const std::any* data,
                    Args&&... args) {
    ui::UiObject& object = loadUIInstance(parent, name);
    return UIUtils::Attach<T>(object, data, std::forward<Args>(args)...);
  }
  template <class T, class... Args>
  T& loadItem(ui::UiObject& parent, std::string_view name, const std::any* data, Args&&... args) {
    return loadUIInstance<T>(parent, std::string("Items/") + std::string(name), data,
                             std::forward<Args>(args)...);
  }
  template <class T, class... Args>
  T& loadInfo(ui::UiObject& parent, std::string_view name, const std::any* data, Args&&... args) {
    return loadUIInstance<T>(parent, std::string("Infos/") + std::string(name), data,
                             std::forward<Args>(args)...);
  }
  ui::UiObject& loadEffect(ui::UiObject& parent, std::string_view name);

  // Asks the service for the player of this device; a known one becomes the signed-in player.
  // Either answer closes the popup open at that moment, if any.
  void QuickLogin();
  void QuickLoginSuccess(const std::string& text);
  void QuickLoginFail(const std::string& text);

  void ShowMessage(std::string_view text);
  void SetEventSystem(bool isEnabled);

  // Two single-slot callbacks for the home screen's reminder and a control guide; nothing in the
  // game sets them yet.
  void SetMainPanelRemindEvent(std::function<void()> callback) {
    onMainPanelRemindUpdate = std::move(callback);
  }
  void SetControlGuideEvent(std::function<void()> callback) {
    onControlGuide = std::move(callback);
  }
  void UpdateMainPanelRemindEvent() const {
    if (onMainPanelRemindUpdate) onMainPanelRemindUpdate();
  }
  void ShowControlGuide() const {
    if (onControlGuide) onControlGuide();
  }

  // The per-frame work of the current screen, the open popup and the notifications.
  void Update(float deltaTime);

  IScreen* currentScreen() const { return mCurScreen; }
  PopupSpace* lastPopup() const { return mPopupSpace; }
  bool PopupOpen() const;
  // The layer that dims the screens under the open popup (its first child, a picture over the
  // whole screen), or null.
  const ui::UiObject* PopupDimLayer() const;
  PopupMessage* popupMessage() const { return mPopupMessage; }
  TopPanelEffect* mTopPanelEffect() const { return topPanelEffect_; }
  ui::UiCanvas& canvas() const { return canvas_; }
  ui::UiObject& canvasRoot() const;
  // Which screen, if any, drives this object.
  IScreen* ScreenOf(std::string_view id) const;

 private:
  IScreen* getIScreen(ui::UiObject& root, std::string_view name);

  static UIManager* s_Instance;
  ui::UiCanvas& canvas_;
  ui::UiLibrary& library_;
  std::vector<std::pair<std::string, Factory>> registration_;  // in registration order
  std::map<std::string, Factory, std::less<>> mScreenMap;
  std::map<std::string, std::unique_ptr<IScreen>, std::less<>> mScreens;
  IScreen* mCurScreen = nullptr;
  PopupSpace* mPopupSpace = nullptr;
  PopupMessage* mPopupMessage = nullptr;
  TopPanelEffect* topPanelEffect_ = nullptr;
  net::ServiceClient* online_ = nullptr;
  std::vector<std::unique_ptr<IScreen>> parts_;  // the effect layer and the notifications
  std::function<void()> onMainPanelRemindUpdate;
  std::function<void()> onControlGuide;
};

}  // namespace marivex
