// A battle line under the battle menu: speed changes made while paused wait for the last pause to end.
#include "engine/loop/time.h"
#include "game/battle/battle_manager.h"
#include "game/battle/view/battle_view_model.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class BattlePauseTest : public testing::GameTest {
 protected:
  void TearDown() override {
    BattleViewModel::DropPauses();
    testing::GameTest::TearDown();
  }
};

TEST_F(BattlePauseTest, SpeedChangesWhilePausedWaitForTheLastEnd) {
  BattleManager::TimeScale(2.6f);
  const char menu = 0;
  BattleViewModel::Pause(&menu);
  // The line starts at normal speed and puts the speed it found back when it closes.
  const float before = BattleViewModel::Speed();
  EXPECT_FLOAT_EQ(before, 2.6f);
  BattleViewModel::TimeScale(BattleManager::kTimeScale);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the menu still holds the battle";
  BattleViewModel::TimeScale(before);
  BattleViewModel::Resume(&menu);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.6f);

  BattleViewModel::TimeScale(1.3f);  // no pause open: at once
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  EXPECT_FLOAT_EQ(BattleViewModel::Speed(), 1.3f);
}

}  // namespace
}  // namespace varel::game
