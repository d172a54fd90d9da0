#include "ui/widgets/ui_image_alpha_effect.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "frame/frame_joins.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using Mode = UIImageAlphaEffect::Mode;

class UIImageAlphaEffectTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* go = engine::GameObject::Create("Up", true);
    image = go->AddComponent<engine::Image>();
    effect = go->AddComponent<UIImageAlphaEffect>();
    effect->rate = 1;
  }

  // Four values as left, right, bottom, top.
  std::vector<float> Values() {
    engine::Material* m = effect->material();
    return {m->GetFloat("_AlphaLX"), m->GetFloat("_AlphaRX"), m->GetFloat("_AlphaBY"), m->GetFloat("_AlphaTY")};
  }
  // Frames stepped until the sweep has ended (at most 200).
  int FramesToEnd() {
    int frames = 0;
    while (effect->running() && frames < 200) {
      driver.Step();
      ++frames;
    }
    return frames;
  }

  engine::Image* image = nullptr;
  UIImageAlphaEffect* effect = nullptr;
};

// The values t of the way from `from` to `to`.
std::vector<float> Between(const std::vector<float>& from, const std::vector<float>& to, float t) {
  std::vector<float> out;
  for (size_t i = 0; i < from.size(); ++i) out.push_back(from[i] + (to[i] - from[i]) * t);
  return out;
}

// A linear curve read at 0.06 a frame: the last bound written is 0.96 of the way, on frame 17 of a sweep;
// frame 18 reads the last key and ends it.
constexpr float kLastWritten = 0.96f;

void ExpectValues(const std::vector<float>& got, const std::vector<float>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "value " << i;
}

TEST_F(UIImageAlphaEffectTest, EachModeSweepsItsEdgeBetweenItsValues) {
  struct Case {
    Mode mode;
    bool reverse;
    std::vector<float> start, end;  // left, right, bottom, top
  };
  const std::vector<Case> cases = {
      {Mode::BottomToUp, false, {0, 1, 0, 1}, {0, 1, 1.6f, 1}},
      {Mode::BottomToUp, true, {0, 1, 0.7f, 1}, {0, 1, -0.1f, 1}},
      {Mode::UpToBottom, false, {0, 1, 0, 1}, {0, 1, 0, -1.6f}},
      {Mode::UpToBottom, true, {0, 1, 0, -1.6f}, {0, 1, 0, 1}},
      {Mode::LeftToRight, false, {0, 1, 0, 1}, {1.6f, 1, 0, 1}},
      {Mode::LeftToRight, true, {1.6f, 1, 0, 1}, {0, 1, 0, 1}},
      {Mode::RightToLeft, false, {0, 1, 0, 1}, {0, -1.6f, 0, 1}},
      {Mode::RightToLeft, true, {0, -1.6f, 0, 1}, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + (c.reverse ? " closing" : " opening"));
    int ended = 0;
    CallBack<> onEnd([&] { ++ended; });
    if (c.reverse) effect->StartEffectReverse(c.mode, onEnd);
    else effect->StartEffect(c.mode, onEnd);
    driver.Step();  // the first frame writes the curve's value at time 0
    ExpectValues(Values(), c.start);
    EXPECT_EQ(1 + FramesToEnd(), 18);
    ExpectValues(Values(), Between(c.start, c.end, kLastWritten));
    EXPECT_EQ(ended, 1);
    driver.Step(3);
    EXPECT_EQ(ended, 1);
    ExpectValues(Values(), Between(c.start, c.end, kLastWritten));
  }
  // The values went to the picture's material.
  EXPECT_EQ(image->material(), effect->material());
}

