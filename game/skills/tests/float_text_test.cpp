// The floating numbers: pools sized by the largest multi-hit skill, each kind's widgets and text, single
// numbers against groups, and every text back in its pool after a second.
#include <nlohmann/json.hpp>

#include "config/tables/skill_tables.h"
#include "config/text_db.h"
#include "engine/assets/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/battle/view/battle_float_text_mgr.h"
#include "game/skills/tests/battle_fixture.h"

namespace varel::game {
namespace {

class FloatTextTest : public testing::BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/game/skills/tests/data/Resources");
    SkillDB::Create();
    SkillDB::gi()->Init(nlohmann::json{{"Skill", {{{"Id", 1}, {"Coefficient", "0_1|1_1;2_1;0_1|3_1"}},
                                                   {{"Id", 2}, {"Coefficient", "0_1;0_1"}},
                                                   {{"Id", 3}}}}}.dump());
    TextDB::Create();
    TextDB::gi()->Init(nlohmann::json{{"Text", {{{"Id", 7}, {"Text", "毒"}}}}}.dump());
    floats = BattleFloatTextMgr::Create(false).get();
  }
  // The texts of the shown single texts (a group's members included), "icon" for a shown icon.
  std::vector<std::string> Shown(bool harmfulOnly = false) {
    std::vector<std::string> out;
    for (FloatTxt* t : floats->gameObject()->GetComponentsInChildren<FloatTxt>(true)) {
      if (!t->gameObject()->activeInHierarchy()) continue;
      for (const auto& w : {t->harmful, t->cure, t->beneficial})
        if (w && w->gameObject()->activeSelf() && (!harmfulOnly || w == t->harmful)) out.push_back(w->text());
      if (!harmfulOnly && t->icon && t->icon->gameObject()->activeSelf()) out.push_back("icon");
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  BattleFloatTextMgr* floats = nullptr;
};

TEST_F(FloatTextTest, PoolsKindsAndReturn) {
  EXPECT_EQ(floats->floatTxtPool.size(), 5u);
  EXPECT_EQ(floats->multiFloatTxtPool.size(), 3u);
  Role* unit = enemies[0];

  struct Case {
    std::function<void()> show;
    std::vector<std::string> shown;
  };
  const FloatPairs one{{7, 120}}, two{{0, 30}, {3, 45}};
  const std::vector<Case> cases = {
      {[&] { floats->ShowDamage(unit, false, 7, 120); }, {"120", "icon"}},
      {[&] { floats->ShowDamage(unit, true, -1, -120); }, {"120"}},
      {[&] { floats->ShowCure(unit, -50); }, {"50"}},
      {[&] { floats->ShowMiss(unit); }, {"icon"}},
      {[&] { floats->ShowInvincible(unit); }, {"无敌"}},
      {[&] { floats->ShowReduceTips(unit, 60); }, {"抵消-60"}},
      {[&] { floats->ShowReduceTips(unit, 0); }, {"抵消"}},
      {[&] { floats->ShowBuffDamage(unit, 7, -80); }, {"毒80"}},
      {[&] { floats->ShowAddBuffTips(unit, true, 7); }, {"毒"}},
      {[&] { floats->ShowDamage(unit, false, &one); }, {"120", "icon"}},
      {[&] { floats->ShowDamage(unit, false, &two); }, {"30", "45", "icon", "icon"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    cases[i].show();
    EXPECT_EQ(Shown(), cases[i].shown) << i;
    driver.Step(11);  // a second and a frame: back in the pools
    EXPECT_TRUE(Shown().empty()) << i;
  }
  EXPECT_EQ(floats->floatTxtPool.size(), 5u);
  EXPECT_EQ(floats->multiFloatTxtPool.size(), 3u);

  // An empty pool grows by one per request; returned texts are reused last in, first out.
  for (int i = 0; i < 7; ++i) floats->ShowMiss(unit);
  EXPECT_EQ(floats->floatTxtPool.size(), 0u);
  driver.Step(11);
  EXPECT_EQ(floats->floatTxtPool.size(), 7u);
}

}  // namespace
}  // namespace varel::game
