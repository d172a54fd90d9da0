// The operations tables add to the generic accessor.
#include <limits>
#include <nlohmann/json.hpp>

#include "config/config_joins.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/item_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

using nlohmann::json;

// An owned outfit as the inventory holds it.
struct Equip {
  int id = 0;
  int level = 0;
  int star = 0;
  int skilllevel = 0;
};

// Wraps the rows in a file object under the table name that the model's row info gives, so a test
// lists only rows and can't misname the table.
template <class DB>
void Load(const json& rows) {
  DB::Create();
  json file;
  file[std::string(RowInfo<typename DB::Model>().tableName)] = rows;
  DB::gi()->Init(file);
}

// Copies the map in its iteration order, so comparing two results checks the order of the
// attributes as well as their values.
std::vector<std::pair<int, float>> Entries(const AttrMap& map) { return {map.begin(), map.end()}; }

using TableOpsTest = varel::testing::GameTest;
using varel::testing::ReplaceJoin;

TEST_F(TableOpsTest, ItemDecomposeCellsAreReadLeniently) {
  Load<ItemDB>({{{"Id", 1}, {"DecomposeCost", "3_0_500"}, {"DecomposeReturn", "1_101_2|1_102"}},
                {{"Id", 2}, {"DecomposeCost", "3_0"}, {"DecomposeReturn", "1_x_3|1_7_y"}},
                {{"Id", 3}, {"DecomposeCost", "3_0_x"}}});
  auto items = ItemDB::gi();
  // The coin cost is the third piece of the cell. A cell with two pieces, a third piece that is no
  // number and an unknown item all cost 0.
  EXPECT_EQ(items->GetCostCoin(1), 500);
  EXPECT_EQ(items->GetCostCoin(2), 0);
  EXPECT_EQ(items->GetCostCoin(3), 0);
  EXPECT_EQ(items->GetCostCoin(9), 0);
  // "1_101_2" reads as item 101, twice. "1_102" has no count and is dropped.
  auto back = items->GetDecomposeReturn(1);
  EXPECT_EQ((std::vector<std::pair<int, int>>(back.begin(), back.end())), (std::vector<std::pair<int, int>>{{101, 2}}));
  // A piece with all three parts is kept even when one is no number; that part reads as 0, so
  // "1_x_3" gives item 0 with count 3 and "1_7_y" gives item 7 with count 0.
  auto lenient = items->GetDecomposeReturn(2);
  EXPECT_EQ((std::vector<std::pair<int, int>>(lenient.begin(), lenient.end())),
            (std::vector<std::pair<int, int>>{{0, 3}, {7, 0}}));
  EXPECT_TRUE(items->GetDecomposeReturn(3).empty());
}

