/*
 * Drives the sliding chain list through taps and through its swing, reading the height and the red
 * dot's alpha once the frames have run. Height 0 is the closed end and 1210 the open one, and a
 * tap counts only at an end.
 */
#include "app/home/widgets/chain_list_control.h"

#include "engine/ui/canvas.h"
#include "game/guide/player_guide_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class ChainListTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto* go = engine::GameObject::Create("List");
    chain = go->AddComponent<ChainListControl>();
    auto* dot = engine::GameObject::Create("RedDot");
    redDot = dot->AddComponent<engine::CanvasGroup>();
    chain->chainRedDot = redDot;
  }
  float Y() const { return chain->transform()->localPosition().y; }
  void Settle() {
    // Ten frames have to cover the whole slide, since the end heights are compared straight
    // afterwards.
    for (int i = 0; i < 10; ++i) driver.Step();
  }
  ChainListControl* chain = nullptr;
  engine::CanvasGroup* redDot = nullptr;
};

TEST_F(ChainListTest, TapsOpenAndCloseOnlyOnceSettled) {
  chain->transform()->localPosition({0, 100, 0});  // between closed and open: sliding
  chain->OnChainClick();
  Settle();
  EXPECT_FLOAT_EQ(Y(), 100);

  chain->transform()->localPosition({0, 0, 0});
  chain->OnChainClick();
  Settle();
  EXPECT_FLOAT_EQ(Y(), 1210);
  EXPECT_FLOAT_EQ(redDot->alpha(), 1);

  chain->OnChainClick();
  Settle();
  EXPECT_FLOAT_EQ(Y(), 0);
  EXPECT_FLOAT_EQ(redDot->alpha(), 0);
}

TEST_F(ChainListTest, SwingRunsOnlyOutsideATutorial) {
  PlayerGuideManager::Create(true)->inGuideProgressing = true;
  // A little off the closed height, so the jump to 0 is visible without stepping a frame.
  chain->transform()->localPosition({0, 3, 0});
  chain->ChainAnime();
  EXPECT_FLOAT_EQ(Y(), 0);  // the closed state at once

  PlayerGuideManager::gi()->inGuideProgressing = false;
  chain->ChainAnime();
  // Read before any frame runs, while the swing is still near its start.
  EXPECT_GT(Y(), 250);  // starts from the open height and swings shut
  Settle();
  EXPECT_FLOAT_EQ(Y(), 0);
}

}  // namespace
}  // namespace varel::game
