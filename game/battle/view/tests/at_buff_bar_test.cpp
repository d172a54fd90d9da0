// The AT-buff strip's decisions: the cycle of a wave's rows, the chance, and the icons on the strip.
#include "game/battle/view/at_buff_bar.h"

#include <nlohmann/json.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class ATBuffBarTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    BuffDB::Create();
    BuffDB::gi()->Init(json{{"Buff", {{{"Id", 800}, {"Icon", "a"}}, {{"Id", 801}, {"Icon", "b"}}}}});
    BattleBuffDB::Create();
    BattleBuffDB::gi()->Init(json{{"BattleBuff",
                                   {{{"Id", 1}, {"Type", 5}, {"Round", 3}, {"Prob", 10000}, {"BuffList", "801_1"}},
                                    {{"Id", 2}, {"Type", 5}, {"Round", 1}, {"Prob", 10000}, {"BuffList", "800_1"}},
                                    {{"Id", 3}, {"Type", 6}, {"Round", 1}, {"Prob", 0}, {"BuffList", "800_1"}}}}});
  }

  // The buff id of each slot 1..n as the bar reaches it (0: none).
  static std::vector<int> Slots(ATBuffBar& bar, int type, int n) {
    bar.InitATBuffs(type);
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
      bar.UpadateATBar();
      auto buff = bar.GetCurRoundBuff();
      ids.push_back(buff ? buff->Id : 0);
    }
    return ids;
  }

  // A strip with its positions and one icon template.
  static ATBuffBar* MakeBar(int positions) {
    auto* go = engine::GameObject::Create("ATBuffBar", true);
    auto* pos = engine::GameObject::Create("Pos", true);
    pos->transform()->SetParent(go->transform(), false);
    for (int i = 0; i < positions; ++i) {
      auto* p = engine::GameObject::Create(std::to_string(i), true);
      p->transform()->SetParent(pos->transform(), false);
      p->transform()->position({0, static_cast<float>(-100 * i), 0});
    }
    auto* icons = engine::GameObject::Create("ATBuffs", true);
    icons->transform()->SetParent(go->transform(), false);
    auto* icon = engine::GameObject::Create("Icon", true);
    icon->transform()->SetParent(icons->transform(), false);
    icon->AddComponent<engine::Image>();
    icon->AddComponent<engine::CanvasGroup>();
    return go->AddComponent<ATBuffBar>();
  }
};

TEST_F(ATBuffBarTest, SlotsFollowTheCycleOfTheWaveRows) {
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<ATBuffBar>();
  EXPECT_EQ(Slots(*bar, 5, 9), (std::vector<int>{800, 0, 801, 800, 0, 801, 800, 0, 801}));
  EXPECT_EQ(bar->maxRound, 3);
  EXPECT_EQ(Slots(*bar, 6, 3), (std::vector<int>{0, 0, 0})) << "chance 0 never gives the buff";
  EXPECT_EQ(Slots(*bar, 9, 3), (std::vector<int>{0, 0, 0})) << "a type without rows";
  EXPECT_EQ(Slots(*bar, 0, 2), (std::vector<int>{0, 0}));
}

TEST_F(ATBuffBarTest, TheStripShowsElevenSlotsAndStepsThem) {
  ATBuffBar* bar = MakeBar(14);
  bar->InitATBuffs(5);
  bar->UpadateATBar();
  // Slots 1..12 decided: eight carry a buff (1, 3, 4, 6, 7, 9, 10, 12).
  ASSERT_EQ(bar->showintBuffItems.size(), 8u);
  int hidden = 0;
  for (const auto& item : bar->showintBuffItems)
    if (item->Group->alpha() == 0) ++hidden;
  EXPECT_EQ(hidden, 1) << "the twelfth slot is decided but not shown";
  EXPECT_EQ(bar->showintBuffItems[0]->Icon->transform()->localScale().x, 1.5f) << "the current slot";

  bar->UpadateATBar();  // slot 2: slot 1's icon moves to slot 0, slot 13 is decided
  bar->UpadateATBar();  // slot 3: slot 1's icon passes out
  for (const auto& item : bar->showintBuffItems) EXPECT_GE(item->Idx, 0);
  EXPECT_EQ(bar->GetCurRoundBuff()->Id, 801);
}

}  // namespace
}  // namespace varel::game
