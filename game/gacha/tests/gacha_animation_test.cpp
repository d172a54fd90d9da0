// The panels' slide-in: each after its own delay, arrival actions, the card row's closeness action, reset on
// hiding and templates whose lists differ in length.
#include "game/gacha/gacha_animation.h"

#include "engine/object/transform.h"
#include "tests/support/game_fixture.h"
#include "tests/support/ui_fixture.h"

namespace varel::game::ui {
namespace {

// Two panels that slide from x -500 to 0 in half a second. Their delays are 0 and 0.5 seconds, so
// the second one arrives 1 second after the start.
class GachaAnimationTest : public varel::testing::UiScreen<varel::testing::GameTest> {
 protected:
  void SetUp() override {
    UiScreen::SetUp();
    auto* root = Rect("Panels", canvas);
    slide = root->AddComponent<GachaAnimation>();
    slide->duration = 0.5f;
    for (int i = 0; i < 2; ++i) {
      slide->rects_1.emplace_back(Rect("P" + std::to_string(i), root)->rectTransform());
      slide->inits_1.push_back({-500.f, 100.f * i});
      slide->ends_1.push_back({0.f, 100.f * i});
      slide->delays.push_back(0.5f * i);
    }
    slide->ResetP1();
  }
  float X(int i) const { return slide->rects_1[static_cast<size_t>(i)]->anchoredPosition().x; }

  GachaAnimation* slide = nullptr;
};

TEST_F(GachaAnimationTest, PanelsSlideInAfterTheirOwnDelaysAndTellOnArrival) {
  std::vector<int> arrived;
  slide->PlayP1(
      {{1, CallBack<engine::RectTransform*>([&](engine::RectTransform*) { arrived.push_back(1); })}});
  // At 0.3 seconds the first panel is on its way and the second still has 0.2 seconds to wait. The
  // 0.9 seconds stepped later bring the total to 1.2, past the second panel's arrival at 1.0.
  driver.StepSeconds(0.3f);
  EXPECT_GT(X(0), -500);
  EXPECT_FLOAT_EQ(X(1), -500) << "the second panel waits its half second";
  EXPECT_TRUE(arrived.empty());
  driver.StepSeconds(0.9f);
  EXPECT_FLOAT_EQ(X(0), 0);
  EXPECT_FLOAT_EQ(X(1), 0);
  EXPECT_EQ(arrived, std::vector<int>{1});

  slide->gameObject()->SetActive(false);
  EXPECT_FLOAT_EQ(X(0), -500) << "hiding puts the panels back";
}

TEST_F(GachaAnimationTest, CardRowTellsWhileCloseAndUnequalListsPlayTheirCommonPart) {
  slide->gachaAniParam = 100 * 100;
  int close = 0;
  slide->PlayGachaAni({{0, CallBack<engine::RectTransform*>([&](engine::RectTransform*) { ++close; })}});
  driver.StepSeconds(1.2f);
  EXPECT_GT(close, 1) << "on every update from the moment it is close";

  slide->ResetP1();
  // Now there are two panels but one delay, so index 0 is the only one present in every list. The
  // reset before it puts both panels back at -500, which makes the untouched second panel
  // recognisable.
  slide->delays.pop_back();
  slide->PlayP1();
  driver.StepSeconds(1.2f);
  EXPECT_FLOAT_EQ(X(0), 0);
  EXPECT_FLOAT_EQ(X(1), -500) << "a panel without a delay is left out";
  EXPECT_TRUE(log.Contains("unequal length"));
}

}  // namespace
}  // namespace varel::game::ui
