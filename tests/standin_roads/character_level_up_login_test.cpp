// A new account on the stand-in with the sample tables: the roster it is given, the fielded roles'
// attributes, then role 2 levelled through the level-up panel's own template and controls.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "config/role_db.h"
#include "config/tables/item_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/resources.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text.h"
#include "game/characters/upgrade_control.h"
#include "tests/standin_roads/roster_login_support.h"
#include "tools/standin/fixtures.h"

namespace varel::game {
namespace {

std::string SampleTable(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CharacterLevelUpLoginTest : public testing::RosterLoginTest {
 protected:
  void SetUp() override {
    RosterLoginTest::SetUp();
    LevelInfoDB::Create();
    LevelInfoDB::gi()->Init(SampleTable("LevelInfo"));
    RoleAttributeDB::Create();
    RoleAttributeDB::gi()->Init(SampleTable("RoleAttribute"));
    ItemDB::Create();
    ItemDB::gi()->Init(SampleTable("Item"));
    TextDB::Create();
    TextDB::gi()->Init(SampleTable("Text"));
    standIn->logic.fixtures.OverrideFile(standin::DefaultFixturesDirectory() + "/characters.json");
    // No roster of its own: the new account's comes from the fixtures.
    ASSERT_TRUE(AddAccount("bea", R"({"initialize": {"name": "Bea", "money": "800"},
                                      "items": [{"id": 104001, "count": 3}]})"));
    ASSERT_TRUE(LogIn("bea", [&] { return completed == 1; }));
  }

};

TEST_F(CharacterLevelUpLoginTest, ANewAccountGetsItsRosterAndRole2LevelsThroughThePanel) {
  EXPECT_EQ(LoginSummary(), (std::vector<std::string>{
                                "gold 800, diamonds 300 (paid 0, free 300)",
                                "items 1 kinds, 3 in all; outfits 3",
                                "role 1: level 10, relation 3, in team, attributes 1020 102 51 36 101",
                                "role 2: level 1, relation 3, in team, attributes 500 50 25 19 93",
                                "role 3: level 3, relation 3, attributes 640 64 32 24 96",
                                "role 4: level 1, relation 1",
                            }));

  engine::resources::SetRoot(std::string(VAREL_SOURCE_DIR) + "/assets/Resources");
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/Character/RoleLevelUpPanel");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* panel = engine::Instantiate(prefab);
  auto* control = panel->GetComponent<RoleUpgradeControl>();
  auto* items = panel->GetComponent<RoleUpgradeEXPItemControl>();
  ASSERT_TRUE(control && items);
  (void)Pump([] { return false; }, 50);  // the slots read their items on their first frame
  control->InitRoleLevelUp(2);
  items->Init();
  EXPECT_EQ(control->_levelLimit, 10);
  EXPECT_EQ(items->Item1EXPAmount, 100);
  EXPECT_EQ(items->EXPItem1Count->text(), "3");
  EXPECT_EQ(control->StatsChangingLayout->childCount(), 5);  // the five attributes, unchanged yet

  items->OnEXPItem1KeyDown();
  items->OnEXPItem1KeyUp();
  items->OnEXPItem1Click();
  EXPECT_EQ(control->CalFinalLvl, 2);
  EXPECT_TRUE(control->UpgradeBtn->gameObject()->activeSelf());
  control->OnRoleLevelUpBtnClicked();
  ASSERT_TRUE(Pump([] {
    return CharacterService::gi()->GetLevelById(2) == 2 && InventoryService::gi()->GetItemNum(104001) == 1;
  }));
  EXPECT_EQ(attr->roleAttr[2][1], 560);
  // The roster the fixtures gave is the account's own now, with the pushed level kept for the next login.
  const auto player = nlohmann::json::parse(standIn->accounts.Find("bea")->player);
  ASSERT_EQ(player["characters"].size(), 4u);
  EXPECT_EQ(player["characters"][1]["id"], 2);
  EXPECT_EQ(player["characters"][1]["level"], 2);
  // The success display (3 s) ends with the panel read again from the pushed records.
  ASSERT_TRUE(Pump([&] { return control->UpgradeSuccess->gameObject()->activeSelf(); }));
  Seconds(3.5f);
  EXPECT_FALSE(control->UpgradeSuccess->gameObject()->activeSelf());
  EXPECT_EQ(control->_originLevel, 2);
  EXPECT_EQ(items->tmpItem1Count, 1);
  EXPECT_EQ(control->_originEXP, 100);
}

}  // namespace
}  // namespace varel::game
