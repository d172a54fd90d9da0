// The buff panel a unit opens from its template: its controller hands it the unit, it lists the unit's buffs,
// and its pause nests with the battle menu's.
#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/loop/time.h"
#include "engine/object/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/buff_handler.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_buff_panel.h"
#include "game/battle/view/battle_view_model.h"
#include "game/notices/tests/screen_support.h"
#include "gtest/gtest.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds a real unit from small tables instead of a mock, so the panel under test is opened by the
// unit's own call. Each test then writes buffs or skill ids straight onto that unit, which leaves
// the rest of the battle out of it.
class BattleBuffPanelTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    testing::MakeScreenRoot();
    TextDB::Create();
    // Texts are looked up by id: 31 and 32 title the buffs, 41 to 44 name the skills, 45 is a
    // description. 2152 is the cooldown pattern; a cooldown of 2 put in for <p1> reads "2 rounds".
    TextDB::gi()->Init(json{{"Text",
                             {{{"Id", 31}, {"Text", "Stone skin"}},
                              {{"Id", 32}, {"Text", "Slow"}},
                              {{"Id", 41}, {"Text", "Strike"}},
                              {{"Id", 42}, {"Text", "Riposte"}},
                              {{"Id", 43}, {"Text", "Guard"}},
                              {{"Id", 44}, {"Text", "Rally"}},
                              {{"Id", 45}, {"Text", "Strikes back"}},
                              {{"Id", 2152}, {"Text", "<p1> rounds"}}}}});
    SkillDB::Create();
    // 501 has no icon: not a skill the panel lists. 503 is a trigger skill with conditions. Only 502 has a
    // description.
    SkillDB::gi()->Init(json{{"Skill",
                              {{{"Id", 500}, {"SkillType", 1}, {"Icon", "s500"}, {"Name", 41}},
                               {{"Id", 501}, {"SkillType", 1}, {"Icon", ""}, {"Name", 41}},
                               {{"Id", 502}, {"SkillType", 2}, {"Icon", "s502"}, {"Name", 42}, {"Desc", 45}},
                               {{"Id", 503}, {"SkillType", 2}, {"Icon", "s503"}, {"Name", 43}, {"Conds", "1_2"}},
                               {{"Id", 504}, {"SkillType", 1}, {"Icon", "s504"}, {"Name", 44}}}}});
    NpcDB::Create();
    // Card() starts its unit from this row, and its 1000 comes back in the first test as
    // "1000/1000".
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}, {"Type", 1}, {"Attribute", "1_1000|29_100"},
                                     {"NormalAttackId", 500}, {"SkillId", ""}}}}});
  }
  // Pauses are held outside the panel and outlive it. A test that ends with the panel open, as the
  // skill test does, or that stops at a failed ASSERT would hand its pause to the next test.
  void TearDown() override {
    BattleViewModel::DropPauses();
    GameTest::TearDown();
  }

  BattleUnit* Card() {
    auto* go = engine::GameObject::Create("Unit", true);
    go->AddComponent<Role>();
    auto* unit = go->AddComponent<BattleUnit>();
    unit->Init(10001, 2, 1);
    driver.StepSeconds(1.2f);
    return unit;
  }
  // Puts the buff on as a component with a hand-made model. Each call adds another component, so
  // two buffs with one title stay two; the unit's object owns them.
  static BuffHandler* AddBuff(BattleUnit* unit, int title, const std::string& icon) {
    auto* buff = unit->gameObject()->AddComponent<BuffHandler>();
    buff->buffModel = std::make_shared<BuffModel>();
    buff->buffModel->Title = title;
    buff->buffModel->BuffIcon = icon;
    buff->buffModel->LastNum = 3;
    return buff;
  }
  // Reads the list in child order and skips inactive children, so a comparison checks the order as
  // well as the names.
  static std::vector<std::string> ListedBuffs(BattleBuffPanel* panel) {
    std::vector<std::string> names;
    for (auto* child : panel->contennt->children())
      if (child->gameObject()->activeSelf())
        if (auto* item = child->gameObject()->GetComponent<BuffInfoItem>()) names.push_back(item->BuffName->text());
    return names;
  }
};

