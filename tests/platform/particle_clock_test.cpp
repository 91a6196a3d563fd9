/*
 * Compares two ways of advancing a particle effect, the full simulation and the clock alone, and
 * checks that a ParticleEffectSet picks up effects created after its first use.
 */
#include <gtest/gtest.h>

#include "platform/gfx/particle_effect.h"
#include "platform/scene/node_registry.h"

namespace marivex {
namespace {

struct ClockCase {
  const char* name;
  ParticleSettings settings;
};

ParticleSettings Looping() {
  ParticleSettings settings;
  settings.loop = true;
  // The 120 frames below last 2 s, so this effect passes its end and starts over several times.
  settings.duration = 0.5f;
  settings.emissionRate = 30.0f;
  return settings;
}

class ParticleClockTest : public testing::TestWithParam<ClockCase> {};

// A host that draws nothing runs only the effects' clocks; the game sees the same playing state
// frame by frame as with the particles simulated.
TEST_P(ParticleClockTest, PlaysAndStopsAsTheFullSimulationDoes) {
  NodeRegistry registry;
  ParticleEffect& full = registry.Create("full").Add<ParticleEffect>(GetParam().settings);
  ParticleEffect& clock = registry.Create("clock").Add<ParticleEffect>(GetParam().settings);
  full.Play();
  clock.Play();
  int framesPlaying = 0;
  for (int frame = 0; frame < 120; ++frame) {
    SCOPED_TRACE(frame);
    full.Advance(1.0f / 60);
    clock.AdvanceClock(1.0f / 60);
    // Checked after each step, so a stop that comes one frame early or late fails at that frame.
    ASSERT_EQ(full.isPlaying(), clock.isPlaying());
    ASSERT_FLOAT_EQ(full.time(), clock.time());
    EXPECT_EQ(clock.aliveCount(), 0);
    framesPlaying += clock.isPlaying() ? 1 : 0;
  }
  // Two effects that never started would agree as well; this rules that out.
  EXPECT_GT(framesPlaying, 0);
  EXPECT_EQ(full.playCount(), clock.playCount());
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleClockTest,
                         testing::Values(ClockCase{"Burst", ParticleSettings{}},
                                         ClockCase{"Loop", Looping()}),
                         [](const testing::TestParamInfo<ClockCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // free of spaces.
                           return info.param.name;
                         });

TEST(ParticleEffectSetTest, GathersEffectsMadeAfterTheFirstAdvance) {
  NodeRegistry registry;
  ParticleEffectSet set;
  // Advancing while the registry has no effects matters: a set that kept its first list would
  // never reach the late one. The 20 steps then cover 2 s, enough for the default effect to end.
  set.Advance(registry, 0.1f);
  ParticleEffect& late = registry.Create("late").Add<ParticleEffect>();
  late.Play();
  ASSERT_TRUE(late.isPlaying());
  for (int i = 0; i < 20; ++i) set.Advance(registry, 0.1f);
  EXPECT_FALSE(late.isPlaying()) << "an effect made later is advanced too";
}

}  // namespace
}  // namespace marivex