TEST_F(TableOpsTest, OutfitAttributesCombineInCellOrder) {
  Load<ItemEquipDB>({{{"Id", 11}, {"BaseAttrRatio", "1_1.5|2_2"}, {"SkillId", "1_5001|2_5002"}}});
  Load<EquipBaseAttributeDB>({{{"Id", 1}, {"Attribute", "2_100|1_40|3_7"}}, {{"Id", 2}, {"Attribute", "2_150|1_50"}}});
  Load<EquipExtraAttributeDB>({{{"Id", 1101}, {"ExtraAttr", "1_5|4_3"}}, {{"Id", 1102}, {"ExtraAttr", "1_9|5_1"}}});
  Load<SkillDB>({{{"Id", 5002}, {"Attribute", "4_2"}}});
  auto equips = ItemEquipDB::gi();

  // Each base value of the level row is multiplied by the outfit's ratio: 40 * 1.5 = 60 and 100 *
  // 2 = 200. Attribute 3 has no ratio and drops out.
  EXPECT_EQ(Entries(equips->GetItemAttr(Equip{11, 1, 0, 1})), (std::vector<std::pair<int, float>>{{1, 60}, {2, 200}}));
  EXPECT_EQ(Entries(equips->GetItemExtraAttr(Equip{11, 1, 1, 1})), (std::vector<std::pair<int, float>>{{1, 5}, {4, 3}}));
  // The star's extras are added to the scaled base: 60 + 5 = 65. Attribute 4 is only in the extras
  // and joins with its own value.
  EXPECT_EQ(Entries(equips->GetItemTotalAttr(Equip{11, 1, 1, 1})),
            (std::vector<std::pair<int, float>>{{1, 65}, {2, 200}, {4, 3}}));
  EXPECT_EQ(Entries(equips->GetItemBaseAndExtraAttr(Equip{11, 1, 3, 1})), Entries(equips->GetItemAttr(Equip{11, 1, 3, 1})))
      << "no row for star 3: no extra attributes";
  // The overall sum also takes the attributes of the skill at the outfit's skill level: level 2
  // names skill 5002, whose "4_2" raises attribute 4 from 3 to 5.
  EXPECT_EQ(Entries(equips->GetItemEquipOverAllAttr(Equip{11, 1, 1, 2})),
            (std::vector<std::pair<int, float>>{{1, 65}, {2, 200}, {4, 5}}));
  EXPECT_EQ(equips->GetSkillID(Equip{11, 1, 0, 2}), 5002);
  // A skill level the cell doesn't list gives 0, not the nearest one.
  EXPECT_EQ(equips->GetSkillID(Equip{11, 1, 0, 3}), 0);
  // The difference of two level rows is scaled too: (50 - 40) * 1.5 = 15 and (150 - 100) * 2 =
  // 100.
  EXPECT_EQ(Entries(equips->GetAttrChanging(11, 1, 2)), (std::vector<std::pair<int, float>>{{1, 15}, {2, 100}}));
  // Equal levels keep their attributes with a change of 0 instead of giving an empty map.
  EXPECT_EQ(Entries(equips->GetAttrChanging(11, 1, 1)), (std::vector<std::pair<int, float>>{{1, 0}, {2, 0}}));
  // From star 1 to star 2 only attributes that both rows hold are compared: attribute 1 goes from
  // 5 to 9. Attribute 4, lost, and attribute 5, gained, are left out.
  EXPECT_EQ(Entries(EquipExtraAttributeDB::gi()->GetItemExtraAttrChanged(Equip{11, 1, 1, 1})),
            (std::vector<std::pair<int, float>>{{1, 4}}));

  // A repeated id keeps its first value and is only logged, unlike GetRoleAttributeDic, which
  // throws on one.
  EXPECT_EQ(Entries(ItemEquipDB::string2dic("1_10|1_20")), (std::vector<std::pair<int, float>>{{1, 10}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "同一属性ID出现了2条 ：1_10|1_20"));
  EXPECT_TRUE(ItemEquipDB::string2dic("").empty());
  EXPECT_EQ(AttributeDB::GetAttribute("1_100|2_200", 2), 200);
  EXPECT_EQ(AttributeDB::GetAttribute("1_100", 5), 0);
  EXPECT_EQ(AttributeDB::GetAttribute("21_100|1_5", 1), 5) << "whole ids only";
}

// An outfit's id and star come from the server: the star row's id (id * 100 + star) and the next star's are
// made without wrapping, so extremes name no row rather than another outfit's.
TEST_F(TableOpsTest, AnOutfitsStarRowIsNamedWithoutWrapping) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  Load<EquipExtraAttributeDB>({{{"Id", 1101}, {"ExtraAttr", "1_5"}}, {{"Id", 1102}, {"ExtraAttr", "1_9"}}});
  auto stars = EquipExtraAttributeDB::gi();
  // The two sizes tell whether the star's own row and the comparison with the next star were
  // found. Outfit 11 at star 2 has row 1102 but no 1103, hence 1 and 0. In the last case 2^30 *
  // 100 is a multiple of 2^32, so 32 bits would lose it entirely and leave 1101.
  struct Case {
    int id, star;
    size_t extra, changed;
  } cases[] = {{11, 1, 1, 1}, {11, 2, 1, 0}, {11, kMax, 0, 0}, {11, kMin, 0, 0}, {11, -1, 0, 0},
               {kMax, 1, 0, 0}, {kMin, kMax, 0, 0}, {kMax, kMax, 0, 0}, {0, 1101, 1, 1},
               {11 + (1 << 30), 1, 0, 0}};  // wrapped in 32 bits, its id would be outfit 11's 1101
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.star));
    EXPECT_EQ(stars->ExtraAttr(c.id, c.star).size(), c.extra);
    EXPECT_EQ(stars->ExtraAttrChanged(c.id, c.star).size(), c.changed);
  }
}