TEST_F(BattleBuffPanelTest, OpenedFromAUnitItShowsThatUnitsBuffs) {
  BattleUnit* unit = Card();
  AddBuff(unit, 31, "b1");
  AddBuff(unit, 32, "b2");
  // It shares title 32 with the buff before it, so listing it by mistake would show "Slow" twice.
  AddBuff(unit, 32, "");  // no icon: not a buff the player sees
  unit->OpenBuffInfoPanel(nullptr);
  auto* panel = ViewMgr::GetView<BattleBuffPanel>();
  ASSERT_NE(panel, nullptr);
  for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find("no unit to show"), std::string::npos) << e.text;
  ASSERT_NE(panel->model, nullptr);
  EXPECT_EQ(panel->model->BattleRole.get(), unit);
  EXPECT_EQ(ListedBuffs(panel), (std::vector<std::string>{"Stone skin", "Slow"}));
  EXPECT_FALSE(panel->noBuffBg->activeSelf());
  EXPECT_EQ(panel->roleHpRatio->text(), "1000/1000");

  // The unit's death closes the panel that shows it.
  BattleBuffPanel::CloseFor(unit);
  // Closing only deactivates the screen's object, so the pointer can still be read here.
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

// Normal attack, active skill, automatic skills, trigger skills: those that are skills and have an icon.
TEST_F(BattleBuffPanelTest, ItListsTheUnitsSkillsWithIconsAndTheTriggerSkillsCooldown) {
  BattleUnit* unit = Card();
  Role* role = unit->role.get();
  // Set after Init has run in Card(), so these ids are the ones the panel reads when it opens.
  role->NormalAtkSkillId = 500;
  role->ActiveSkillId = 0;
  role->autoSkills = {501, 504};
  role->triggerSkills = {502, 999, 503};
  role->skill_cd = {{502, 2}, {503, 1}};
  unit->OpenBuffInfoPanel(nullptr);
  auto* panel = ViewMgr::GetView<BattleBuffPanel>();
  ASSERT_NE(panel, nullptr);
  // Traced in order: 500 stays, active skill 0 gives nothing, 501 falls out for its icon, 504
  // stays, 502 stays, 999 has no row in the table, 503 stays.
  EXPECT_EQ(panel->shownSkills, (std::vector<int>{500, 504, 502, 503}));
  // Walks the children anew at each call, so the same lambda serves the second opening too. It
  // holds on to the first panel pointer and so relies on the reopened panel being the same object.
  auto entries = [&] {
    std::vector<std::string> shown;
    for (auto* entry : panel->skillItemParent->children()) {
      if (!entry->gameObject()->activeSelf()) continue;
      std::string line = entry->Find("Title/Name")->gameObject()->GetComponent<engine::Text>()->text();
      engine::Transform* round = entry->Find("Title/Round");
      if (round->gameObject()->activeSelf()) line += " / " + round->gameObject()->GetComponent<engine::Text>()->text();
      shown.push_back(line);
    }
    return shown;
  };
  // 502 and 503 both have a cooldown counted, but 503 has conditions and shows no rounds.
  EXPECT_EQ(entries(), (std::vector<std::string>{"Strike", "Rally", "Riposte / 2 rounds", "Guard"}));
  // The index counts hidden children too; it matches shownSkills here because all four entries are
  // active.
  auto desc = [&](int k) {
    return panel->skillItemParent->GetChild(k)->Find("Desc")->gameObject()->GetComponent<engine::Text>()->text();
  };
  EXPECT_EQ(desc(2), "Strikes back");
  EXPECT_EQ(desc(0), "") << "a skill without description text gets an empty line";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skill 500 has no description text"));

  // Opened again for fewer skills: the entries are reused, the spare ones hidden.
  panel->Close();
  role->autoSkills.clear();
  role->triggerSkills = {502};
  role->skill_cd.clear();
  unit->OpenBuffInfoPanel(nullptr);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Strike", "Riposte"})) << "no cooldown counted, no rounds";
  // childCount includes inactive entries: two are shown, and the four made by the first opening
  // remain.
  EXPECT_EQ(panel->skillItemParent->childCount(), 4);
}

TEST_F(BattleBuffPanelTest, ItsPauseNestsWithTheMenus) {
  // A speed other than 1 shows that the last resume brings back the battle's own speed and not a
  // default.
  BattleManager::TimeScale(2.6f);
  BattleUnit* unit = Card();
  // Only the address matters: it names the holder of the pause, so Pause and Resume must be given
  // the same one.
  const char menu = 0;

  // The panel, then the menu; the panel closes first.
  unit->OpenBuffInfoPanel(nullptr);
  auto* panel = ViewMgr::GetView<BattleBuffPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  BattleViewModel::Pause(&menu);
  panel->Close();
  // The panel's close gives up its own hold only, so time stays at 0 until the menu's is gone as
  // well.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the menu still holds the battle";
  BattleViewModel::Resume(&menu);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.6f);

  // The menu, then the panel; the menu closes first.
  BattleViewModel::Pause(&menu);
  unit->OpenBuffInfoPanel(nullptr);
  BattleViewModel::Resume(&menu);
  // The holds can be released in either order; the speed returns with the last one.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the panel still holds the battle";
  panel->Close();
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.6f);
}

}  // namespace
}  // namespace varel::game
