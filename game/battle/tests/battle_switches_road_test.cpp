// A story stage's battle on the real battle template while a restless player works its switches: the menu
// opened and closed, auto and double speed switched on and off, several times in one frame and in the middle
// of actions, lines and wave changes. The battle must still reach its end, with no pause left behind.
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle/tests/battle_switches.h"

namespace varel::game {
namespace {

using BattleSwitchesRoadTest = testing::BattleRoadFixture;

// Seed 9119's pattern and more: the menu opened and closed, auto and speed switched at every frame.
TEST_F(BattleSwitchesRoadTest, ABattleReachesItsEndThoughTheMenuAutoAndSpeedAreWorkedThroughout) {
  FixedDamageSkill::Damage = 120;  // a longer battle: more actions and ultimates to touch during
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Story), 101, {});
  testing::SwitchToucher touch;
  const bool ended = PlayTouching([&](int frame, BattleView& view) { touch(frame, view); });
  BattleView* view = View();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ended) << "the battle stopped: " << Stalled();
  EXPECT_GE(touch.menus, 5);
  EXPECT_GE(touch.flips, 20);
  EXPECT_LT(stalled, 300) << "no 30 s of battle time without an action";
  EXPECT_EQ(BattleManager::gi()->Round(), 2) << "both waves were fought";
  EXPECT_FALSE(view->MenuShown());
  EXPECT_FALSE(BattleViewModel::Paused());
}

// The speed switched while the menu is open is the speed the battle goes on at once it is continued.
TEST_F(BattleSwitchesRoadTest, TheSpeedSwitchedWhileTheMenuIsOpenIsTheSpeedTheBattleGoesOnAt) {
  BattleService::gi()->RequestStart(static_cast<int>(FightType::Story), 101, {});
  testing::SwitchToucher touch;
  bool checked = false;
  const bool ended = PlayTouching([&](int frame, BattleView& view) {
    if (checked || frame < 40 || !view.model->battleIsStart) return;
    auto* menu = view.battleMenu->GetComponent<ui::UIBattleMenu>();
    ASSERT_TRUE(touch.Press(view.btnPause.get()));
    EXPECT_EQ(BattleViewModel::TimeScale(), 0.0f) << "the menu stops the battle";
    const bool fast = view.tglSpeedUp->isOn();
    for (int i = 0; i < 3; ++i) touch.Flip(view.tglSpeedUp.get());
    EXPECT_EQ(BattleViewModel::TimeScale(), 0.0f) << "still stopped under the menu";
    ASSERT_TRUE(menu && touch.Press(menu->btnContinue.get()));
    EXPECT_NE(view.tglSpeedUp->isOn(), fast);
    EXPECT_FLOAT_EQ(BattleViewModel::TimeScale(),
                    view.tglSpeedUp->isOn() ? BattleView::kSpeedUpScale : BattleViewModel::defaultTimeScale);
    checked = true;
  });
  EXPECT_TRUE(checked);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace varel::game