TEST_F(UIImageAlphaEffectTest, CurveAndRateSetTheWayAndTheDuration) {
  // Two straight pieces: half the way by time 0.2, all of it at 0.55.
  const float second = 0.5f / 0.35f;
  effect->curve = engine::AnimationCurve({{0, 0, 2.5f, 2.5f}, {0.2f, 0.5f, 2.5f, second}, {0.55f, 1, second, second}});
  effect->rate = 2;
  effect->StartEffect(Mode::BottomToUp);
  engine::Time::timeScale(0);  // frames, not game time, drive the sweep
  bool ended = false;
  effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ended = true; }));
  engine::Time::timeScale(0);  // frames, not game time, drive the sweep
  driver.Step(2);
  EXPECT_NEAR(Values()[2], 1.6f * 0.3f, 1e-3f);  // curve time 0.12: share 0.3
  EXPECT_EQ(2 + FramesToEnd(), 6);               // 0.12 a frame up to 0.55
  EXPECT_NEAR(Values()[2], 1.6f * 0.9f, 1e-3f);  // curve time 0.48 was the last below the end
  EXPECT_TRUE(ended);

  // No keys: the curve is at its last value at once; the sweep ends on its first frame, writing nothing.
  effect->curve = engine::AnimationCurve();
  ended = false;
  effect->StartEffectReverse(Mode::BottomToUp, CallBack<>([&] { ended = true; }));
  EXPECT_EQ(FramesToEnd(), 1);
  EXPECT_TRUE(ended);
  EXPECT_NEAR(Values()[2], 1.6f * 0.9f, 1e-3f);

  // Rate 0 reads the curve at 0 for ever: the sweep holds its start value and never ends.
  effect->curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  effect->rate = 0;
  ended = false;
  effect->StartEffectReverse(Mode::BottomToUp, CallBack<>([&] { ended = true; }));
  driver.Step(50);
  EXPECT_TRUE(effect->running());
  EXPECT_FALSE(ended);
  EXPECT_NEAR(Values()[2], 0.7f, 1e-6f);
}

TEST_F(UIImageAlphaEffectTest, ANewStartReplacesTheRunningSweepAndItsCallback) {
  std::vector<std::string> ends;
  effect->StartEffectReverse(Mode::BottomToUp, CallBack<>([&] { ends.push_back("close"); }));
  driver.Step(5);
  effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ends.push_back("open"); }));
  driver.Step();
  EXPECT_NEAR(Values()[2], 0.0f, 1e-6f) << "the new sweep starts from its own start value";
  EXPECT_EQ(1 + FramesToEnd(), 18);
  driver.Step(20);
  EXPECT_EQ(ends, std::vector<std::string>{"open"});

  // A callback may start the next sweep; that one runs to its own end.
  ends.clear();
  effect->StartEffectReverse(Mode::BottomToUp, CallBack<>([&] {
    ends.push_back("close");
    effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ends.push_back("open"); }));
  }));
  EXPECT_EQ(FramesToEnd(), 36);
  EXPECT_EQ(ends, (std::vector<std::string>{"close", "open"}));
  EXPECT_NEAR(Values()[2], 1.6f * kLastWritten, 1e-4f);
}

TEST_F(UIImageAlphaEffectTest, AnUnknownModeDoesNothingAndLeavesTheRunningSweep) {
  bool ended = false;
  effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ended = true; }));
  driver.Step(2);
  effect->StartEffect(static_cast<Mode>(7));
  effect->StartEffectReverse(static_cast<Mode>(-1));
  effect->StartEffect(0, 1, static_cast<Mode>(4));
  EXPECT_EQ(effect->effectMode, Mode::BottomToUp);
  ExpectValues(Values(), {0, 1, 1.6f * 0.06f, 1});
  EXPECT_EQ(2 + FramesToEnd(), 18);
  EXPECT_TRUE(ended);
}

TEST_F(UIImageAlphaEffectTest, SweepsAPictureOfItsOwnNotTheSharedMaterial) {
  engine::Material* shared = engine::Material::Create("UI/Shared");
  shared->SetFloat("_AlphaBY", 0.25f);
  image->material(shared);
  auto* other = engine::GameObject::Create("Other", true)->AddComponent<engine::Image>();
  other->material(shared);

  effect->StartEffectReverse(Mode::BottomToUp);
  FramesToEnd();
  EXPECT_NE(effect->material(), shared);
  EXPECT_EQ(image->material(), effect->material());
  EXPECT_EQ(other->material(), shared);
  EXPECT_FLOAT_EQ(shared->GetFloat("_AlphaBY"), 0.25f);
  EXPECT_NEAR(Values()[2], 0.7f - 0.8f * kLastWritten, 1e-4f);

  // Destroyed with the component.
  engine::Ref<engine::Material> own(effect->material());
  engine::Object::DestroyImmediate(effect);
  driver.Step();
  EXPECT_FALSE(own);
}

