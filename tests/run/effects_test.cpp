/*
 * Checks how particle effects are played, lent to obstacles and taken back across runs. FXManager
 * owns its effects through a persistent registry, while obstacles live in a run registry that can
 * be destroyed and rebuilt. Hits play an effect in place, markers and reward glows hang under an
 * obstacle until returned, and two pools grow when no free effect is left. Lent effects should
 * come home through ReleaseFromWorld before the run world goes; ResetFX stops everything and
 * applies the current materials. The second fixture adds a progress store to test those materials.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/gfx/material.h"
#include "platform/gfx/particle_effect.h"
#include "platform/headless/headless_resource_loader.h"
#include "platform/scene/node.h"
#include "platform/scene/node_registry.h"
#include "platform/storage/key_value_store.h"
#include "progress/game_db.h"
#include "progress/game_info_controller.h"
#include "run/effects.h"

namespace marivex {
namespace {

constexpr float kFrameSeconds = 0.02f;

// The persistent registry with the manager in it, and a run world of obstacles to lend effects
// to. The run world can be destroyed and rebuilt, as a reload of the run scene does.
class FXManagerTest : public ::testing::Test {
 protected:
  FXManagerTest() { NewRunWorld(); }

  void NewRunWorld() {
    // Replacing the registry destroys the previous world and its nodes, so the old obstacle
    // pointers are cleared before new ones are stored.
    run_ = std::make_unique<NodeRegistry>();
    obstacles_.clear();
    for (int i = 0; i < 4; ++i) {
      Node& obstacle = run_->Create("Obstacle" + std::to_string(i));
      // Each obstacle gets its own place: x runs -20, 0, 20, 40 and z runs 100, 140, 180, 220. A
      // position check can therefore tell which obstacle an effect went to.
      obstacle.SetPosition({20.0f * static_cast<float>(i - 1), 0.0f, 100.0f + 40.0f * i});
      obstacles_.push_back(&obstacle);
    }
  }

  Node& obstacle(int index) { return *obstacles_.at(static_cast<std::size_t>(index)); }

  // Steps the persistent registry alone. Effects hanging under run obstacles still advance,
  // because that registry owns their nodes whatever their parent is.
  void Advance(float seconds) {
    for (float done = 0; done < seconds; done += kFrameSeconds) {
      AdvanceParticleEffects(persistent_, kFrameSeconds);
    }
  }

  std::vector<ParticleEffect*> SingleEffects() const {
    return {fx_.dead,   fx_.brokenCube1, fx_.brokenCube2, fx_.speed1,
            fx_.speed2, fx_.change1,     fx_.change2};
  }
  std::vector<ParticleEffect*> Markers() const {
    return {fx_.speed1, fx_.speed2, fx_.change1, fx_.change2};
  }

  // Home means back under the manager's node, at its origin, with no live particles. A merely
  // stopped effect whose particles are still fading would fail the last check.
  void ExpectAtHome(const ParticleEffect& effect) {
    EXPECT_EQ(effect.node().parent(), &fx_.node()) << effect.node().name();
    EXPECT_EQ(effect.node().localPosition(), glm::vec3(0.0f)) << effect.node().name();
    EXPECT_FALSE(effect.isAlive()) << effect.node().name();
  }

  // Members are destroyed in reverse order, so the run world goes first, then the manager, and the
  // registry that holds its nodes last.
  NodeRegistry persistent_;
  FXManager fx_{persistent_, nullptr};
  std::unique_ptr<NodeRegistry> run_;
  std::vector<Node*> obstacles_;
};

TEST_F(FXManagerTest, BuildsItsSingleEffectsHiddenUnderItsOwnNode) {
  EXPECT_EQ(FXManager::Instance(), &fx_);
  EXPECT_EQ(persistent_.Find(FXManager::kNodeName), &fx_.node());
  std::set<ParticleEffect*> distinct;
  for (ParticleEffect* effect : SingleEffects()) {
    ASSERT_NE(effect, nullptr);
    distinct.insert(effect);
    EXPECT_EQ(effect->node().parent(), &fx_.node());
    EXPECT_FALSE(effect->node().activeSelf()) << effect->node().name();
    EXPECT_FALSE(effect->isPlaying());
  }
  // Seven different pointers show that no two fields share an effect; shared ones would cut each
  // other off when played together.
  EXPECT_EQ(distinct.size(), 7u);
  Node* fragments = fx_.dead->node().Find(FXManager::kDeadFragmentsName);
  ASSERT_NE(fragments, nullptr);
  EXPECT_NE(fragments->Get<ParticleEffect>(), nullptr);
  EXPECT_TRUE(fx_.brokenSphereList.empty());
  EXPECT_TRUE(fx_.rewardList.empty());
}

TEST_F(FXManagerTest, InstanceIsClearedWithTheManager) {
  {
    NodeRegistry other;
    // The newest manager takes over Instance even though fx_ is still alive. Destroying it leaves
    // null and does not bring fx_ back.
    FXManager second(other, nullptr);
    EXPECT_EQ(FXManager::Instance(), &second);
  }
  EXPECT_EQ(FXManager::Instance(), nullptr);
}

TEST_F(FXManagerTest, OneShotEffectsEndByThemselvesAndMarkersKeepGoing) {
  std::vector<ParticleEffect*> oneShots{fx_.dead, fx_.brokenCube1, fx_.brokenCube2,
                                        fx_.PlayBrokenSphereFX(obstacle(0))};
  // The pooled effect in this list was already started by PlayBrokenSphereFX, so this plays it a
  // second time.
  for (ParticleEffect* effect : oneShots) fx_.PlayFX(obstacle(0), *effect);
  for (ParticleEffect* marker : Markers()) fx_.PlayFX(obstacle(1), *marker, false);
  ParticleEffect* reward = fx_.PlayRawardFX(obstacle(2));

  // Short enough for the bursts still to show particles. The further 1.5 seconds let them run out,
  // while looping markers and the reward must still have some.
  Advance(0.1f);
  for (ParticleEffect* effect : oneShots) EXPECT_GT(effect->aliveCount(), 0);
  Advance(1.5f);
  for (ParticleEffect* effect : oneShots) {
    EXPECT_FALSE(effect->isAlive()) << effect->node().name();
  }
  for (ParticleEffect* effect : Markers()) EXPECT_GT(effect->aliveCount(), 0);
  EXPECT_GT(reward->aliveCount(), 0);
}

TEST_F(FXManagerTest, DeathAndSpecialHitsMoveTheirOneEffectToThePlaceOfTheHit) {
  for (ParticleEffect* effect : {fx_.dead, fx_.brokenCube1, fx_.brokenCube2}) {
    // Taken before the hits, so that an effect created per hit would show up as a larger count.
    const std::size_t nodes = persistent_.size();
    for (int hit = 0; hit < 3; ++hit) {
      fx_.PlayFX(obstacle(hit), *effect);
      EXPECT_TRUE(effect->isPlaying());
      EXPECT_EQ(effect->node().position(), obstacle(hit).position());
      EXPECT_EQ(effect->node().parent(), &fx_.node()) << "played in place, not hung under";
      // No time passes between the hits, so the count shows that a hit restarts an effect that is
      // still playing.
      EXPECT_EQ(effect->playCount(), hit + 1);
    }
    EXPECT_EQ(persistent_.size(), nodes) << "no effect is made per hit";
  }
}

TEST_F(FXManagerTest, DeathPlaysTheBallFragmentsWithIt) {
  fx_.PlayFX(obstacle(0), *fx_.dead);
  // The fragments are a separate effect on a node below the death effect. Nothing here plays them
  // directly, so they must start with their parent.
  const auto& fragments =
      *fx_.dead->node().Find(FXManager::kDeadFragmentsName)->Get<ParticleEffect>();
  EXPECT_TRUE(fragments.isPlaying());
  EXPECT_GT(fragments.aliveCount(), 0);
}

TEST_F(FXManagerTest, MarkerHangsUnderItsObstacleAndReplaysOnlyWhenAsked) {
  struct Case {
    bool playingBefore;
    bool replay;
    int expectedPlays;
  };
  // An idle marker starts whatever replay says. One that is already playing moves to the new
  // obstacle, but is restarted only with replay set, so {true, false} expects 0 additional plays.
  const Case cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 0}, {true, true, 1}};
  for (const Case& c : cases) {
    // A new manager per case gives an idle marker with no plays carried over from the case before.
    FXManager fresh(persistent_, nullptr);
    ParticleEffect& marker = *fresh.speed1;
    if (c.playingBefore) fresh.PlayFX(obstacle(0), marker, true);
    // Taken after the optional first play, so the difference below counts only the move to
    // obstacle 1.
    const int before = marker.playCount();
    fresh.PlayFX(obstacle(1), marker, c.replay);
    EXPECT_EQ(marker.node().parent(), &obstacle(1));
    EXPECT_EQ(marker.node().position(), obstacle(1).position());
    EXPECT_TRUE(marker.isPlaying());
    EXPECT_EQ(marker.playCount() - before, c.expectedPlays)
        << "playing " << c.playingBefore << ", replay " << c.replay;
  }
}

TEST_F(FXManagerTest, StopFXTakesAnEffectBackStopped) {
  // Under a parent scaled by 15, a world scale of 1 needs a local scale of 1/15. StopFX must set
  // the local scale back to 1, or the effect would be tiny the next time it is used.
  obstacle(1).SetLocalScale(glm::vec3(15.0f));
  fx_.PlayFX(obstacle(1), *fx_.change1, false);
  EXPECT_EQ(fx_.change1->node().lossyScale(), glm::vec3(1.0f)) << "keeps its own size";
  fx_.StopFX(*fx_.change1);
  ExpectAtHome(*fx_.change1);
  EXPECT_EQ(fx_.change1->node().localScale(), glm::vec3(1.0f));
}

TEST_F(FXManagerTest, EffectTakenBackFromAHiddenObstacleDoesNotStartByItself) {
  ParticleEffect* reward = fx_.PlayRawardFX(obstacle(0));
  // Hiding the obstacle hides the effect below it too. Moving the effect out from under the hidden
  // parent must not set it playing again.
  obstacle(0).SetActive(false);  // the obstacle was hit
  fx_.StopFX(*reward);
  ExpectAtHome(*reward);
  Advance(0.1f);
  EXPECT_FALSE(reward->isAlive());
}

TEST_F(FXManagerTest, QuickBrokenObstaclesUseTwoEffectsAndALaterOneReusesTheFirst) {
  ParticleEffect* first = fx_.PlayBrokenSphereFX(obstacle(0));
  // No time has passed, so the first effect is still busy and the pool has to supply another.
  ParticleEffect* second = fx_.PlayBrokenSphereFX(obstacle(1));
  EXPECT_NE(first, second);
  EXPECT_EQ(first->node().position(), obstacle(0).position());
  EXPECT_EQ(second->node().position(), obstacle(1).position());
  EXPECT_TRUE(first->isPlaying());
  EXPECT_TRUE(second->isPlaying());

  // One second is enough for both bursts to finish. The search starts at the front of the pool, so
  // the first effect is the one reused.
  Advance(1.0f);
  ParticleEffect* third = fx_.PlayBrokenSphereFX(obstacle(2));
  EXPECT_EQ(third, first);
  EXPECT_TRUE(third->isPlaying());
  EXPECT_EQ(third->node().position(), obstacle(2).position());
  EXPECT_EQ(third->node().parent(), &fx_.node());
  EXPECT_EQ(fx_.brokenSphereList.size(), 2u);
}

TEST_F(FXManagerTest, BrokenObstaclePoolGrowsOnlyToTheMostBusyAtOnce) {
  struct Case {
    int burst;   // obstacles broken in the same frame
    int bursts;  // how many times, with time to finish in between
    std::size_t pool;
  };
  // The pool size follows the largest burst, not the total. Three at once, four times over, makes
  // twelve plays but just three effects.
  const Case cases[] = {{1, 10, 1}, {3, 4, 3}, {5, 2, 5}};
  for (const Case& c : cases) {
    FXManager fresh(persistent_, nullptr);
    for (int round = 0; round < c.bursts; ++round) {
      // There are four obstacles, so the fifth break of a burst happens at obstacle 0 again. The
      // effects must still be separate, since all five are busy.
      for (int i = 0; i < c.burst; ++i) fresh.PlayBrokenSphereFX(obstacle(i % 4));
      Advance(1.0f);
    }
    EXPECT_EQ(fresh.brokenSphereList.size(), c.pool) << c.burst << " at once";
  }
}

TEST_F(FXManagerTest, RewardEffectsStayTakenUntilGivenBack) {
  ParticleEffect* first = fx_.PlayRawardFX(obstacle(0));
  ParticleEffect* second = fx_.PlayRawardFX(obstacle(1));
  EXPECT_NE(first, second);
  EXPECT_EQ(first->node().parent(), &obstacle(0));
  EXPECT_EQ(first->node().position(), obstacle(0).position());
  EXPECT_TRUE(first->isPlaying());

  Advance(2.0f);  // a glow that has run for a while is still taken
  // StopFX is what frees a reward effect. Elapsed time does not, unlike with the broken-obstacle
  // pool, where finishing is enough.
  fx_.StopFX(*first);
  ParticleEffect* third = fx_.PlayRawardFX(obstacle(2));
  EXPECT_EQ(third, first);
  EXPECT_EQ(third->node().parent(), &obstacle(2));
  EXPECT_TRUE(third->isPlaying());
  EXPECT_EQ(fx_.rewardList.size(), 2u);
}

TEST_F(FXManagerTest, PooledEffectsBelongToThePersistentRegistry) {
  ParticleEffect* reward = fx_.PlayRawardFX(obstacle(0));
  ParticleEffect* broken = fx_.PlayBrokenSphereFX(obstacle(1));
  // Ownership stays with the persistent registry even though the reward's parent belongs to the
  // run world, which is why the effect can outlive that world.
  EXPECT_TRUE(persistent_.Owns(reward->node()));
  EXPECT_TRUE(persistent_.Owns(broken->node()));
  EXPECT_FALSE(run_->Owns(reward->node()));
}

TEST_F(FXManagerTest, EffectsLentToTheRunWorldComeBackBeforeItIsDestroyed) {
  // One marker per obstacle, with rewards on the first two, so obstacles 0 and 1 each carry two
  // effects.
  for (int i = 0; i < 4; ++i)
    fx_.PlayFX(obstacle(i), *Markers()[static_cast<std::size_t>(i)], false);
  std::vector<ParticleEffect*> rewards{fx_.PlayRawardFX(obstacle(0)),
                                       fx_.PlayRawardFX(obstacle(1))};
  // A hidden obstacle must give back its effects as well; a release that visited active nodes only
  // would miss these.
  obstacle(1).SetActive(false);
  ParticleEffect* broken = fx_.PlayBrokenSphereFX(obstacle(2));
  // Counted after the last effect is made, so an equal count later shows that destroying the run
  // world took no persistent node with it.
  const std::size_t persistentNodes = persistent_.size();

  fx_.ReleaseFromWorld();
  for (ParticleEffect* effect : Markers()) ExpectAtHome(*effect);
  for (ParticleEffect* effect : rewards) ExpectAtHome(*effect);
  EXPECT_TRUE(broken->isPlaying()) << "an effect that was never lent plays on";

  run_.reset();
  Advance(0.1f);
  EXPECT_EQ(persistent_.size(), persistentNodes);
  for (ParticleEffect* effect : fx_.rewardList) {
    EXPECT_EQ(effect->node().parent(), &fx_.node());
    EXPECT_FALSE(effect->isAlive());
  }
  NewRunWorld();
  // Both rewards are free by now, and the first in the pool is handed out first.
  EXPECT_EQ(fx_.PlayRawardFX(obstacle(3)), rewards[0]) << "free again in the next run";
}

TEST_F(FXManagerTest, ResetTakesBackWhatAGoneWorldLeftAtTheTopLevel) {
  ParticleEffect* reward = fx_.PlayRawardFX(obstacle(0));
  fx_.PlayFX(obstacle(1), *fx_.speed1, false);
  run_.reset();  // without ReleaseFromWorld: the effects survive, detached
  // Losing the parent leaves the effect at the top level, so ResetFX has to find it through the
  // manager's own list and not by looking under obstacles.
  EXPECT_EQ(reward->node().parent(), nullptr);

  fx_.ResetFX();
  ExpectAtHome(*reward);
  ExpectAtHome(*fx_.speed1);
  NewRunWorld();
  EXPECT_EQ(fx_.PlayRawardFX(obstacle(2)), reward);
}

TEST_F(FXManagerTest, ResetStopsAndTakesBackEveryEffect) {
  for (ParticleEffect* marker : Markers()) fx_.PlayFX(obstacle(0), *marker, true);
  ParticleEffect* reward = fx_.PlayRawardFX(obstacle(1));
  // This one was never lent, yet ResetFX stops it too. ReleaseFromWorld would let it play on.
  ParticleEffect* broken = fx_.PlayBrokenSphereFX(obstacle(2));
  Advance(0.1f);

  fx_.ResetFX();
  for (ParticleEffect* effect : Markers()) ExpectAtHome(*effect);
  ExpectAtHome(*reward);
  ExpectAtHome(*broken);
}

TEST_F(FXManagerTest, WithoutAProgressStoreEffectsKeepTheirOwnMaterials) {
  ParticleEffect* broken = fx_.PlayBrokenSphereFX(obstacle(0));
  // Keeps the material from before the reset. With a null progress store there is no look to
  // apply, so the same object must remain.
  const MaterialPtr own = broken->material();
  ASSERT_NE(own, nullptr);
  fx_.ResetFX();
  EXPECT_EQ(broken->material(), own);
  EXPECT_NE(fx_.dead->node().Find(FXManager::kDeadFragmentsName)->Get<ParticleEffect>()->material(),
            nullptr);
}

// The looks come from the progress store; a shop purchase changes them before the next run.
// The store starts from an empty catalogue, so the looks are set by hand.
class FXManagerLooksTest : public ::testing::Test {
 protected:
  FXManagerLooksTest() : progress_(*store_, db_, loader_) {}
  // The stored sink is moved back in the destructor body, which runs before the members are
  // destroyed, so it is still valid here.
  ~FXManagerLooksTest() override { log::SetSink(std::move(previousSink_)); }

  void UseLooks(const char* obstacleName, const char* playerName) {
    progress_.obstacleMaterial = std::make_shared<Material>("Standard", obstacleName);
    progress_.playerMaterial = std::make_shared<Material>("Standard", playerName);
  }
  const MaterialPtr& FragmentsMaterial() const {
    return fx_.dead->node().Find(FXManager::kDeadFragmentsName)->Get<ParticleEffect>()->material();
  }

  // Declared first so that logging is silenced before progress_ is built from the empty catalogue.
  // The order below matters too: progress_ takes the store, database and loader, and fx_ takes
  // progress_.
  log::Sink previousSink_ = log::SetSink([](log::Level, std::string_view) {});
  std::unique_ptr<KeyValueStore> store_ = MakeMemoryStore();
  GameDB db_;
  HeadlessResourceLoader loader_;
  GameInfoController progress_;
  NodeRegistry persistent_;
  NodeRegistry run_;
  Node& obstacle_ = run_.Create("Obstacle");
  FXManager fx_{persistent_, &progress_};
};

TEST_F(FXManagerLooksTest, BrokenObstaclesWearTheObstacleMaterialOfTheCurrentRoad) {
  UseLooks("ObstacleA", "BallA");
  // The fixture builds fx_ before these materials exist, so the reset comes after UseLooks. The
  // comparison below is between pointers: the effect shares the store's material and does not copy
  // it.
  fx_.ResetFX();
  EXPECT_EQ(fx_.PlayBrokenSphereFX(obstacle_)->material(), progress_.obstacleMaterial);
  EXPECT_EQ(FragmentsMaterial(), progress_.playerMaterial);
}

TEST_F(FXManagerLooksTest, AfterTheShopChangesTheLookTheNextRunWearsIt) {
  UseLooks("ObstacleA", "BallA");
  fx_.ResetFX();
  // Two plays with no time between them put two effects in the pool, both made while the first
  // look was current.
  std::vector<ParticleEffect*> earlier{fx_.PlayBrokenSphereFX(obstacle_),
                                       fx_.PlayBrokenSphereFX(obstacle_)};

  UseLooks("ObstacleB", "BallB");
  fx_.ResetFX();  // the next run starts
  for (ParticleEffect* effect : earlier) {
    EXPECT_EQ(effect->material()->name(), "ObstacleB");
  }
  // The reset freed both earlier effects, so three plays reuse them and add one. Reused and new
  // effects alike must wear the second look.
  std::vector<ParticleEffect*> later{fx_.PlayBrokenSphereFX(obstacle_),
                                     fx_.PlayBrokenSphereFX(obstacle_),
                                     fx_.PlayBrokenSphereFX(obstacle_)};
  EXPECT_EQ(fx_.brokenSphereList.size(), 3u);
  for (ParticleEffect* effect : later) EXPECT_EQ(effect->material()->name(), "ObstacleB");
  EXPECT_EQ(FragmentsMaterial()->name(), "BallB");
}

}  // namespace
}  // namespace marivex
