// The application object: what one game keeps is its own, and nothing of it outlives it.

#include "app/my_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/headless/headless_audio_system.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/storage/key_value_store.h"
#include "run/autopilot.h"
#include "run/obstacle.h"
#include "run/player_controller.h"
#include "run/run_director.h"
#include "run/world.h"

namespace marivex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<MyGame> MakeGame(std::uint64_t seed) {
  std::optional<GameContent> content = LoadAuthoredContent("my_game_test");
  EXPECT_TRUE(content.has_value());
  content->store = MakeMemoryStore();
  return std::make_unique<MyGame>(std::move(*content), std::make_unique<HeadlessResourceLoader>(),
                                  seed);
}

struct Played {
  int32_t score = 0;
  int32_t rows = 0;
  int32_t money = 0;
};

// A minute of autopiloted play through the first game over and the restart.
Played Play(MyGame& game, std::uint64_t seed) {
  HeadlessAudioSystem audio;
  RunHost host(game.Services(audio, false));
  RunDirector director(host);
  std::optional<Autopilot> pilot;
  int pilotWorld = 0;
  Played played;
  director.RunFinished.Add([&](const RunFigures& figures) {
    played.score += figures.score;
    played.rows += figures.rows;
  });
  for (int frame = 0; frame < 3600; ++frame) {
    if (!pilot || pilotWorld != host.worldLoads()) {
      pilotWorld = host.worldLoads();
      pilot.emplace(host, Autopilot::Policy::Best, 0.2f, seed + pilotWorld);
    }
    if (director.phase() == RunDirector::Phase::Home) director.Tap();
    if (director.phase() == RunDirector::Phase::TutorialStop && director.tapLockSeconds() <= 0)
      director.Tap();
    if (director.phase() == RunDirector::Phase::GameOver) director.FinishRun();
    pilot->Steer();
    host.Frame(kFrame);
  }
  played.score += host.world().player().score;
  played.money = game.store().GetInt("Money", 0);
  return played;
}

TEST(MyGameTest, AGameMadeAfterAnotherPlaysExactlyAsTheFirstAndNothingOutlivesIt) {
  Played first, second;
  {
    std::unique_ptr<MyGame> game = MakeGame(21);
    EXPECT_EQ(MyGame::Instance(), game.get());
    EXPECT_EQ(RunState::Instance(), &game->runState());
    first = Play(*game, 21);
  }
  EXPECT_EQ(MyGame::Instance(), nullptr);
  EXPECT_EQ(RunState::Instance(), nullptr);
  {
    std::unique_ptr<MyGame> game = MakeGame(21);
    second = Play(*game, 21);
  }
  EXPECT_GT(first.rows, 0);
  EXPECT_EQ(first.score, second.score);
  EXPECT_EQ(first.rows, second.rows);
  EXPECT_EQ(first.money, second.money);
}

// The digit pictures belong to the game whose loader gave them, not to the first game of the
// process.
TEST(MyGameTest, EachGameShowsTheDigitsOfItsOwnLoader) {
  std::unique_ptr<MyGame> first = MakeGame(3);
  HeadlessAudioSystem audio;
  { RunHost host(first->Services(audio, false)); }
  const TexturePtr firstFive = first->loader().LoadTexture("Texture/Number/5");
  EXPECT_EQ(ObstacleNum::textures()[5], firstFive);
  first.reset();
  std::unique_ptr<MyGame> second = MakeGame(3);
  { RunHost host(second->Services(audio, false)); }
  const TexturePtr secondFive = second->loader().LoadTexture("Texture/Number/5");
  ASSERT_NE(firstFive, secondFive);
  EXPECT_EQ(ObstacleNum::textures()[5], secondFive);
}

// Two games side by side keep their own database, store and run state; the run code follows
// the one made last while it lives, and nothing once it goes.
TEST(MyGameTest, TwoGamesSideBySideKeepTheirOwnParts) {
  std::unique_ptr<MyGame> first = MakeGame(1);
  std::unique_ptr<MyGame> second = MakeGame(2);
  EXPECT_EQ(MyGame::Instance(), second.get());
  EXPECT_EQ(RunState::Instance(), &second->runState());
  EXPECT_NE(&first->GameDB(), &second->GameDB());
  Play(*second, 2);
  EXPECT_GT(second->store().GetInt("PlayeTimes", 0), 0);
  EXPECT_EQ(first->store().GetInt("PlayeTimes", 0), 0);
  EXPECT_EQ(first->runState().series, nullptr);  // the first game's series were never touched
  EXPECT_NE(second->runState().series, nullptr);
  second.reset();
  EXPECT_EQ(MyGame::Instance(), nullptr);
  EXPECT_EQ(RunState::Instance(), nullptr);
  EXPECT_EQ(&first->runState().gameDB, &first->GameDB());
}

}  // namespace
}  // namespace marivex
