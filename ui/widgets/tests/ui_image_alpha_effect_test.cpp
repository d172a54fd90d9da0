#include "ui/widgets/ui_image_alpha_effect.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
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
    ExpectValues(Values(), c.start);
    // Linear 0..1 at 0.06 a frame: 17 frames to reach the last key.
    EXPECT_EQ(FramesToEnd(), 17);
    ExpectValues(Values(), c.end);
    EXPECT_EQ(ended, 1);
    driver.Step(3);
    EXPECT_EQ(ended, 1);
    ExpectValues(Values(), c.end);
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
  driver.Step(1);
  EXPECT_NEAR(Values()[2], 1.6f * 0.3f, 1e-3f);  // time 0.12: share 0.3
  EXPECT_EQ(1 + FramesToEnd(), 5);               // 0.12 a frame up to 0.55
  EXPECT_NEAR(Values()[2], 1.6f, 1e-4f);

  // No keys: the end value at the first frame.
  effect->curve = engine::AnimationCurve();
  bool ended = false;
  effect->StartEffectReverse(Mode::BottomToUp, CallBack<>([&] { ended = true; }));
  EXPECT_EQ(FramesToEnd(), 1);
  EXPECT_TRUE(ended);
  EXPECT_NEAR(Values()[2], -0.1f, 1e-4f);
}

TEST_F(UIImageAlphaEffectTest, ANewStartReplacesTheRunningSweepAndItsCallback) {
  std::vector<std::string> ends;
  effect->StartEffectReverse(Mode::BottomToUp, CallBack<>([&] { ends.push_back("close"); }));
  driver.Step(5);
  effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ends.push_back("open"); }));
  EXPECT_NEAR(Values()[2], 0.0f, 1e-6f) << "the new sweep starts from its own start value";
  EXPECT_EQ(FramesToEnd(), 17);
  driver.Step(20);
  EXPECT_EQ(ends, std::vector<std::string>{"open"});

  // A callback may start the next sweep; that one runs to its own end.
  ends.clear();
  effect->StartEffectReverse(Mode::BottomToUp, CallBack<>([&] {
    ends.push_back("close");
    effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ends.push_back("open"); }));
  }));
  EXPECT_EQ(FramesToEnd(), 34);
  EXPECT_EQ(ends, (std::vector<std::string>{"close", "open"}));
  EXPECT_NEAR(Values()[2], 1.6f, 1e-4f);
}

TEST_F(UIImageAlphaEffectTest, BadModeOrRateIsRefusedAndLeavesTheRunningSweep) {
  bool ended = false;
  effect->StartEffect(Mode::BottomToUp, CallBack<>([&] { ended = true; }));
  driver.Step(2);
  EXPECT_THROW(effect->StartEffect(static_cast<Mode>(7)), std::invalid_argument);
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    effect->rate = bad;
    EXPECT_THROW(effect->StartEffectReverse(Mode::BottomToUp), std::invalid_argument) << bad;
  }
  effect->rate = 1;
  EXPECT_EQ(FramesToEnd(), 15);
  EXPECT_TRUE(ended);
  EXPECT_NEAR(Values()[2], 1.6f, 1e-4f);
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
  EXPECT_NEAR(Values()[2], -0.1f, 1e-4f);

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
  ExpectValues(Values(), {0.2f, 1, 0, 1});
  EXPECT_EQ(FramesToEnd(), 17);
  ExpectValues(Values(), {0.8f, 1, 0, 1});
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

  // A template sweep runs from the first frame without a call.
  auto* go = engine::GameObject::Create("Down", true);
  go->SetActive(false);
  go->AddComponent<engine::Image>();
  auto* own = go->AddComponent<UIImageAlphaEffect>();
  own->isStart = true;
  own->effectMode = Mode::UpToBottom;
  own->startValue = 1;
  own->endValue = -1.6f;
  go->SetActive(true);
  driver.Step(1);
  EXPECT_TRUE(own->running());
  driver.Step(16);
  EXPECT_FALSE(own->running());
  EXPECT_NEAR(own->material()->GetFloat("_AlphaTY"), -1.6f, 1e-4f);
}

}  // namespace
}  // namespace varel::game
