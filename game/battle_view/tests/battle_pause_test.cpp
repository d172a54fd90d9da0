// Nesting pauses of the battle: the scale before the first returns when the last ends, and leaving the
// battle drops the open ones.
#include "game/battle_view/battle_pause.h"

#include "engine/loop/time.h"
#include "game/battle/battle_manager.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

class BattlePauseTest : public testing::GameTest {};

TEST_F(BattlePauseTest, TheLastEndRestoresTheScaleBeforeTheFirst) {
  BattleManager::TimeScale(2.6f);
  const auto menu = BattlePause::Begin("menu");
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  const auto panel = BattlePause::Begin("buff panel");
  BattleManager::TimeScale(0);  // a pause never sees its own 0 as the scale to return to
  const auto app = BattlePause::Begin("app pause");
  EXPECT_EQ(BattlePause::OpenCount(), 3);

  BattlePause::End(menu);
  BattlePause::End(app);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the panel still holds the battle";
  BattlePause::End(menu);  // ended twice: nothing
  EXPECT_TRUE(BattlePause::IsPaused());
  BattlePause::End(panel);
  EXPECT_FALSE(BattlePause::IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.6f);

  // With none open a stray end changes nothing.
  BattleManager::TimeScale(1.3f);
  BattlePause::End(panel);
  BattlePause::End(0);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}

TEST_F(BattlePauseTest, LeavingTheBattleDropsOpenPauses) {
  BattleManager::TimeScale(2.6f);
  const auto menu = BattlePause::Begin("menu");
  BattlePause::DropAll();
  EXPECT_FALSE(BattlePause::IsPaused());
  engine::Time::timeScale(1);  // the next scene's own speed
  BattlePause::End(menu);      // the menu closes on its way out
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "no battle speed left in the next scene";

  // The next battle's pauses start afresh.
  BattleManager::TimeScale(1.3f);
  const auto next = BattlePause::Begin("menu");
  BattlePause::End(next);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}

TEST_F(BattlePauseTest, SpeedChangesWhilePausedWaitForTheLastEnd) {
  BattleManager::TimeScale(2.6f);
  const auto menu = BattlePause::Begin("menu");
  // A battle line starting and ending under the menu: the battle stays stopped.
  const float before = BattlePause::Scale();
  BattlePause::SetScale(1.3f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  BattlePause::SetScale(before);
  BattlePause::End(menu);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.6f);

  BattlePause::SetScale(1.3f);  // no pause open: at once
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
}

}  // namespace
}  // namespace varel::game
