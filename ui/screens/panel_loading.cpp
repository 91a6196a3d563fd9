/*
 * Covers the world while LoadingSequence loads it, then opens the game panel through a hook. Init
 * builds the one sequence that Show starts and Hide stops, so it must run first.
 */
#include "ui/screens/panel_loading.h"

#include "run/run_host.h"
#include "ui/ui_const.h"
#include "ui/ui_manager.h"
#include "ui/ui_utils.h"

namespace marivex {

void PanelLoading::Init(ui::UiObject& object) {
  planel = &UIUtils::Widget<ui::Image>(object, "Panel");
  planelColor = planel->color;
  spinner = UIUtils::Find(object, "Panel/Image_Spinner");
  LoadingSequence::Hooks hooks;
  hooks.applyBackdrop = [this] {
    // Forces full opacity but keeps the panel's own red, green and blue.
    planelColor.a = 1.0f;
    planel->color = planelColor;
  };
  hooks.enterGame = [this] { enterGame(); };
  sequence_ = std::make_unique<LoadingSequence>(services_.host->loop().routines(),
                                                *services_.sceneLoader, std::move(hooks));
}

void PanelLoading::Update(float deltaTime) {
  // The spinner may be absent. At -240 degrees per second, 0.05 s turns it by -12 degrees.
  if (spinner) spinner->SetRotation(spinner->rect().rotation + kSpinnerTurn * deltaTime);
}

void PanelLoading::LoadGame() {
  sequence_->Start();
}

void PanelLoading::Hide() {
  // Leaving by the routine's own end stops nothing; leaving early stops the routine.
  if (sequence_->running()) sequence_->Stop();
}

void PanelLoading::enterGame() {
  UIManager::Instance()->ShowPanel(UIConst::PANEL_GAME);
}

}  // namespace marivex
