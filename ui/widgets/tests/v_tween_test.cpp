/*
 * Drives panel tweens through opening and closing and checks scale, alpha, active state, the end
 * callback and the shared top mask. Each test builds a panel with `Panel`, starts it with
 * `uiTween` and advances the clock by whole driver steps. The mask is reached through the static
 * `ViewMgr::topMask`, so SetUp installs a fresh one and TearDown takes it away again.
 */
#include <gtest/gtest.h>

#include "frame/view/view_mgr.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "tests/support/game_fixture.h"
#include "ui/widgets/v_tween.h"

namespace varel::game::ui {
namespace {

// The driver steps 0.1 s; each panel tween lasts 0.1 s by default.
class VTweenTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    mask = engine::GameObject::Create("TopMask", true);
    mask->SetActive(false);
    ViewMgr::topMask = mask->transform();
  }
  void TearDown() override {
    // Clears the manager while `topMask` still points at the mask; the static pointer is reset
    // only afterwards, so the next test doesn't inherit it.
    ViewMgr::AllClear();
    ViewMgr::topMask = nullptr;
    GameTest::TearDown();
  }
  VTween* Panel(VTween::TweenType type) {
    auto* go = engine::GameObject::Create("Panel", true);
    auto* tween = go->AddComponent<VTween>();
    // A rising and a falling curve, so that an eased scale can be told from a linear one.
    tween->animCurve = {engine::AnimationCurve::Linear(0, 0, 1, 1), engine::AnimationCurve::Linear(0, 0, 1, 1)};
    tween->type(type);
    return tween;
  }
  static float Alpha(VTween* t) { return t->canvasGroup()->alpha(); }
  engine::GameObject* mask = nullptr;
};

TEST_F(VTweenTest, ClosingAScalePanelEndsInactiveAndHandsItOver) {
  VTween* panel = Panel(VTween::TweenType::scale);
  // A close has to start from the open state, hence the jump to Finish without playing.
  panel->InitState(VTween::VTweenState::Finish);
  engine::GameObject* got = nullptr;
  int calls = 0;
  panel->uiTween(false, CallBack<engine::GameObject*>([&](engine::GameObject* go) { got = go, ++calls; }));
  EXPECT_TRUE(panel->isPlaying());
  EXPECT_TRUE(mask->activeSelf());
  // Asked for while the close still plays; had this callback run, `calls` would be 101 and not 1.
  panel->uiTween(true, CallBack<engine::GameObject*>([&](engine::GameObject*) { calls += 100; }));  // dropped
  driver.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, panel->gameObject());
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_EQ(panel->transform()->localScale(), (engine::Vector3{0, 0, 0}));
  EXPECT_FALSE(panel->isPlaying());
  EXPECT_FALSE(mask->activeSelf());
  EXPECT_EQ(Alpha(panel), 1) << "a scale panel keeps its alpha";
}

TEST_F(VTweenTest, ClosingBothPartsEndsThemTogether) {
  VTween* panel = Panel(VTween::TweenType::alphaAndscale);
  panel->InitState(VTween::VTweenState::Finish);
  // Unequal lengths make the order visible: after one 0.1 s step the scale has begun to shrink
  // while alpha is still 1.
  panel->scaleDura = 0.3f;
  panel->alphaDura = 0.1f;
  int calls = 0;
  panel->uiTween(false, CallBack<engine::GameObject*>([&](engine::GameObject*) { ++calls; }));
  driver.Step(1);
  EXPECT_EQ(Alpha(panel), 1) << "the fade waits for the scale";
  EXPECT_LT(panel->transform()->localScale().x, 1);
  driver.Step(4);
  EXPECT_EQ(Alpha(panel), 0);
  EXPECT_EQ(calls, 1) << "one end for both parts";
  EXPECT_FALSE(panel->gameObject()->activeSelf());

  // Opening starts both at once.
  panel->uiTween(true);
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  driver.Step(1);
  EXPECT_GT(Alpha(panel), 0);
  EXPECT_GT(panel->transform()->localScale().x, 0);
  driver.Step(4);
  EXPECT_EQ(Alpha(panel), 1);
  EXPECT_EQ(panel->transform()->localScale(), (engine::Vector3{1, 1, 0}));
}

TEST_F(VTweenTest, AnotherTargetlessTweenKeepsTheMask) {
  VTween* panel = Panel(VTween::TweenType::alpha);
  float x = 0;
  // Lasts 2 s: still playing after 3 steps (0.3 s), over after 20 more (2.3 s). It captures the
  // local `x` by reference, so it has to finish within the test.
  auto other = engine::Tweens::To<float>([&] { return x; }, [&](float v) { x = v; }, 1.0f, 2.0f);
  VTween::Add2Mgr(other);
  panel->uiTween(true);
  driver.Step(3);
  EXPECT_EQ(Alpha(panel), 1);
  EXPECT_TRUE(mask->activeSelf()) << "the other tween still plays";
  driver.Step(20);
  EXPECT_FALSE(mask->activeSelf());
}

}  // namespace
}  // namespace varel::game::ui
