// The trophy displays' motion: the bar's count and glide, the flag's fall and dying wave, a particle burst's
// flight to its target, and the flag strength's run to its end value.
#include "game/missions/trophy_effect.h"

#include <nlohmann/json.hpp>

#include "config/tables/text_tables.h"
#include "engine/anim/particle_system.h"
#include "engine/object/transform.h"
#include "engine/render/material.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"

namespace varel::game::ui {
namespace {

// Builds a bar, handle and label under one active object; it has to be active because SetProgress
// applies the value at once on an inactive one.
class TrophyBarTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* go = engine::GameObject::Create("Progress", true);
    barObject = engine::GameObject::Create("Bar", true);
    barObject->transform()->SetParent(go->transform(), false);
    // The handle sits at fill times this width, so a fill of 0.25 puts it at x = 50.
    barObject->rectTransform()->sizeDelta({200, 20});
    auto* image = barObject->AddComponent<engine::Image>();
    image->fillAmount(0);
    auto* handle = engine::GameObject::Create("Handle", true);
    handle->transform()->SetParent(go->transform(), false);
    progress = go->AddComponent<TrophyProgressBar>();
    progress->bar = image;
    progress->handle = handle->rectTransform();
    auto* label = engine::GameObject::Create("Text", true);
    label->transform()->SetParent(go->transform(), false);
    progress->RelatedText = label->AddComponent<engine::Text>();
  }
  float Fill() const { return progress->bar->fillAmount(); }

  engine::GameObject* barObject = nullptr;
  TrophyProgressBar* progress = nullptr;
};

TEST_F(TrophyBarTest, CountsAreClampedIntoTheTotal) {
  struct Case {
    int current, total;
    std::string text;
    float fill;
  };
  // The first two counts lie outside 0 to total and are pulled to its ends. The last has a total
  // of zero, which must give an empty bar and not a division by zero.
  const Case cases[] = {
      {15, 10, "10/10", 1.f}, {-3, 10, "0/10", 0.f}, {3, 12, "3/12", 0.25f}, {4, 0, "0/0", 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    progress->SetProgress(c.current, c.total, false);
    EXPECT_EQ(progress->RelatedText->text(), c.text);
    EXPECT_FLOAT_EQ(Fill(), c.fill);
    EXPECT_FLOAT_EQ(progress->handle->anchoredPosition().x, c.fill * 200);
  }
}

TEST_F(TrophyBarTest, GlideClosesAFifthOfTheGapEachFrameThenSnaps) {
  progress->SetProgress(10, 10, true);
  EXPECT_EQ(progress->RelatedText->text(), "10/10") << "the numbers show at once";
  // The glide takes its first step inside the SetProgress call, before any frame is driven: 0 + 1
  // * 0.2 = 0.2. The next two add a fifth of what is left: 0.2 + 0.8 * 0.2 = 0.36, then 0.36 +
  // 0.64 * 0.2 = 0.488.
  EXPECT_FLOAT_EQ(Fill(), 0.2f);
  driver.Step();
  EXPECT_NEAR(Fill(), 0.36f, 1e-5);
  driver.Step();
  EXPECT_NEAR(Fill(), 0.488f, 1e-5);
  // The gap after n steps is 0.8^n, which first drops under 0.01 at n = 21, so thirty more frames
  // are enough to reach the snap to exactly 1.
  driver.Step(30);
  EXPECT_FLOAT_EQ(Fill(), 1.f);
}

TEST_F(TrophyBarTest, ANewCallStopsTheGlideAndOddStepsApplyAtOnce) {
  progress->SetProgress(10, 10, true);
  progress->SetProgress(5, 10, false);
  driver.Step(30);
  EXPECT_FLOAT_EQ(Fill(), 0.5f) << "the earlier glide no longer moves the bar";
  // Steps outside the range above 0 up to 1 cannot glide properly: 0 would leave the gap open for
  // good, -1 would widen it and 1.5 would overshoot. Going back to 5/10 after each case keeps the
  // next 0.8 from passing on a leftover fill.
  for (float step : {0.f, -1.f, 1.5f}) {
    progress->lerpParam = step;
    progress->SetProgress(8, 10, true);
    EXPECT_FLOAT_EQ(Fill(), 0.8f) << step;
    progress->SetProgress(5, 10, false);
  }
}

TEST_F(TrophyBarTest, FullBarTakesItsCaptionFromTheTexts) {
  TextDB::Create();
  TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 338}, {"Text", "已完成"}}}}});
  progress->SetMax();
  EXPECT_FLOAT_EQ(Fill(), 1.f);
  EXPECT_EQ(progress->RelatedText->text(), "已完成");
  progress->RelatedText = nullptr;
  // Emptying the bar first makes the last check prove that SetMax fills it even without a label.
  progress->SetProgress(0, 4, false);
  progress->SetMax();
  EXPECT_FLOAT_EQ(Fill(), 1.f);
}