TEST_F(UIImageAlphaEffectTest, GivenValuesTemplateStartsMaterialValuesAndReset) {
  effect->Init();
  ExpectValues(Values(), {0, 1, 0, 1});
  EXPECT_EQ(effect->material()->GetTexture("_MainTex"), image->mainTexture());
  effect->InitMaterialValue(0.4f, "_AlphaBY");
  EXPECT_NEAR(Values()[2], 0.4f, 1e-6f);

  int ended = 0;
  effect->StartEffect(0.2f, 0.8f, Mode::LeftToRight, CallBack<>([&] { ++ended; }));
  driver.Step();
  ExpectValues(Values(), {0.2f, 1, 0.4f, 1});  // given values move the mode's bound only
  EXPECT_EQ(1 + FramesToEnd(), 18);
  ExpectValues(Values(), {0.2f + 0.6f * kLastWritten, 1, 0.4f, 1});
  EXPECT_EQ(ended, 1);

  // Reset stops a sweep where it is; a bottom-up one gets its template edge back, and ends never.
  effect->resetStartValue = 0.3f;
  effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ++ended; }));
  driver.Step(2);
  effect->Reset();
  EXPECT_FALSE(effect->running());
  EXPECT_NEAR(Values()[2], 0.3f, 1e-6f);
  driver.Step(20);
  EXPECT_NEAR(Values()[2], 0.3f, 1e-6f);
  EXPECT_EQ(ended, 1);

  // A template sweep runs from the first frame without a call; without a callback it stays running at its
  // end, writing nothing more.
  auto* go = engine::GameObject::Create("Down", true);
  go->SetActive(false);
  go->AddComponent<engine::Image>();
  auto* own = go->AddComponent<UIImageAlphaEffect>();
  own->rate = 1;
  own->isStart = true;
  own->effectMode = Mode::UpToBottom;
  own->startValue = 1;
  own->endValue = -1.6f;
  go->SetActive(true);
  driver.Step(1);
  EXPECT_TRUE(own->running());
  driver.Step(30);
  EXPECT_TRUE(own->running());
  EXPECT_NEAR(own->material()->GetFloat("_AlphaTY"), 1 - 2.6f * kLastWritten, 1e-4f);
}

// The scene wipe reaches the sweep through the frame's joins, as the widgets fill them: it finds the sweep
// on an object, sets its speed, and opens bottom to top or closes top to bottom, ending once.
TEST_F(UIImageAlphaEffectTest, TheFramesWipeRunsTheSweepThroughItsJoins) {
  FrameJoins& hooks = FrameJoins::Get();
  ASSERT_TRUE(hooks.alphaSweepOn && hooks.alphaSweepRate && hooks.runAlphaSweep);
  EXPECT_EQ(hooks.alphaSweepOn(effect->gameObject()), effect);
  EXPECT_EQ(hooks.alphaSweepOn(engine::GameObject::Create("Plain", true)), nullptr);
  EXPECT_EQ(hooks.alphaSweepOn(nullptr), nullptr);

  hooks.alphaSweepRate(effect, 2);
  EXPECT_EQ(effect->rate, 2);
  hooks.alphaSweepRate(effect, 1);
  for (const bool closing : {false, true}) {
    SCOPED_TRACE(closing ? "closing" : "opening");
    int ended = 0;
    hooks.runAlphaSweep(effect, closing, CallBack<>([&] { ++ended; }));
    driver.Step();
    using Values4 = std::vector<float>;
    const Values4 start = closing ? Values4{0, 1, 0.7f, 1} : Values4{0, 1, 0, 1};
    const Values4 end = closing ? Values4{0, 1, -0.1f, 1} : Values4{0, 1, 1.6f, 1};
    ExpectValues(Values(), start);
    FramesToEnd();
    ExpectValues(Values(), Between(start, end, kLastWritten));
    EXPECT_EQ(ended, 1);
  }
}

}  // namespace
}  // namespace varel::game
