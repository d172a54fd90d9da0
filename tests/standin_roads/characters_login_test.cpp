// A whole login against the stand-in servers, through the services' own steps: inventory, roster, the
// nine counted initialisers, then the attributes; then growth through the server's answers and pushes.
#include <nlohmann/json.hpp>

#include "config/item_equip_db.h"
#include "config/role_db.h"
#include "config/tables/memory_power_tables.h"
#include "config/tables/workshop_tables.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/roster_login_support.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds small in-memory tables and one account, ann, whose attributes can be worked out by hand,
// then checks what the client's services hold. SetUp prepares the tables, the account and two
// scripted answers but does not log in; the tests call LogIn() themselves, so they can add
// overrides of their own first. One test reads the state straight after the login. The other sends
// two growth requests, whose new values come as pushes, and follows them into the roster and attr.
class CharactersLoginTest : public testing::RosterLoginTest {
 protected:
  void SetUp() override {
    RosterLoginTest::SetUp();
    // The tables are filled before any login, since the attributes are worked out from them while
    // the login runs.
    Tables();

    // Role 1 is fielded, role 2 has joined but is not in the team, and role 3 is only known, so
    // the team, battle and attribute checks each have a role that must stay out. Role 2's
    // secondCape and the equipments row share the id 31105, which ties the outfit to that role.
    ASSERT_TRUE(AddAccount("ann", R"({
      "initialize": {"name": "Ann", "money": "5000", "diamond": 120, "freeDiamond": 30},
      "characters": [{"id": 1, "level": 12, "relation": "CHARACTER_RELATION_BOSOM", "inphalanx": true},
                     {"id": 2, "level": 5, "favourite": 2, "relation": "CHARACTER_RELATION_BOSOM", "secondCape": 31105},
                     {"id": 3, "level": 1, "relation": "CHARACTER_RELATION_KNOW"}],
      "items": [{"id": 104001, "count": 3}],
      "equipments": [{"id": 31105, "level": 1, "stars": 1, "stage": 1, "count": 1}]})"));
    auto& fixtures = standIn->logic.fixtures;
    // Position 201 is unlocked but names no card, so memory adds nothing at login; the growth test
    // puts card 11 there.
    fixtures.Override(R"({"request": 54604, "replies": [{"message": "l2c_memory_power_rep", "json":
        {"cgInfos": [{"cgid": 11, "sumExp": 0}], "posInfos": [{"positionId": 201, "unlock": true}]}}]})");
    fixtures.Override(R"({"request": 59611, "replies": [{"message": "l2c_suit_init", "json":
        {"suits": [{"suitId": 1, "actives": [1]}]}}]})");
  }

  static void Tables() {
    RoleAttributeDB::Create();
    // Attribute is a list of id_value pairs: 1_500|2_50 gives attribute 1 the value 500 and
    // attribute 2 the value 50. Role 2 needs rows for both level 5 and level 6, because the growth
    // test moves it from one to the other.
    RoleAttributeDB::gi()->Init(json{{"RoleAttribute",
                                      {{{"Id", 1}, {"RoleId", 1}, {"Level", 12}, {"Attribute", "1_1200|2_120|3_60|4_30|5_100"}},
                                       {{"Id", 2}, {"RoleId", 2}, {"Level", 5}, {"Attribute", "1_500|2_50|3_25|4_10|5_90"}},
                                       {{"Id", 3}, {"RoleId", 2}, {"Level", 6}, {"Attribute", "1_600|2_60|3_30|4_12|5_91"}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 31105}, {"RoleId", 2}, {"Position", 5}, {"BaseAttrRatio", "2_1"}, {"SuitId", 1}}}}});
    EquipBaseAttributeDB::Create();
    EquipBaseAttributeDB::gi()->Init(json{{"EquipBaseAttribute", {{{"Id", 1}, {"Attribute", "2_7"}}}}});
    EquipSuitDB::Create();
    EquipSuitDB::gi()->Init(json{{"EquipSuit", {{{"Id", 1}, {"Type", 1}}}}});
    EquipSuitRewardDB::Create();
    // The last two numbers of 2_5_3 add 3 to attribute 5, which takes role 2 from 90 to 93.
    EquipSuitRewardDB::gi()->Init(json{{"EquipSuitReward", {{{"Id", 11}, {"SuitId", 1}, {"Sort", 1}, {"Attr", "2_5_3"}}}}});
    MemoryPowerDB::Create();
    MemoryPowerDB::gi()->Init(json{{"MemoryPower", {{{"Id", 11}, {"RoleId", 2}, {"MaxLevel", 3}, {"CostRatio", 1}, {"Attr1", "1_10"}}}}});
    MemoryPowerLeverInfoDB::Create();
    MemoryPowerLeverInfoDB::gi()->Init(json{{"MemoryPowerLeverInfo", {{{"Id", 1}, {"Exp", 100}, {"Attr", "1_2"}}}}});
    MemoryPowerPositionDB::Create();
    MemoryPowerPositionDB::gi()->Init(json{{"MemoryPowerPosition", {{{"Id", 201}, {"RoleId", 2}, {"Position", 1}}}}});
  }

  using RosterLoginTest::LogIn;
  // Declaring this overload would hide the base class's LogIn, which takes an account and a
  // condition, without the using-declaration above.
  void LogIn() {
    ASSERT_TRUE(LogIn("ann", [&] { return completed == 1; })) << "the login data completed";
  }

};

