// The enemy info screen's elements: which are weaknesses and resistances, and how their values read.
#include "game/battle/view/pre_battle_enemy_info.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Pins down how an npc's attribute string becomes the weakness and resistance entries, and how
// their values are printed, by calling the view's static functions without building a screen.
class EnemyInfoTest : public testing::GameTest {};

TEST_F(EnemyInfoTest, ElementsSplitIntoWeaknessesAndResistances) {
  NpcDB::Create();
  // The sign decides the side: 33 and 11 are negative and count as weaknesses, 38 is positive and
  // a resistance, and 34 at zero falls in neither.
  NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Attribute", "1_500|33_-2550|38_2550|11_-100|34_0"}},
                                  {{"Id", 10002}, {"Attribute", "1_500"}}}}});
  auto [weak, resist] = UIEnemyInfoView::Elements(10001);
  ASSERT_EQ(weak.size(), 2u);
  EXPECT_EQ(weak[0].index, 2);  // light, before physical: the elements come first
  EXPECT_EQ(weak[1].index, 0);
  ASSERT_EQ(resist.size(), 1u);
  EXPECT_EQ(resist[0].index, 7);

  auto [none, noneEither] = UIEnemyInfoView::Elements(10002);
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(noneEither.empty());
}

TEST_F(EnemyInfoTest, WeaknessRoundsUpResistanceDown) {
  // Values are hundredths of a percent and the fraction goes towards zero: -25.5 gives -25, 25.5
  // gives 25, and 0.99 gives 0.
  EXPECT_EQ(UIEnemyInfoView::WeaknessValue(-2550), "-25%");
  EXPECT_EQ(UIEnemyInfoView::WeaknessValue(-2500), "-25%");
  EXPECT_EQ(UIEnemyInfoView::ResistanceValue(2550), "+25%");
  EXPECT_EQ(UIEnemyInfoView::ResistanceValue(99), "+0%");
}

}  // namespace
}  // namespace varel::game::ui
