/*
 * Runs one coroutine per showing, which tracks progress and reapplies the backdrop until the scene
 * is loaded, then enters the game.
 */
#include "ui/loading_sequence.h"

#include "ui/scene_loader.h"

namespace marivex {

LoadingSequence::~LoadingSequence() {
  Stop();
}

void LoadingSequence::Start() {
  Stop();
  running_ = true;
  routines_.Start(DoLoadGame(), this);
}

void LoadingSequence::Stop() {
  // Stopping by owner leaves no routine that could resume on a destroyed object.
  routines_.StopOwner(this);
  running_ = false;
}

void LoadingSequence::ApplyBackdrop() const {
  if (hooks_.applyBackdrop) hooks_.applyBackdrop();
}

Routine LoadingSequence::DoLoadGame() {
  m_loadingProgress = 0;
  ApplyBackdrop();
  co_await EndOfFrame{};
  loader_.LoadSceneAsync(kSceneName);
  while (!loader_.LoadDone()) {
    // Cut to whole percent: 0.567 gives 56.
    m_loadingProgress = static_cast<int32_t>(loader_.LoadProgress() * 100.0f);
    ApplyBackdrop();
    co_await EndOfFrame{};
  }
  co_await EndOfFrame{};
  m_loadingProgress = 100;
  ApplyBackdrop();
  co_await WaitSeconds{ENDING_TIME};
  running_ = false;
  if (hooks_.enterGame) hooks_.enterGame();
}

}  // namespace marivex
