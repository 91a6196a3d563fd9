#include "ui/game_screens.h"

#include "ads/game_ads_config.h"
#include "net/service_client.h"
#include "platform/ui/ui_system.h"
#include "progress/game_info_controller.h"
#include "progress/str_data.h"
#include "run/run_host.h"
#include "ui/ad_card_view.h"
#include "ui/ads_playback.h"
#include "ui/economy/economy_screens.h"
#include "ui/online/net_overlay.h"
#include "ui/online/rank_screens.h"
#include "ui/online/register_screens.h"
#include "ui/screens/panel_game.h"
#include "ui/screens/panel_game_over.h"
#include "ui/screens/panel_loading.h"
#include "ui/screens/panel_main.h"
#include "ui/sprite_manager.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"

namespace marivex {

void RunHostSceneLoader::LoadSceneAsync(std::string_view /*sceneName*/) {
  // The target is one above the current count and is taken before the request, so LoadDone stays
  // false until a load later than this one has finished. With 4 loads so far it waits for the
  // fifth.
  targetLoads_ = host_.worldLoads() + 1;
  host_.RequestReload();
}

bool RunHostSceneLoader::LoadDone() const {
  return host_.worldLoads() >= targetLoads_;
}

GameScreens::GameScreens(const Setup& setup) : setup_(setup), sceneLoader_(*setup.host) {
  sprites_ = std::make_unique<SpriteManager>(setup.ui->atlas());
  services_.host = setup.host;
  services_.sceneLoader = &sceneLoader_;
  services_.sprites = sprites_.get();
  if (setup.adsManager && !setup.ads) {
    adsPlayback_ = std::make_unique<AdsManagerPlayback>(*setup.adsManager);
  }
  services_.ads = setup.ads ? setup.ads : adsPlayback_.get();
  services_.statistics = setup.statistics;
  services_.remoteParam = setup.remoteParam;
  if (!services_.remoteParam && setup.config) {
    GameAdsConfig* config = setup.config;
    // The chest and wheel buttons ask every second.
    services_.remoteParam = [config](std::string_view name) { return config->GetIntOnce(name); };
  }
  // The store sets the chest's and the wheel's waits itself; it must read the values the screens
  // show.
  setup.host->progress().UseRemoteParam(services_.remoteParam);
  services_.openUrl = setup.openUrl;
  services_.privacyPolicyUrl = setup.privacyPolicyUrl;
  services_.seed = setup.seed;
  services_.online = setup.online;
  if (!services_.online) {
    offline_ = std::make_unique<net::ServiceClient>(net::ServiceClient::Setup{
        setup.host->loop(), setup.host->store(), "", "", {}, [] { return StrData::IsChinese(); }});
    services_.online = offline_.get();
  }

  manager_ = std::make_unique<UIManager>(setup.ui->canvas(), setup.ui->library());
  manager_->SetServiceClient(services_.online);
  manager_->Register(UIConst::PANEL_MAIN, [] { return std::make_unique<PanelMain>(); });
  manager_->Register(UIConst::PANEL_LOADING,
                     [this] { return std::make_unique<PanelLoading>(services_); });
  manager_->Register(UIConst::PANEL_GAME,
                     [this] { return std::make_unique<PanelGame>(services_); });
  manager_->Register(UIConst::PANEL_GAMEOVER,
                     [this] { return std::make_unique<PanelGameOver>(services_); });
  economy_ = std::make_unique<EconomyScreens>(*manager_, services_, setup.ui->atlas(), setup.db);
  RegisterRegistrationPopups(*manager_, services_, setup.ui->fonts());
  rank_ = std::make_unique<RankScreens>(*manager_, services_, &setup.ui->fonts());
}

GameScreens::~GameScreens() {
  // The store outlives the screens and the parameters they read.
  setup_.host->progress().UseRemoteParam({});
  if (setup_.adsManager) setup_.adsManager->SetEventSystem({});
  FrameLoop& loop = setup_.host->loop();
  loop.onInput.Remove(inputId_);
  loop.onUpdate.Remove(updateId_);
}

bool GameScreens::Start(std::string& error) {
  if (setup_.db) {
    // The tables are kept by reference: a game made after another one in the same process
    // registers its own database's tables again.
    StrData::isInit = false;
    StrData::init(*setup_.db);
  }
  ui::UiSystem& ui = *setup_.ui;
  if (!ui.library().LoadAllScreens(ui.canvas().root(), error)) return false;
  if (!ui.library().CheckAllTemplates(error)) return false;
  if (!sprites_->Verify(error)) return false;
  try {
    manager_->init();
    manager_->AttachAll();
    ui::UiObject& card = UIUtils::Object(ui.canvas().root(), AdCardView::kName);
    // The card covers every screen, the notifications and the effects.
    card.SetAsLastSibling();
    if (setup_.adNetwork) {
      adCard_ = &UIUtils::Attach<AdCardView>(card, nullptr, *setup_.adNetwork);
    } else {
      card.SetActive(false);
    }
    // The service's indicator and toasts stand over everything, the card included.
    net::ServiceClient& online = *services_.online;
    loadingView_ =
        std::make_unique<LoadingIndicatorView>(*manager_, ui.canvas().root(), online.loading());
    warningView_ = std::make_unique<WarningToastsView>(*manager_, ui.canvas().root(), ui.fonts(),
                                                       online.warning());
  } catch (const UiBindError& fault) {
    error = fault.what();
    return false;
  }
  FrameLoop& loop = setup_.host->loop();
  inputId_ = loop.onInput.Add(
      [this] { setup_.ui->Update(setup_.host->loop().clock(), setup_.host->input()); });
  updateId_ = loop.onUpdate.Add([this] {
    const float deltaTime = setup_.host->loop().clock().deltaTime;
    manager_->Update(deltaTime);
    if (adCard_) adCard_->Update(deltaTime);
    const float unscaled = setup_.host->loop().clock().unscaledDeltaTime;
    loadingView_->Update(unscaled);
    warningView_->Update(unscaled);
  });
  if (setup_.adsManager) {
    setup_.adsManager->SetEventSystem([this](bool enabled) { manager_->SetEventSystem(enabled); });
  }
  manager_->ShowPanel(UIConst::PANEL_LOADING);
  return true;
}

}  // namespace marivex
