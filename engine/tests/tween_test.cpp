/*
 * Runs tweens frame by frame and checks the values, callback counts and lifetimes that come out.
 * One driver step stands for 0.1 s, so most expected numbers follow from the steps taken: three
 * steps of a linear 1 s tween from 0 to 10 give 3. Most tests make a tween with FloatTo, set its
 * options by chained calls before the first step, then step and compare. Tweens sit in one shared
 * list behind Tweens, so counts such as TotalPlaying cover everything a test has left running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/curve.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

using varel::testing::EngineTest;

// One sample of an ease: the eased progress expected at time fraction t. Both use a scale of 0 to
// 1, but back and elastic eases may leave it on the way.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(TweenEase, ValuesAtPoints) {
  // The numbers follow from the ease formulas. InOutQuart at 0.75 is 1 - 8 * 0.25^4 = 0.96875, and
  // InBack at 0.5 is negative because it first pulls back.
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},      {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::InOutQuart, 0.75f, 0.96875f},  {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InOutBack, 0.5f, 0.5f},      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},  {Ease::InCirc, 0.5f, 0.1339746f},   {Ease::OutCirc, 0.5f, 0.8660254f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-5f) << "ease " << int(c.ease) << " at " << c.t;

  // Every ease lands exactly on both ends and clamps outside them.
  for (int e = 0; e <= int(Ease::OutCirc); ++e) {
    // Compared exactly, since the tests below expect a finished tween to hold its end value with
    // no rounding left over. The loop walks the enum by number, so an ease declared after OutCirc
    // is not covered until the bound moves.
    EXPECT_EQ(ApplyEase(Ease(e), 0.0f), 0.0f) << e;
    EXPECT_EQ(ApplyEase(Ease(e), 1.0f), 1.0f) << e;
    EXPECT_EQ(ApplyEase(Ease(e), -2.0f), 0.0f) << e;
    EXPECT_EQ(ApplyEase(Ease(e), 3.0f), 1.0f) << e;
  }
}

class TweenTest : public EngineTest {
 protected:
  float value = 0;
  // Tweens the fixture's value through a getter and a setter. The start is not passed in: the
  // tween reads it through the getter when it first starts, so a test can still set value after
  // this call and before the first step.
  TweenRef FloatTo(float end, float duration) {
    return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(TweenTest, FloatTweenEndsExactlyOnTimeAndCompletesOnce) {
  int starts = 0, updates = 0, completes = 0, kills = 0;
  TweenRef t = FloatTo(10, 1.0f);
  t->OnStart([&] { ++starts; }).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  EXPECT_TRUE(t->IsPlaying());
  // A tween counts as playing from its creation, before any frame has run.
  EXPECT_EQ(Tweens::TotalPlaying(), 1);

  driver.Step(5);  // default ease OutQuad: 0.75 of the way at half time
  EXPECT_NEAR(value, 7.5f, 1e-4f);
  EXPECT_NEAR(t->Elapsed(), 0.5f, 1e-5f);
  // At 0.9 s OutQuad gives 1 - 0.1^2 = 0.99, so the value is 9.9 and the tween must not have
  // completed yet.
  driver.Step(4);
  EXPECT_LT(value, 10.0f);
  EXPECT_EQ(completes, 0);
  driver.Step(1);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);  // auto-kill
  EXPECT_FALSE(t->IsActive());
  driver.Step(5);
  EXPECT_EQ(starts, 1);
  // One update for each of the ten frames, the completing one included, and none for the five
  // frames after it.
  EXPECT_EQ(updates, 10);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tweens::TotalPlaying(), 0);
  // A dead handle stays safe to use and does nothing.
  t->Restart();
  t->Complete();
  t->SetEase(Ease::Linear).SetLoops(3).Play();
  driver.Step(3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(value, 10.0f);
}

// Makes a single tween from its first frame hook; the check on made stops later frames from making
// more. The value pointer must be set before that frame, because the getter reads through it.
class TweenOnFrame : public Component {
 public:
  float* value = nullptr;
  TweenRef made;
  void OnFrame() override {
    if (made) return;
    made = Tweens::To([this] { return *value; }, [this](float v) { *value = v; }, 1.0f, 1.0f);
    made->SetEase(Ease::Linear);
  }
};

// A tween first advances in the next tween phase that begins after its creation. Frame hooks run
// before that phase, so their tweens get the current frame's 0.1 s. Tween callbacks run inside it,
// so a tween made there has to wait.
TEST_F(TweenTest, TweenStartsInTheNextTweensPhase) {
  // Made in a frame hook: advances in the same frame.
  auto* maker = GameObject::Create("maker")->AddComponent<TweenOnFrame>();
  float early = 0;
  maker->value = &early;
  driver.Step(1);
  ASSERT_TRUE(maker->made);
  EXPECT_NEAR(early, 0.1f, 1e-5f);

  // Made in a tween's callback: waits for the next frame.
  TweenRef second;
  // The delay of 0.15 s lies between the frames at 0.1 s and 0.2 s, so rounding of the summed
  // frame times cannot move the call to another frame.
  Tweens::DelayedCall(0.15f, [&] { second = FloatTo(1, 1.0f); second->SetEase(Ease::Linear); });
  driver.Step(2);  // the call runs in frame 2's tween phase
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Elapsed(), 0.0f);
  EXPECT_EQ(value, 0.0f);
  driver.Step(1);
  EXPECT_NEAR(value, 0.1f, 1e-5f);
}

TEST_F(TweenTest, ScaledTweenFreezesAtTimeScaleZeroUnscaledGoesOn) {
  float scaled = 0, unscaled = 0;
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)->SetEase(Ease::Linear);
  Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      ->SetEase(Ease::Linear)
      .SetUpdate(true);
  driver.Step(2);
  // SetUpdate(true) put the second tween on unscaled time. Both stand at 0.2 now; the three frames
  // at scale 0 add 0.3 to the unscaled one and nothing to the other.
  Time::timeScale(0);
  driver.Step(3);
  EXPECT_NEAR(scaled, 0.2f, 1e-5f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
  Time::timeScale(1);
  driver.Step(1);
  EXPECT_NEAR(scaled, 0.3f, 1e-5f);
}

TEST_F(TweenTest, KillKillCompleteAndComplete) {
  enum class Action { Kill, KillCompleting, Complete, CompleteKeptAlive };
  struct Case {
    Action action;
    float value;
    int completes, kills;
    bool active;
  };
  // Each row gives the value, the OnComplete count, the OnKill count and whether the handle is
  // still active. The action comes at 0.3 s, where the linear value is 3: a plain Kill leaves it
  // there, the others jump to 10. Completing also kills unless auto-kill is off.
  const Case cases[] = {
      {Action::Kill, 3, 0, 1, false},
      {Action::KillCompleting, 10, 1, 1, false},
      {Action::Complete, 10, 1, 1, false},
      {Action::CompleteKeptAlive, 10, 1, 0, true},
  };
  for (const auto& c : cases) {
    value = 0;
    int completes = 0, kills = 0;
    TweenRef t = FloatTo(10, 1.0f);
    t->SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    driver.Step(3);
    switch (c.action) {
      case Action::Kill: t->Kill(); break;
      case Action::KillCompleting: t->Kill(true); break;
      case Action::Complete: t->Complete(); break;
      case Action::CompleteKeptAlive: t->SetAutoKill(false).Complete(); break;
    }
    // A tween that was still running would move from 3 to 6 in these frames, so they show that
    // each action really stopped it.
    driver.Step(3);
    EXPECT_NEAR(value, c.value, 1e-4f) << int(c.action);
    EXPECT_EQ(completes, c.completes) << int(c.action);
    EXPECT_EQ(kills, c.kills) << int(c.action);
    EXPECT_EQ(t->IsActive(), c.active) << int(c.action);
    EXPECT_FALSE(t->IsPlaying());
  }
}

TEST_F(TweenTest, CompletedTweenKeptAliveRestarts) {
  int completes = 0;
  TweenRef t = FloatTo(4, 0.5f);
  // Without auto-kill a completed tween stays active and can be restarted; with it the handle
  // would be dead and Restart would do nothing.
  t->SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
  driver.Step(6);
  EXPECT_EQ(value, 4.0f);
  EXPECT_TRUE(t->IsComplete());
  // Writes the start value at once, without waiting for the next frame.
  t->Restart();
  EXPECT_EQ(value, 0.0f);  // back to the start value read when it first started
  driver.Step(2);
  EXPECT_NEAR(value, 1.6f, 1e-4f);
  t->Pause();
  driver.Step(3);
  EXPECT_NEAR(value, 1.6f, 1e-4f);
  // Goto takes seconds, not a fraction: 0.25 s of 0.5 s is half way, so 2. It moves a paused tween
  // and leaves it paused.
  t->Goto(0.25f);
  EXPECT_NEAR(value, 2.0f, 1e-4f);
  EXPECT_FALSE(t->IsPlaying());
  t->Play();
  driver.Step(3);
  EXPECT_EQ(value, 4.0f);
  // One completion for the first run and one for the run after Restart.
  EXPECT_EQ(completes, 2);
  EXPECT_TRUE(t->IsActive());
}

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    float at[4];  // after 0.5, 1.0, 1.5 and 2.0 s
  };
  // At 1.0 s Restart has already wrapped into its second loop and shows 0, while at 2.0 s no loop
  // follows and it rests on 1. Incremental starts each loop where the last one ended, so 1.5 s
  // gives one whole loop plus a half.
  const Case cases[] = {
      {LoopType::Restart, {0.5f, 0.0f, 0.5f, 1.0f}},
      {LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f}},
      {LoopType::Incremental, {0.5f, 1.0f, 1.5f, 2.0f}},
  };
  for (const auto& c : cases) {
    value = 0;
    int steps = 0, completes = 0;
    TweenRef t = FloatTo(1, 1.0f);
    t->SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    for (int i = 0; i < 4; ++i) {
      driver.Step(5);
      EXPECT_NEAR(value, c.at[i], 1e-4f) << int(c.type) << " step " << i;
    }
    // OnStepComplete fires at the end of each loop, the last one included, and OnComplete once
    // after them all.
    EXPECT_EQ(steps, 2) << int(c.type);
    EXPECT_EQ(completes, 1) << int(c.type);
    EXPECT_EQ(t->CompletedLoops(), 2);
  }
}

TEST_F(TweenTest, InfiniteYoyoEndsWithItsLoopOnComplete) {
  TweenRef t = FloatTo(1, 0.4f);
  t->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  EXPECT_TRUE(std::isinf(t->Duration()));
  driver.Step(6);  // 0.6 s: in the backward second loop
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  // There is no last loop to jump to, so Complete finishes the loop in progress. That one runs
  // backward from 1, so it ends on 0.
  t->Complete();
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, DelayRelativeFromAndCurve) {
  // Delay, then a relative end.
  value = 5;
  TweenRef a = FloatTo(2, 0.4f);
  // SetRelative turns the 2 into a distance, so the tween goes from 5 to 7. The delay comes on top
  // of the duration: two frames of waiting, then four of movement.
  a->SetEase(Ease::Linear).SetDelay(0.2f).SetRelative();
  driver.Step(2);
  EXPECT_EQ(value, 5.0f);
  driver.Step(2);
  EXPECT_NEAR(value, 6.0f, 1e-4f);
  driver.Step(2);
  EXPECT_EQ(value, 7.0f);

  // From: jumps to the given value at once and plays back to the current one.
  value = 1;
  TweenRef b = FloatTo(9, 0.4f);
  // From makes 9 the start and the current 1 the end, so half way through the 0.4 s the value is
  // (9 + 1) / 2 = 5.
  b->SetEase(Ease::Linear).From();
  EXPECT_EQ(value, 9.0f);
  driver.Step(2);
  EXPECT_NEAR(value, 5.0f, 1e-4f);
  driver.Step(2);
  EXPECT_EQ(value, 1.0f);

  // A curve over keys 0..2 stands for the whole duration.
  value = 0;
  // At 0.3 of the duration the curve is read at key time 0.3 * 2 = 0.6, where its value is 0.3,
  // which gives 3.
  FloatTo(10, 1.0f)->SetEase(AnimationCurve::Linear(0, 0, 2, 1));
  driver.Step(3);
  EXPECT_NEAR(value, 3.0f, 1e-3f);
}

TEST_F(TweenTest, ValueTypes) {
  int hp = 0;
  Vector2 v2;
  Color c = Color::black();
  Tweens::To([&] { return hp; }, [&](int v) { hp = v; }, 100, 1.0f)->SetEase(Ease::Linear);
  Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, -4), 1.0f)->SetEase(Ease::Linear);
  Tweens::To([&] { return c; }, [&](Color v) { c = v; }, Color::white().WithAlpha(0), 1.0f)->SetEase(Ease::Linear);
  driver.Step(3);
  // Compared exactly: the int must come out as 30 and not 29, even if the interpolated number lies
  // a hair below 30.
  EXPECT_EQ(hp, 30);
  EXPECT_NEAR(v2.x, 0.6f, 1e-4f);
  EXPECT_NEAR(v2.y, -1.2f, 1e-4f);
  EXPECT_NEAR(c.r, 0.3f, 1e-4f);
  // Black is opaque, so alpha falls from 1 to 0 and stands at 0.7 while red has risen to 0.3.
  EXPECT_NEAR(c.a, 0.7f, 1e-4f);
  driver.Step(7);
  EXPECT_EQ(hp, 100);
  EXPECT_EQ(v2, Vector2(2, -4));
  EXPECT_EQ(c, Color::white().WithAlpha(0));
}

TEST_F(TweenTest, DelayedCallRunsOnGameTimeOrUnscaledTime) {
  int scaledCalls = 0, unscaledCalls = 0;
  // At time scale 0.5 a frame adds 0.1 s of unscaled time but 0.05 s of game time. The delay of
  // 0.32 s is thus passed in frame 4 (0.4 s) on unscaled time and in frame 7 (0.35 s) on game
  // time.
  Tweens::DelayedCall(0.32f, [&] { ++scaledCalls; });
  Tweens::DelayedCall(0.32f, [&] { ++unscaledCalls; }, true);
  Time::timeScale(0.5f);
  driver.Step(3);
  EXPECT_EQ(unscaledCalls, 0);
  driver.Step(1);
  EXPECT_EQ(unscaledCalls, 1);
  EXPECT_EQ(scaledCalls, 0);  // 0.2 s of game time
  driver.Step(2);
  EXPECT_EQ(scaledCalls, 0);
  driver.Step(1);  // 0.35 s of game time
  EXPECT_EQ(scaledCalls, 1);
  driver.Step(5);
  EXPECT_EQ(scaledCalls, 1);
  EXPECT_EQ(unscaledCalls, 1);
  EXPECT_EQ(Tweens::TotalPlaying(), 0);
}

TEST_F(TweenTest, SequenceOrdersIntervalsAppendsJoinsAndCallbacks) {
  std::vector<std::string> events;
  // Prefixes each event with the frame it ran in. The name is captured by value because the
  // callback outlives this call, while events is shared by reference.
  auto note = [&](std::string what) {
    return TweenCallback([&events, what] { events.push_back(std::to_string(Time::frameCount()) + ":" + what); });
  };
  float y = 0;
  // Logs "+" at a tween's start and "." at its completion, and hands the tween back so that it can
  // be nested in the chain below.
  auto tracked = [&](TweenRef t, const std::string& name) {
    t->SetEase(Ease::Linear).OnStart(note(name + "+")).OnComplete(note(name + "."));
    return t;
  };
  SequenceRef s = Tweens::NewSequence();
  // Append adds at the current end, Join at the start of the last appended item and InsertCallback
  // at a fixed time. PrependInterval then shifts everything already placed: "start" moves from 0
  // to 0.05 and "ins" from 0.03 to 0.08. The times on the right include that shift, and the total
  // is 0.05 + 0.12 + 0.3 + 0.2 = 0.67.
  s->AppendCallback(note("start"))
      .AppendInterval(0.12f)
      .Append(tracked(FloatTo(1, 0.3f), "A"))                                                     // 0.17 .. 0.47
      .Join(tracked(Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 0.1f), "B"))  // 0.17 .. 0.27
      .AppendCallback(note("mid"))                                                                // 0.47
      .Append(tracked(FloatTo(2, 0.2f), "C"))  // same value as A: starts from where A ended
      .InsertCallback(0.03f, note("ins"))
      .PrependInterval(0.05f);
  s->OnComplete(note("done"));
  EXPECT_NEAR(s->Duration(), 0.67f, 1e-5f);
  EXPECT_EQ(Tweens::TotalPlaying(), 1);  // the nested tweens are the sequence's

  driver.Step(3);
  EXPECT_NEAR(value, 0.13f / 0.3f, 1e-4f);
  EXPECT_EQ(y, 1.0f);
  driver.Step(4);
  EXPECT_EQ(value, 2.0f);
  // Events crossed in one frame run in timeline order. Frame 5 passes 0.47 s, where A completes,
  // "mid" runs and C starts. The sequence's own completion follows that of its last child.
  const std::vector<std::string> expected = {"1:start", "1:ins", "2:A+", "2:B+", "3:B.", "5:A.",
                                             "5:mid",   "5:C+",  "7:C.", "7:done"};
  EXPECT_EQ(events, expected);
  EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayChildrenAndCallbacks) {
  int calls = 0;
  SequenceRef s = Tweens::NewSequence();
  s->Append(FloatTo(1, 0.25f)->SetEase(Ease::Linear)).AppendCallback([&] { ++calls; }).SetLoops(3, LoopType::Restart);
  driver.Step(6);  // 0.6 s: 2 loops done, 0.1 into the third
  EXPECT_EQ(calls, 2);
  EXPECT_NEAR(value, 0.4f, 1e-4f);
  driver.Step(2);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(value, 1.0f);

  // A nested sequence replays its own callbacks, those at its start included, on each outer loop.
  int innerCalls = 0;
  SequenceRef inner = Tweens::NewSequence();
  // The callback sits at time 0 of the inner sequence, right on the seam between two outer loops,
  // so it must be neither skipped nor run twice there.
  inner->AppendCallback([&] { ++innerCalls; }).AppendInterval(0.25f);
  SequenceRef outer = Tweens::NewSequence();
  outer->Append(inner).SetLoops(3);
  driver.Step(8);
  EXPECT_EQ(innerCalls, 3);
  EXPECT_FALSE(outer->IsActive());

  // Yoyo plays the timeline back: the value returns to its start.
  value = 0;
  SequenceRef y = Tweens::NewSequence();
  y->Append(FloatTo(1, 0.5f)->SetEase(Ease::Linear)).SetLoops(2, LoopType::Yoyo);
  // At 0.7 s the sequence is 0.2 s into its backward loop of 0.5 s, so the value is 1 - 0.4 = 0.6.
  driver.Step(7);
  EXPECT_NEAR(value, 0.6f, 1e-4f);
  driver.Step(3);
  EXPECT_EQ(value, 0.0f);
}

TEST_F(TweenTest, SequenceMisuseThrowsAndNestedTweensFollowTheSequence) {
  TweenRef child = FloatTo(1, 0.2f);
  SequenceRef s = Tweens::NewSequence();
  s->Append(child);
  // A tween belongs to at most one sequence, so adding it again throws, whether to the same
  // sequence or to another. An empty handle and the sequence itself are refused as well.
  EXPECT_THROW(s->Append(child), TweenError);
  EXPECT_THROW(Tweens::NewSequence()->Append(child), TweenError);
  EXPECT_THROW(s->Append(TweenRef()), TweenError);
  EXPECT_THROW(s->Append(*s), TweenError);
  child->Kill();  // ignored: the sequence owns it
  EXPECT_TRUE(child->IsActive());
  driver.Step(1);
  // The step above started the sequence, and from then on its timeline cannot be extended. In the
  // same way, a tween that has already run on its own cannot be nested.
  EXPECT_THROW(s->AppendInterval(1), TweenError);
  TweenRef started = FloatTo(1, 1.0f);
  driver.Step(1);
  EXPECT_THROW(Tweens::NewSequence()->Append(started), TweenError);
  s->Kill();
  EXPECT_FALSE(child->IsActive());
}

TEST_F(TweenTest, DestroyedTargetKillsTweenSilently) {
  GameObject* go = GameObject::Create("panel");
  int sets = 0, callbacks = 0;
  // Passing an object first ties the tween to it, so that the tween ends when the object is
  // destroyed.
  TweenRef t = Tweens::To(
      go, [] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1.0f);
  t->OnUpdate([&] { ++callbacks; }).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
  TweenRef move = DoLocalMove(go->transform(), Vector3(5, 0, 0), 1.0f);
  TweenRef paused = DoScale(go->transform(), 2.0f, 1.0f);
  // A paused tween gets no updates, yet it must die with its target too.
  paused->Pause();
  driver.Step(2);
  EXPECT_EQ(sets, 2);
  Object::Destroy(go);  // gone at the end of the next frame
  driver.Step(1);
  EXPECT_EQ(sets, 3);
  // Taken after the last frame in which the target was alive, since OnUpdate has counted until
  // then. No change afterwards means that not even OnKill ran.
  int callbacksBefore = callbacks;
  driver.Step(3);
  EXPECT_EQ(sets, 3);
  EXPECT_EQ(callbacks, callbacksBefore);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(move->IsActive());
  EXPECT_FALSE(paused->IsActive());
  EXPECT_EQ(t->Target(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  // Inside a sequence, the dead target's tween stops touching it and the rest plays on.
  GameObject* a = GameObject::Create("a");
  int aSets = 0;
  SequenceRef s = Tweens::NewSequence();
  s->Append(Tweens::To(a, [] { return 0.0f; }, [&](float) { ++aSets; }, 1.0f, 0.5f)).Join(FloatTo(1, 0.5f));
  driver.Step(1);
  // Destroyed at once, after one frame, so the setter's count must stay at 1 while the joined
  // float tween still reaches its end.
  Object::DestroyImmediate(a);
  driver.Step(5);
  EXPECT_EQ(aSets, 1);
  EXPECT_EQ(value, 1.0f);

  // Binding to a target that is already gone gives a killed tween; a null one is an error.
  GameObject* dead = GameObject::Create("dead");
  Object::DestroyImmediate(dead);
  EXPECT_FALSE(DoScale(dead->transform(), 2.0f, 1.0f)->IsActive());
  EXPECT_THROW(DoScale(nullptr, 2.0f, 1.0f), TweenError);
}

TEST_F(TweenTest, KillAndCompleteByTargetAndThePlayingList) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  // Shortcuts target the transform.
  TweenRef a1 = DoLocalMove(a->transform(), Vector3(1, 0, 0), 1.0f);
  TweenRef a2 = DoScale(a->transform(), 2.0f, 1.0f);
  // Still waiting out its delay when the kill below comes, so delayed tweens have to be found and
  // counted too.
  a2->SetDelay(0.5f);
  SequenceRef aSeq = Tweens::NewSequence();
  aSeq->AppendInterval(1).SetTarget(a->transform());
  TweenRef b1 = DoLocalMove(b->transform(), Vector3(0, 3, 0), 1.0f);
  TweenRef loose = FloatTo(1, 1.0f);
  loose->SetId("loose");
  driver.Step(1);
  EXPECT_EQ(Tweens::TotalPlaying(), 5);

  // Targets are matched by exact object: the tweens are bound to the transform, so asking for its
  // game object finds none. The transform finds three: the move, the delayed scale and the
  // sequence whose target was set by hand.
  EXPECT_EQ(Tweens::Kill(a), 0);
  EXPECT_EQ(Tweens::Kill(a->transform()), 3);
  EXPECT_FALSE(a1->IsActive() || a2->IsActive() || aSeq->IsActive());
  auto playing = Tweens::PlayingTweens();
  ASSERT_EQ(playing.size(), 2u);
  EXPECT_EQ(playing[0].tween, b1);
  EXPECT_EQ(playing[0].target, b->transform());
  EXPECT_EQ(playing[1].target, nullptr);

  EXPECT_EQ(Tweens::Complete(b->transform()), 1);
  EXPECT_EQ(b->transform()->localPosition(), Vector3(0, 3, 0));
  // The second argument completes the tween before killing it, which is why value reaches 1.
  EXPECT_EQ(Tweens::KillById("loose", true), 1);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(Tweens::TotalPlaying(), 0);

  FloatTo(1, 1.0f);
  FloatTo(1, 1.0f);
  EXPECT_EQ(Tweens::KillAll(), 2);
  EXPECT_TRUE(Tweens::PlayingTweens().empty());
}

TEST_F(TweenTest, TransformShortcuts) {
  GameObject* go = GameObject::Create("ui", true);
  RectTransform* rect = go->rectTransform();
  // From 350 to 10 the short way is 20 degrees across zero. The checks use DeltaAngle because a
  // reading just below 360 is as close to 0 as one just above it.
  rect->localEulerAngles(Vector3(0, 350, 0));
  DoLocalRotate(rect, Vector3(0, 10, 0), 1.0f)->SetEase(Ease::Linear);
  DoAnchorPos(rect, Vector2(10, 20), 1.0f);
  DoSizeDelta(rect, Vector2(300, 50), 1.0f);
  DoScale(rect, 0.5f, 1.0f);
  driver.Step(5);
  // Half way the shorter way round is 0 degrees, not 180.
  EXPECT_NEAR(mathf::DeltaAngle(rect->localEulerAngles().y, 0), 0, 1e-2f);
  driver.Step(5);
  EXPECT_NEAR(mathf::DeltaAngle(rect->localEulerAngles().y, 10), 0, 1e-2f);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(rect->sizeDelta(), Vector2(300, 50));
  EXPECT_EQ(rect->localScale(), Vector3(0.5f, 0.5f, 0.5f));

  GameObject* child = GameObject::Create("child");
  child->transform()->SetParent(go->transform(), false);
  go->transform()->localPosition(Vector3(100, 0, 0));
  // The tweens above left a rotation of 10 degrees and a scale of 0.5. Both are reset so that the
  // parent only shifts its child by 100 on x, and DoMove's world target (110, 5, 0) equals the
  // local position (10, 5, 0).
  go->transform()->localRotation(Quaternion::identity());
  go->transform()->localScale(Vector3::one());
  DoMove(child->transform(), Vector3(110, 5, 0), 0.5f);
  driver.Step(5);
  EXPECT_EQ(child->transform()->position(), Vector3(110, 5, 0));
  EXPECT_EQ(child->transform()->localPosition(), Vector3(10, 5, 0));
}

TEST_F(TweenTest, PunchScaleSwingsAndSettlesBack) {
  GameObject* go = GameObject::Create("button");
  Transform* t = go->transform();
  DoPunchScale(t, Vector3(0.2f, 0.2f, 0), 1.0f, 10, 0.5f);
  float highest = 1, lowest = 1;
  for (int i = 0; i < 40; ++i) {
    // Frames of 0.1 s could step over the peaks of the swings, so this takes 40 frames of 0.025 s,
    // which together fill the 1 s duration.
    driver.StepDelta(0.025f);
    highest = std::max(highest, t->localScale().x);
    lowest = std::min(lowest, t->localScale().x);
    EXPECT_EQ(t->localScale().z, 1.0f);
  }
  // The punch of 0.2 bounds the outward swing at 1.2. With an elasticity of 0.5 the swing back is
  // bounded at 1 - 0.2 * 0.5 = 0.9.
  EXPECT_GT(highest, 1.15f);
  EXPECT_LE(highest, 1.2f);
  // The far side swings are scaled by the elasticity.
  EXPECT_LT(lowest, 0.95f);
  EXPECT_GT(lowest, 0.9f);
  EXPECT_EQ(t->localScale(), Vector3::one());
}

// An exception from one setter is logged and kills that tween alone; the other tween goes on in
// the same frames.
TEST_F(TweenTest, FailingSetterIsLoggedAndKilled) {
  TweenRef bad = Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("no view"); }, 1.0f, 1.0f);
  TweenRef good = FloatTo(1, 1.0f);
  driver.Step(2);
  EXPECT_FALSE(bad->IsActive());
  EXPECT_TRUE(good->IsActive());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no view"));
}

TEST_F(TweenTest, CapacityWarningsAndLogBehaviour) {
  Tweens::SetCapacity(2, 1);
  // The third tween passes the capacity of 2 and gives one warning. Sequences have a capacity of
  // their own, here 1, so the second sequence gives the next.
  for (int i = 0; i < 3; ++i) FloatTo(1, 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  Tweens::NewSequence();
  Tweens::NewSequence();
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  FloatTo(1, 1.0f);  // capacity was doubled to 4
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);

  Tweens::SetLogBehaviour(LogBehaviour::ErrorsOnly);
  for (int i = 0; i < 10; ++i) FloatTo(1, 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  Tweens::SetLogBehaviour(LogBehaviour::Verbose);
  TweenRef t = FloatTo(1, 1.0f);
  t->Kill();
  t->Pause();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "killed"));
}

TEST_F(TweenTest, EngineResetKillsWithoutCallbacks) {
  int callbacks = 0;
  TweenRef t = FloatTo(1, 1.0f);
  t->OnKill([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
  // Changed so that the last check can show that the reset restores settings as well as clearing
  // tweens. Unlike Kill, the reset does not run OnKill.
  TweenSettings::defaultEase = Ease::Linear;
  ResetEngine();
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(Tweens::TotalPlaying(), 0);
  EXPECT_EQ(TweenSettings::defaultEase, Ease::OutQuad);
}

}  // namespace
}  // namespace engine
