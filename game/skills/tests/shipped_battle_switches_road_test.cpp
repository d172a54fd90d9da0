// The shipped three-wave story fight 105 on the client's own tables and real graphs, its switches worked as a
// restless player does (seed 9119 of the explorer stopped there): the menu opened and closed, auto and double
// speed switched at every frame, twice in one frame, during casts, cut-ins, lines and wave changes.
#include "engine/base/random.h"
#include "game/battle/tests/battle_switches.h"
#include "game/skills/tests/shipped_road_fixture.h"

namespace varel::game {
namespace {

using ShippedBattleSwitchesRoadTest = testing::ShippedRoadFixture;

TEST_F(ShippedBattleSwitchesRoadTest, TheThreeWaveFightGoesOnToItsEndWhateverTheSwitchesAreLeftAt) {
  constexpr int kStage = 105;
  standIn->logic.fixtures.Override(
      R"({"request": 59707, "replies": [{"message": "l2c_story_start", "json": {"stageId": 105}}]})");
  engine::SharedRandom().InitState(1);
  int started = 0;
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Story), kStage, CallBack<>([&] { ++started; }));
  testing::SwitchToucher touch;
  const bool ended = PlayTouching([&](int frame, BattleView& view) { touch(frame, view); });
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ended) << "the battle stopped: " << Stalled();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(BattleManager::gi()->BattleData->FightStageId, kStage);
  EXPECT_EQ(BattleManager::gi()->Round(), 3) << "all three waves were fought";
  EXPECT_GE(touch.menus, 5);
  EXPECT_GE(touch.flips, 20);
  EXPECT_LT(stalled, 300) << "no 30 s of battle time without an action";
  EXPECT_FALSE(BattleViewModel::Paused());
}

}  // namespace
}  // namespace varel::game
