/*
 * Drives tweens and sequences frame by frame against real canvas objects and checks the values
 * they leave on alpha, scale, position, rotation and fill. Each test builds a sequence, hands it
 * to the manager, runs some game time and looks at the state in between and at the end. Kills,
 * loops, callbacks and a target that is destroyed in mid-flight are covered the same way.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/widgets.h"

namespace marivex::ui {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Tweens : public testing::Test {
 protected:
  void SetUp() override {
    label_ = &canvas_.root().CreateChild("Label");
    text_ = &label_->Add<Text>();
    canvas_.Layout();
  }
  // Runs frames of game time: the canvas places, the tweens move.
  void Run(float seconds) {
    // The sum of float frames drifts a little, and the slack of 1e-4 keeps that drift from adding
    // a frame: 0.15 s is meant to be nine frames, not ten.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
      tweens_.Advance(kFrame);
      canvas_.Layout();
    }
  }
  // A notification's look: in with a fade and a grow, a wait, out with a fade and a rise.
  Sequence Notification(int* ended) {
    text_->SetAlpha(0.0f);
    label_->SetLocalScale({0.3f, 0.3f});
    Sequence sequence;
    // Join starts together with the step appended before it, and the next Append waits for the
    // longer of the two. The length is therefore 0.3 + 1.0 + 0.5 = 1.8 s: the fade out ends at 1.6
    // s, the rise and the callback at 1.8 s.
    sequence.Append(Fade(*text_, 1.0f, 0.3f))
        .Join(ScaleTo(*label_, glm::vec2(1.0f), 0.3f))
        .AppendInterval(1.0f)
        .Append(Fade(*text_, 0.0f, 0.3f))
        .Join(MoveLocalY(*label_, 50.0f, 0.5f))
        .AppendCallback([ended] { ++*ended; });
    return sequence;
  }

  UiCanvas canvas_;
  UiObject* label_ = nullptr;
  Text* text_ = nullptr;
  TweenManager tweens_;
};

TEST_F(Tweens, ASequencePlaysItsStepsInTurnAndEndsWhenItsLastStepDoes) {
  int ended = 0;
  const Sequence sequence = Notification(&ended);
  EXPECT_FLOAT_EQ(sequence.duration(), 1.8f);
  const TweenHandle handle = tweens_.Play(sequence);
  Run(0.15f);
  EXPECT_GT(text_->alpha(), 0.3f);
  EXPECT_LT(text_->alpha(), 1.0f);
  Run(0.2f);
  EXPECT_FLOAT_EQ(text_->alpha(), 1.0f);
  EXPECT_EQ(label_->rect().localScale, glm::vec2(1.0f));
  Run(1.0f);  // 1.35 s: fading out and rising
  EXPECT_LT(text_->alpha(), 1.0f);
  EXPECT_GT(label_->localPosition().y, 0.0f);
  Run(0.4f);  // 1.75 s: faded, still rising
  EXPECT_FLOAT_EQ(text_->alpha(), 0.0f);
  EXPECT_LT(label_->localPosition().y, 50.0f);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(tweens_.IsActive(handle));
  Run(0.1f);
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(label_->localPosition().y, 50.0f, 1e-3f);
  EXPECT_FALSE(tweens_.IsActive(handle));
  // Once done it leaves the text alone.
  text_->SetAlpha(0.7f);
  Run(0.1f);
  EXPECT_FLOAT_EQ(text_->alpha(), 0.7f);
}

TEST_F(Tweens, AKillStopsWhereItIsUnlessToldToComplete) {
  int ended = 0;
  TweenHandle handle = tweens_.Play(Notification(&ended));
  Run(0.15f);
  const float alpha = text_->alpha();
  tweens_.Kill(handle);
  Run(2.0f);
  EXPECT_FLOAT_EQ(text_->alpha(), alpha);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(tweens_.IsActive(handle));
  tweens_.Kill(handle, true);  // a handle that ended is harmless
  EXPECT_EQ(ended, 0);

  // The first run was killed before its rise began, so the label is still at height 0 here; alpha
  // and scale are set back by Notification.
  handle = tweens_.Play(Notification(&ended));
  Run(0.15f);
  // Completing jumps over the steps not yet played: their end values are applied and the callback
  // runs once.
  tweens_.Kill(handle, true);
  EXPECT_FLOAT_EQ(text_->alpha(), 0.0f);
  EXPECT_NEAR(label_->localPosition().y, 50.0f, 1e-3f);
  EXPECT_EQ(ended, 1);
}

TEST_F(Tweens, YoyoLoopsBreatheBackAndForthUntilKilled) {
  Sequence breathe;
  // One pass takes 1.2 s and every second one runs backwards, so linear easing gives 1.03 at 0.6
  // s, 1.06 at 1.2 s, 1.03 at 1.8 s and 1.0 at 2.4 s. A loop count of -1 never ends by itself.
  breathe.Append(ScaleTo(*label_, glm::vec2(1.06f), 1.2f).SetEase(Ease::Linear))
      .SetLoops(-1, LoopType::Yoyo);
  const TweenHandle handle = tweens_.Play(breathe);
  Run(0.6f);
  EXPECT_NEAR(label_->rect().localScale.x, 1.03f, 1e-3f);
  Run(0.6f);
  EXPECT_NEAR(label_->rect().localScale.x, 1.06f, 1e-3f);
  Run(0.6f);
  EXPECT_NEAR(label_->rect().localScale.x, 1.03f, 1e-3f);
  Run(0.6f);
  EXPECT_NEAR(label_->rect().localScale.x, 1.0f, 1e-3f);
  Run(12.0f);
  EXPECT_TRUE(tweens_.IsActive(handle));
  tweens_.KillTarget(*label_);
  EXPECT_EQ(tweens_.activeCount(), 0);
}

TEST_F(Tweens, RestartLoopsReplayFromTheFirstStartAndCountTheirPlays) {
  int plays = 0;
  Sequence turn;
  turn.Append(RotateTo(*label_, 90.0f, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++plays; })
      .SetLoops(3);
  tweens_.Play(turn);
  Run(0.75f);
  // 0.75 s is halfway through the second play. The value is 45 because each play starts again from
  // 0 rather than from the 90 just reached.
  EXPECT_NEAR(label_->rect().rotation, 45.0f, 1e-2f);
  Run(0.85f);
  EXPECT_EQ(plays, 3);
  EXPECT_FLOAT_EQ(label_->rect().rotation, 90.0f);
  EXPECT_EQ(tweens_.activeCount(), 0);
}

TEST_F(Tweens, ATweenOfADeletedObjectChangesNothingAndStillEnds) {
  UiObject& doomed = canvas_.root().CreateChild("Doomed");
  int ended = 0;
  Sequence sequence;
  sequence.Append(MoveTo(doomed, {100, 0}, 0.5f)).OnComplete([&] { ++ended; });
  tweens_.Play(sequence);
  Run(0.1f);
  doomed.Destroy();
  canvas_.Update(kFrame, PointerInput{});
  // The tween had run 0.1 of its 0.5 s, so this passes its end; completion is still due although
  // the target is gone.
  Run(0.5f);
  EXPECT_EQ(ended, 1);
}

TEST_F(Tweens, ValuesAndFillsFollowTheirEase) {
  Image& ring = canvas_.root().CreateChild("Ring").Add<Image>();
  ring.type = Image::Type::Filled;
  float seen = -1;
  // From sets the start value, so the ring runs from 1 down to 0 and stands at 0.75 after a
  // quarter of the second. The value tween sets no ease and must come out linear: 25 of 100.
  tweens_.Play(FillTo(ring, 0.0f, 1.0f).From(1.0f).SetEase(Ease::Linear));
  tweens_.Play(ValueTo(0.0f, 100.0f, 1.0f, [&](float v) { seen = v; }));
  Run(0.25f);
  EXPECT_NEAR(ring.fillAmount, 0.75f, 1e-3f);
  EXPECT_NEAR(seen, 25.0f, 1e-2f);
  EXPECT_NEAR(ApplyEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
  EXPECT_NEAR(ApplyEase(Ease::InQuad, 0.5f), 0.25f, 1e-6f);
}

}  // namespace
}  // namespace marivex::ui