class TrophyFlagTest : public varel::testing::GameTest {};

TEST_F(TrophyFlagTest, FlagFallsThenItsWaveDiesDownToFive) {
  auto* root = engine::GameObject::Create("Achievement", true);
  // Activation is held back until the panels and the flag's material are set, because OnCreated
  // reads the positions and the material only once.
  root->SetActive(false);
  auto* top = engine::GameObject::Create("Top", true);
  top->transform()->SetParent(root->transform(), false);
  top->rectTransform()->anchoredPosition({30, 400});
  // The flag has to be the top panel's first child, since that is where the entrance looks for the
  // image.
  auto* flag = engine::GameObject::Create("Flag", true);
  flag->transform()->SetParent(top->transform(), false);
  auto* material = engine::Material::Create("UI/Default");
  flag->AddComponent<engine::Image>()->material(material);
  auto* left = engine::GameObject::Create("Left", true);
  left->transform()->SetParent(root->transform(), false);
  left->rectTransform()->anchoredPosition({-300, 7});
  auto* entrance = root->AddComponent<AchievementAnimation>();
  entrance->Ani_Top = top->rectTransform();
  entrance->Ani_Left = left->rectTransform();
  entrance->flagAmplitude = 40;
  entrance->flagFallDuration = 1;
  entrance->flagWaveDuration = 2;
  root->SetActive(true);
  EXPECT_EQ(entrance->orgin_Top, engine::Vector2(30, 400));

  // The slide starts after a delay routine, so a few frames may pass; the bound turns a flag that
  // does not start into a failure instead of an endless loop.
  for (int frame = 0; !entrance->doFlagAni && frame < 5; ++frame) driver.StepDelta(0.05f);
  ASSERT_TRUE(entrance->doFlagAni) << "the flag starts with the top panel's slide";
  float lastTimer = 0;
  while (entrance->doFlagAni) {
    // Timer and strength are both read before the step, so they belong to the same frame. The
    // strength holds at 40 through the one-second fall, and at timer 2 half of the two-second wave
    // is over, leaving 40 * 0.5 = 20.
    lastTimer = entrance->flagAniTimer;
    const float strength = material->GetFloat(AchievementAnimation::kAmplitudeStrength);
    if (lastTimer <= 1) {
      EXPECT_FLOAT_EQ(strength, 40) << lastTimer;
    }
    if (std::fabs(lastTimer - 2) < 1e-4) {
      EXPECT_NEAR(strength, 20, 1e-3);
    }
    driver.StepDelta(0.05f);
    ASSERT_LT(entrance->flagAniTimer, 4.f) << "the wave never ended";
  }
  // The wave ends once 40 * (1 - wave) is 5 or less, so wave is 0.875 and the timer 1 + 0.875 * 2
  // = 2.75, give or take one frame.
  EXPECT_NEAR(entrance->flagAniTimer, 2.75f, 0.051f);
  EXPECT_LE(material->GetFloat(AchievementAnimation::kAmplitudeStrength), 5.f);
  EXPECT_NEAR(material->GetFloat(AchievementAnimation::kFallTime), 1.f, 0.051f) << "its last frame within the fall";
  EXPECT_FLOAT_EQ(top->rectTransform()->anchoredPosition().y, 0);
  EXPECT_FLOAT_EQ(top->rectTransform()->anchoredPosition().x, 30);
  EXPECT_FLOAT_EQ(left->rectTransform()->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(left->rectTransform()->anchoredPosition().y, 7);

  // Both panels now rest at their end places, so the check shows that enabling restores the
  // positions captured at creation before the slide begins again.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(top->rectTransform()->anchoredPosition(), engine::Vector2(30, 400))
      << "each enable starts from the authored place";
}

TEST_F(TrophyFlagTest, StrengthRunsToItsEndAndTellsOnceNearIt) {
  auto* go = engine::GameObject::Create("Flag", true);
  go->SetActive(false);
  auto* material = engine::Material::Create("UI/Default");
  auto* image = go->AddComponent<engine::Image>();
  image->material(material);
  auto* effect = go->AddComponent<TrophyFlagShaderEffect>();
  effect->image = image;
  go->SetActive(true);
  int ended = 0;
  effect->StartEffect(50, 10, CallBack<>([&ended] { ++ended; }));
  EXPECT_FLOAT_EQ(material->GetFloat(AchievementAnimation::kAmplitudeStrength), 50);
  driver.StepDelta(0.5f);
  // Half of the way from 50 to 10 is 30. The three further frames run past the end, so the count
  // of one shows that the callback is not repeated.
  EXPECT_NEAR(effect->curValue, 30, 1e-4);
  EXPECT_EQ(ended, 0);
  driver.StepDelta(0.5f, 3);
  EXPECT_FLOAT_EQ(material->GetFloat(AchievementAnimation::kAmplitudeStrength), 10);
  EXPECT_FALSE(effect->isStart);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace varel::game::ui

namespace varel::game {
namespace {

class TrophyParticleTest : public varel::testing::GameTest {};

TEST_F(TrophyParticleTest, BurstFliesFreelyThenIsPulledToTheTargetAndVanishes) {
  auto* go = engine::GameObject::Create("Burst");
  go->SetActive(false);
  auto* system = go->AddComponent<engine::ParticleSystem>();
  system->playOnAwake(false);
  // A lifetime of ten seconds outlasts the test, so the particles can only disappear because the
  // burst ends them.
  system->startLifetime(10);
  system->startSpeed(1);
  auto* aim = engine::GameObject::Create("Target");
  aim->transform()->position({4, 0, 0});
  auto* burst = go->AddComponent<TrophyParticle>();
  burst->particleAmount = 3;
  burst->target = aim->transform();
  burst->initTime = -0.5f;
  burst->duration = 1;
  int finished = 0;
  burst->finishCallBack = CallBack<>([&finished] { ++finished; });
  go->SetActive(true);
  // This frame runs OnFirstFrame, which fixes the target point and sets the timer to -0.5. The
  // timer then stands still until DoEmit.
  driver.StepDelta(0.125f);
  EXPECT_EQ(burst->targetRelativePos, engine::Vector3(4, 0, 0));

  burst->DoEmit();
  EXPECT_EQ(system->particleCount(), 3);
  // Four steps of 0.125 bring the timer from -0.5 to exactly 0, which still counts as free flight.
  driver.StepDelta(0.125f, 4);
  EXPECT_FALSE(burst->isInControl) << "half a second of free flight";
  driver.StepDelta(0.125f, 4);
  EXPECT_TRUE(burst->isInControl);
  std::vector<engine::Particle> live;
  system->GetParticles(live);
  ASSERT_EQ(live.size(), 3u);
  // The start point was recorded in the first controlled frame, at timer 0.125, after the
  // particles had already drifted. The timer is now 0.5 of a duration of 1.
  const engine::Vector3 start = burst->particlePos[0];
  EXPECT_NEAR(live[0].position.x, start.x + (4 - start.x) * 0.5f, 1e-4) << "halfway along the pull";

  // The fourth step reaches 1.0, which is not yet past the duration; the fifth, at 1.125, ends the
  // burst.
  driver.StepDelta(0.125f, 5);
  EXPECT_FALSE(burst->isAlive);
  EXPECT_EQ(burst->timer, -0.5f);
  EXPECT_EQ(finished, 1);
  // Ending the burst only sets the remaining lifetimes to zero, so the system needs one more
  // update to drop the particles.
  driver.StepDelta(0.125f);
  EXPECT_EQ(system->particleCount(), 0);
}

}  // namespace
}  // namespace varel::game