TEST_F(CharactersLoginTest, LoginHoldsTheRosterAndFieldedRolesAttributes) {
  LogIn();
  auto inventory = InventoryService::gi();
  EXPECT_EQ(inventory->Gold(), 5000);
  EXPECT_EQ(inventory->Diamond(), 150);
  EXPECT_EQ(inventory->GetItemNum(104001), 0);  // no item row for it in this test's tables
  EXPECT_EQ(InventoryService::EquipItemInventory.size(), 1u);
  auto characters = CharacterService::gi();
  EXPECT_EQ(characters->characterDatas.Keys(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(characters->GetInTeamList(), std::vector<int>{1});
  EXPECT_EQ(characters->RoleListCanBattle(), (std::vector<int>{1, 2}));
  EXPECT_EQ(ClothEquipping::gi()->roleEquipping[2][5], *InventoryService::EquipItemInventory.Find(31105));
  // Role 1 from its level; role 2 with its outfit (7), the suit bonus (3) and its memory slot (none).
  const int role1[] = {1200, 120, 60, 30, 100};
  const int role2[] = {500, 50, 25, 10, 90 + 3};
  // Attribute ids run from 1 to 5 while the arrays start at 0, hence a - 1. Only attribute 2 of
  // role 2 gets the outfit's 7: 50 + 7 = 57.
  for (int a = 1; a <= 5; ++a) {
    EXPECT_EQ(attr->roleAttr[1][a], role1[a - 1]) << a;
    EXPECT_EQ(attr->roleAttr[2][a], role2[a - 1] + (a == 2 ? 7 : 0)) << a;
  }
  EXPECT_EQ(attr->roleAttr[3][1], 0);  // met but not joined: not computed
  // The summary still counts the 3 items that GetItemNum gave as 0, so it does not depend on an
  // item row.
  EXPECT_EQ(LoginSummary(), (std::vector<std::string>{
                                "gold 5000, diamonds 150 (paid 120, free 30)",
                                "items 1 kinds, 3 in all; outfits 1",
                                "role 1: level 12, relation 3, in team, attributes 1200 120 60 30 100",
                                "role 2: level 5, relation 3, attributes 500 57 25 10 93",
                                "role 3: level 1, relation 1",
                            }));
}

TEST_F(CharactersLoginTest, GrowthReachesTheRosterAndTheAttributesThroughPushes) {
  // The reply holds only the character id, so level 6 can reach the roster through the push alone.
  standIn->logic.fixtures.Override(R"({"request": 59501, "pushes": [{"message": "l2c_upd_character", "json":
      {"id": 2, "level": 6, "favourite": 2, "relation": "CHARACTER_RELATION_BOSOM", "secondCape": 31105}}],
      "replies": [{"message": "l2c_character_uplevel", "json": {"characterId": 2}}]})");
  standIn->logic.fixtures.Override(R"({"request": 54610, "pushes": [{"message": "l2c_unlock_memory_power_pos", "json":
      {"posInfos": [{"positionId": 201, "unlock": true, "cgid": 11, "powerType": 1}]}}],
      "replies": [{"message": "l2c_set_memory_power_pos", "json": {"positionId": 201}}]})");
  LogIn();
  int levelled = 0;
  RoleLevelUpServiceData data;
  data.roleid = 2;
  data.foods = {{104001, 2}, {104002, 0}};
  // The failure callback is empty: a refusal would show as levelled staying 0 until Pump gives up.
  UpgradeService::gi()->RoleLevelUp(data, CallBack<>([&] { ++levelled; }), CallBack<>());
  ASSERT_TRUE(Pump([&] { return levelled == 1; }));
  EXPECT_EQ(CharacterService::gi()->GetLevelById(2), 6);
  // The push alone moves attribute 1 from the level 5 row (500) to the level 6 row (600), with no
  // recalculation asked for here.
  EXPECT_EQ(attr->roleAttr[2][1], 600);

  int equipped = 0;
  MemoryForceService::gi()->EquipMF(201, 11, 1, CallBack<>([&] { ++equipped; }), CallBack<std::string>());
  ASSERT_TRUE(Pump([&] { return equipped == 1; }));
  // The card's option (10 x 2 at level 1) counts once the attributes are recalculated.
  attr->OnExitMemoryForceViewRecalculateAttr();
  EXPECT_EQ(attr->roleMemoryForceAttr[2][1], 20);
  // 600 from the level 6 row plus the card's 20.
  EXPECT_EQ(attr->roleAttr[2][1], 620);
}

}  // namespace
}  // namespace varel::game