TEST_F(TableOpsTest, CharacterAttributesAndFavourability) {
  Load<RoleAttributeDB>({{{"Id", 1}, {"RoleId", 4}, {"Level", 1}, {"Attribute", "2_100|5_30"}},
                         {{"Id", 2}, {"RoleId", 4}, {"Level", 2}, {"Attribute", "2_120|8_5"}},
                         {{"Id", 3}, {"RoleId", 5}, {"Level", 1}, {"Attribute", "15_7|5_30|15_8"}}});
  auto roles = RoleAttributeDB::gi();
  // An attribute that is new at the higher level counts from 0, so 8 gives 5, while attribute 5,
  // gone at level 2, is not listed. Rows are found by RoleId and Level, not by Id.
  auto diff = roles->GetAttrDiff(4, 1, 2);
  EXPECT_EQ((std::vector<std::pair<int, int>>(diff.begin(), diff.end())), (std::vector<std::pair<int, int>>{{2, 20}, {8, 5}}));
  // Reading one attribute works on this row although it holds attribute 15 twice; building the
  // whole map from it throws below.
  EXPECT_EQ(roles->GetRoleAttributeById(5, *roles->GetDataById(3)), 30);
  EXPECT_EQ(roles->GetRoleAttributeById(3, 99, 2), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetRoleAttribute Failed!!! RoleId: 3 RoleLevel:99"));
  EXPECT_THROW(roles->GetRoleAttributeDic(5, 1), ArgumentException) << "a repeated attribute is a data error";

  Load<FavorabilityExpDB>({{{"Id", 1}, {"Exp", 100}}, {{"Id", 2}, {"Exp", 200}}, {{"Id", 3}, {"Exp", 300}}});
  // The total is paid off level by level: 250 - 100 leaves 150, short of the next 200. Past the
  // last level the rest stays: 700 - 600 = 100.
  EXPECT_EQ(FavorabilityExpDB::gi()->GetCurLvExp(250), 150);
  EXPECT_EQ(FavorabilityExpDB::gi()->GetCurLvExp(700), 100);
  // MaxLv reads the MaxFavorLevel constant, so this check has to run before the ConstantDB load
  // below.
  EXPECT_THROW(FavorabilityExpDB::gi()->MaxLv(), ConfigError);
  Load<ConstantDB>({{{"Id", "MaxFavorLevel"}, {"Value", 10}}});
  EXPECT_EQ(FavorabilityExpDB::gi()->MaxLv(), 10);
}

TEST_F(TableOpsTest, SkillDescriptionsFillTheirValues) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // A text without ";" is shown as it stands, and one with more than two parts gives an empty
  // string. Otherwise the second part holds the values, joined by "|", that replace #$0#, #$1# and
  // so on. One leading % comes off them, so "%%5" shows as "%5".
  const Case cases[] = {
      {"plain $0 #text", "plain $0 #text"},
      {"a;b;c", ""},
      {"Deal #$0# damage, #$1# times;%150|3", "Deal 150 damage, 3 times"},
      {"#$0#;%%5", "%5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load<TextDB>({{{"Id", 9}, {"Text", c.text}}});
    Load<SkillDB>({{{"Id", 1}, {"Desc", 9}}});
    EXPECT_EQ(SkillDB::gi()->GetSkillDesc(1), c.shown);
    // Both tables feed the description, so both are reset before the next case loads its own rows
    // under the same ids.
    TextDB::gi()->Reset();
    SkillDB::gi()->Reset();
  }
  Load<BattleBuffDB>({{{"Id", 1}, {"Type", 2}, {"Round", 1}}, {{"Id", 2}, {"Type", 2}, {"Round", 2}}});
  EXPECT_EQ(BattleBuffDB::gi()->GetModelByTypeAndRound(2, 2)->Id, 2);
  EXPECT_EQ(BattleBuffDB::gi()->GetModelByTypeAndRound(2, 3), nullptr);
}

TEST_F(TableOpsTest, BattleSetUpPicksFreePositionsByWeight) {
  Load<FightPosDB>({{{"Id", 7}, {"Pos1", 5}, {"Pos2", 9}, {"Pos3", 1}, {"Pos4", 8}, {"Pos5", 7}, {"Pos6", 3}}});
  auto picks = FightPosDB::gi()->GetFilteredData({7}, {2, 5});
  // Each pick is the row's id, the position and its weight, heaviest first. Positions 2 and 5 are
  // taken, so their weights 9 and 7 don't appear.
  EXPECT_EQ(picks, (std::vector<std::tuple<int, int, int>>{{7, 4, 8}, {7, 1, 5}, {7, 6, 3}, {7, 3, 1}}));
  EXPECT_TRUE(FightPosDB::gi()->GetFilteredData({7}, {1, 2, 3, 4, 5, 6}).empty());
  // A full board gives an empty list, but an unknown row id throws.
  EXPECT_THROW(FightPosDB::gi()->GetFilteredData({8}, {}), ConfigError);

  Load<NpcDB>({{{"Id", 10001}, {"Attribute", "15_80|5_30"}}});
  EXPECT_EQ(NpcDB::gi()->GetAttributeById(10001, 5), 30);
  EXPECT_EQ(NpcDB::gi()->GetAttributeById(10001, 2), 0);
}

TEST_F(TableOpsTest, BattleLinesFollowTheirRules) {
  Load<FightTalkDB>({{{"Id", 1}, {"StageId", -1}, {"Round", -1}, {"RoleId", 3}, {"TalkType", 2}},
                     {{"Id", 2}, {"StageId", 50}, {"Round", -1}, {"RoleId", 3}, {"TalkType", 2}},
                     {{"Id", 3}, {"StageId", 50}, {"Round", 3}, {"RoleId", 3}, {"TalkType", 1}},
                     {{"Id", 4}, {"StageId", -1}, {"RoleId", 3}, {"TalkType", 4}, {"Parm1", 77}},
                     {{"Id", 5}, {"StageId", -1}, {"TalkType", 9}},
                     {{"Id", 6}, {"StageId", 50}, {"TalkType", 9}},
                     {{"Id", 7}, {"StageId", 50}, {"TargetId", 3}, {"TalkType", 7}, {"Parm1", 5000}}});
  auto talk = FightTalkDB::gi();
  // Rows 1 and 2 both fit this call. It is repeated because the stage's own line must win each
  // time, not just in one pick.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(talk->GetModel(50, 3, 3, FightTalkType::DIE)->Id, 2) << "the stage's own line";
  // Stage 51 has no line of its own, so the general row 1 serves it.
  EXPECT_EQ(talk->GetModel(51, 3, 3, FightTalkType::DIE)->Id, 1);
  EXPECT_EQ(talk->GetModel(50, 3, 3, FightTalkType::START)->Id, 3);
  // Row 3 is bound to round 3, and no general START line stands behind it for round 2.
  EXPECT_EQ(talk->GetModel(50, 2, 3, FightTalkType::START), nullptr);
  EXPECT_EQ(talk->GetActionTalk(99, 3, 77)->Id, 4) << "StageId -1 serves every stage";
  ASSERT_EQ(talk->GetBattleCompleteTalk(50, true).size(), 1u);
  EXPECT_TRUE(talk->GetBattleCompleteTalk(99, true).empty()) << "no general lines at the end";

  // Parm1 5000 is a share in ten-thousandths, so a unit at 50 of 100 is exactly at the threshold
  // and one at 51 is above it.
  const std::vector<FightTalkUnit> units{{3, 100, 50}, {3, 100, 51}};
  EXPECT_TRUE(talk->GetRoleHpLowDialogs(50, units, FightTalkType::HP_LOW).empty()) << "not a main-story battle";
  ReplaceJoin mainStory(ConfigJoins::Get().mainStoryBattle, [] { return true; });
  EXPECT_EQ(talk->GetRoleHpLowDialogs(50, units, FightTalkType::HP_LOW).size(), 1u) << "at the threshold, not above";

  Load<BattleFailTipsDB>({{{"Id", 1}, {"MinLevel", 1}, {"MaxLevel", 10}}, {{"Id", 2}, {"MinLevel", 5}, {"MaxLevel", 20}}});
  // Level 7 lies in both ranges, 1 to 10 and 5 to 20; level 15 only in the second.
  EXPECT_EQ(BattleFailTipsDB::gi()->GetTipsCfgs(7).size(), 2u);
  EXPECT_EQ(BattleFailTipsDB::gi()->GetTipsDataByLv(15)->Id, 2);
  Load<CutInDialogDB>({{{"Id", 1}, {"RoleId", 1}}});
  EXPECT_EQ(CutInDialogDB::gi()->GetCutInDialogCfg(1), nullptr);
}

TEST_F(TableOpsTest, StageLimitsAndCostsTakeTheMonthCardAndTheBonuses) {
  Load<ConstantDB>({{{"Id", "MonthCardExtraHardStageNum"}, {"Value", 2}}, {{"Id", "MonthCardExtraDailyStageNum"}, {"Value", 1}}});
  Load<StageDataDB>({{{"Id", 1}, {"Diffculty", 2}, {"DailyLimit", 3}, {"Cost", 6}, {"Chapter", 4}},
                     {{"Id", 2}, {"Diffculty", 1}, {"DailyLimit", 3}, {"Cost", 6}},
                     {{"Id", 3}, {"Diffculty", 2}, {"DailyLimit", 0}, {"Cost", 6}}});
  auto stages = StageDataDB::gi();
  EXPECT_EQ(stages->GetDataById(1)->ExtraDailyLimit(), 0) << "no month card, no bonus";
  EXPECT_EQ(stages->GetDataById(1)->FirstReduceCost(), 0);

  std::vector<std::tuple<int, int, int, int>> asked;
  ReplaceJoin monthCard(ConfigJoins::Get().monthCard, [] { return ConfigJoins::MonthCardState{true, 0}; });
  // Records what the tables ask for and answers by bonus: 5 gives one more entry, 4 gives 2500,
  // and the rest give 1; the cost cuts read these as ten-thousandths.
  ReplaceJoin bonuses(ConfigJoins::Get().stageBuffTotal, [&](int kind, int bonus, int chapter, int daily) {
    asked.emplace_back(kind, bonus, chapter, daily);
    return bonus == 5 ? 1 : bonus == 4 ? 2500 : 1;
  });
  // Two entries from the month card's hard-stage constant and one from the bonus.
  EXPECT_EQ(stages->GetDataById(1)->ExtraDailyLimit(), 3);
  EXPECT_EQ(stages->GetDataById(2)->MonthCardExtraDalilyLimit(), 0) << "normal stages get no month-card entries";
  EXPECT_EQ(stages->GetDataById(3)->ExtraDailyLimit(), 0) << "no daily limit, no extras";
  // 25 % of 6 is 1.5, and the cut rounds up to 2.
  EXPECT_EQ(stages->GetDataById(1)->FirstReduceCost(), -2);
  EXPECT_EQ(stages->GetDataById(1)->SweepReduceCost(), -1) << "0.01 % still lowers the cost by 1";
  // The first question came from stage 1's ExtraDailyLimit: it passes the row's Chapter, 4, and -1
  // in the daily slot.
  EXPECT_EQ(asked.front(), std::make_tuple(2, 5, 4, -1));

  Load<DailyStageDB>({{{"Id", 1}, {"Type", 5}, {"DailyLimit", 2}, {"Cost", 6}}});
  auto daily = DailyStageDB::gi()->GetDataById(1);
  // Cleared so that the front entry checked below is the daily stage's own question.
  asked.clear();
  struct Case {
    int total;
    int reduce;
  };
  // 5000 takes half of the cost of 6. 15000 would take 9, but the cut stops at the cost itself.
  for (const Case& c : {Case{0, 0}, Case{5000, -3}, Case{10000, -6}, Case{15000, -6}}) {
    ReplaceJoin total(ConfigJoins::Get().stageBuffTotal, [&](int kind, int bonus, int chapter, int type) {
      asked.emplace_back(kind, bonus, chapter, type);
      return bonus == 6 ? c.total : 0;
    });
    EXPECT_EQ(daily->ReduceCost(), c.reduce) << c.total;
    EXPECT_GE(daily->Cost + daily->ReduceCost(), 0) << "a cost never falls below 0";
  }
  // A daily stage passes chapter 0 and its own Type, 5, in the last slot.
  EXPECT_EQ(asked.front(), std::make_tuple(3, 6, 0, 5));
  EXPECT_EQ(daily->MonthCardExtraDalilyLimit(), 1);
}

}  // namespace
}  // namespace varel::game
