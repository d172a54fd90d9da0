// Who takes part in a battle, which skills they can use and which effects the battle keeps ready.
#include "game/battle/battle_helper.h"

#include <nlohmann/json.hpp>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "core/logger.h"
#include "game/characters/character_service.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Table = std::vector<std::pair<std::string, int>>;

// Turns an effect table into a plain list. Comparing lists also checks the order of the entries,
// so the expected values below must be written in the order the helper adds them.
Table Pairs(const BattleHelper::EffectTable& table) {
  Table out;
  for (const auto& [name, count] : table) out.emplace_back(name, count);
  return out;
}

// Fixture with small hand-made tables whose rows point at each other, some of them in circles, so
// the helpers' walks over summons, skills and buffs must remember what they have visited in order
// to end.
class BattleHelperTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Logger::Enable = true;
    RoleDB::Create();
    // Rows 50 and 51 both have Type 3 and count as assistants; only 50, whose RoleId is 0, is also
    // an NPC assistant.
    RoleDB::gi()->Init(json{{"Role",
                             {{{"Id", 1}, {"NormalAttackId", 100}, {"CombinedSkillId", 110}},
                              {{"Id", 2}, {"NormalAttackId", 120}, {"ActiveSkillId", 121}, {"PassiveSkillId", "122|123"}},
                              {{"Id", 50}, {"Type", 3}, {"RoleId", 0}, {"NormalAttackId", 130}},
                              {{"Id", 51}, {"Type", 3}, {"RoleId", 2}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc",
                            {{{"Id", 10001}, {"NormalAttackId", 0}, {"SkillId", "500"}},
                             {{"Id", 20001}, {"NormalAttackId", 501}},
                             {{"Id", 20002}, {"NormalAttackId", 200}},
                             {{"Id", 10002}, {"NormalAttackId", 615}}}}});
    NpcSetDB::Create();
    NpcSetDB::gi()->Init(json{{"NpcSet", {{{"Id", 1}, {"Npc1", 10001}, {"Npc5", 20002}}, {{"Id", 2}, {"Npc1", 10002}}}}});
    SkillDB::Create();
    // The skills and buffs members are declared further down but have initialisers, so they are
    // filled when the fixture is constructed, before SetUp runs.
    SkillDB::gi()->Init(json{{"Skill", skills}});
    BuffDB::Create();
    BuffDB::gi()->Init(json{{"Buff", buffs}});
    BattleBuffDB::Create();
    // Buff 800 is listed by both Type 2 rows, and buff 802 has no effect; neither may add to the
    // counts expected for the whole battle.
    BattleBuffDB::gi()->Init(json{{"BattleBuff",
                                   {{{"Id", 1}, {"Type", 2}, {"BuffList", "800_10|801_5"}},
                                    {{"Id", 2}, {"Type", 2}, {"BuffList", "800_10"}},
                                    {{"Id", 3}, {"Type", 4}, {"BuffList", "802_1"}}}}});
  }

  // In an Effect entry the number before the colon decides the count: 1 gives one copy, 3 gives as
  // many as the skill has targets. Skill 610 with target type 3 thus needs one hit and six boom.
  json skills = {
      // summons: 500 brings 20001, whose 501 brings 20002 and 20001 again
      {{"Id", 500}, {"SkillType", 9}, {"Parm2", "20001_1"}},
      {{"Id", 501}, {"SkillType", 9}, {"Parm2", "20002_1|20001_2"}},
      // links: 600 follows with 601 and its buff changes to 602, which leads back to 600
      {{"Id", 600}, {"NextSkill", 601}, {"Buff", "1_100_0_0_0_700"}},
      {{"Id", 601}},
      {{"Id", 602}, {"NextSkill", 600}},
      // effects by target type
      {{"Id", 610}, {"TargetType", 3}, {"Effect", "1:hit|3:boom"}},
      {{"Id", 611}, {"TargetType", 15}, {"TargetParm", "2,50"}, {"Effect", "3:boom"}},
      {{"Id", 612}, {"TargetType", 15}, {"Effect", "3:boom"}},
      {{"Id", 613}, {"TargetType", 38}, {"Parm", "4"}, {"Effect", "3:boom"}},
      {{"Id", 614}, {"TargetType", 99}, {"Effect", "1:hit|3:boom"}},
      {{"Id", 615}, {"TargetType", 3}, {"Effect", "1:|bad|3:boom"}},
      // buff counts: an explicit target type, the skill's own, then a linked cycle
      {{"Id", 620}, {"TargetType", 7}, {"StartBuff", "2_0_810|0_0_811"}, {"AttackBuff", "0_0_0_40_2_812|short"}},
      {{"Id", 100}, {"Effect", "1:slash"}},
      {{"Id", 110}, {"Effect", "1:combo"}},
      {{"Id", 120}, {"Effect", "1:cut"}},
      {{"Id", 130}, {"Effect", "1:assist"}},
      {{"Id", 200}, {"Effect", "3:blast"}, {"TargetType", 4}},
  };
  // Starting at 812, Parm1 leads to 813 and Parm2 to 814; 813 points back to 812, and 814 leads to
  // 815 and on to 817. The malformed x in the Parm2 of 814 ends that list, so 816 behind it is not
  // reached.
  json buffs = {
      {{"Id", 700}, {"Type", 16}, {"Parm1", "602"}},
      {{"Id", 800}, {"Effect", "atA"}},
      {{"Id", 801}, {"Effect", "atB"}},
      {{"Id", 802}},
      {{"Id", 810}, {"Effect", "e810"}, {"ExtraEff2", "x810"}},
      {{"Id", 811}, {"Effect", "e811"}},
      {{"Id", 812}, {"Type", 18}, {"Effect", "e812"}, {"Parm1", "2_0_813"}, {"Parm2", "814"}},
      {{"Id", 813}, {"Type", 50}, {"Effect", "e813"}, {"Parm2", "812"}},
      {{"Id", 814}, {"Type", 8}, {"Effect", "e814"}, {"Parm2", "1_0_815|x|3_0_816"}},
      {{"Id", 815}, {"Type", 27}, {"Effect", "e815"}, {"Parm2", "1"}, {"Parm3", "0_817|5"}},
      {{"Id", 816}, {"Effect", "never"}},
      {{"Id", 817}, {"Effect", "e817"}},
      {{"Id", 900}, {"Effect", "tower900"}},
      {{"Id", 901}, {"Effect", "tower901"}},
      {{"Id", 902}, {"Effect", "tower902"}},
  };
};

// Covers the edges of the id and type checks: 10000 is the first NPC id, and an id without a role
// row is simply not an assistant.
TEST_F(BattleHelperTest, IdsAndKinds) {
  EXPECT_FALSE(BattleHelper::IsNpc(9999));
  EXPECT_TRUE(BattleHelper::IsNpc(10000));
  EXPECT_FALSE(BattleHelper::IsMainStage(FightType::NONE));
  EXPECT_TRUE(BattleHelper::IsMainStage(FightType::Random));
  EXPECT_FALSE(BattleHelper::IsMainStage(FightType::Daily));
  EXPECT_TRUE(BattleHelper::IsAssis(50));
  EXPECT_TRUE(BattleHelper::IsNpcAssis(50));
  EXPECT_TRUE(BattleHelper::IsAssis(51));
  EXPECT_FALSE(BattleHelper::IsNpcAssis(51));
  EXPECT_FALSE(BattleHelper::IsAssis(2));
  EXPECT_FALSE(BattleHelper::IsAssis(77));  // no row
  const auto& counts = BattleHelper::TargetType2Num();
  EXPECT_EQ(counts.size(), 43u);
  EXPECT_EQ(counts.at(35), 1);
  EXPECT_EQ(counts.at(11), 2);
  EXPECT_EQ(counts.at(14), 3);
  EXPECT_EQ(counts.at(42), 6);
  EXPECT_EQ(counts.at(41), 12);
  EXPECT_EQ(counts.at(34), -1);
}

TEST_F(BattleHelperTest, AssistantsAndTeam) {
  // Each entry is slot_id with slots counted from 1, so 2_1001 lands at index 1 and 5_1002 at
  // index 4.
  EXPECT_EQ(BattleHelper::GetFightAssistIds("2_1001|5_1002"), (std::array<int, 6>{0, 1001, 0, 0, 1002, 0}));
  // Slot 7 is out of range, x is not a number and 3_3_3 has a part too many. Each is reported and
  // skipped, and the valid 1_50 after them is still used.
  EXPECT_EQ(BattleHelper::GetFightAssistIds("7_1|x_2|3_3_3|1_50"), (std::array<int, 6>{50, 0, 0, 0, 0, 0}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);  // each bad entry
  EXPECT_TRUE(BattleHelper::GetAllFightAssistRoleIds("", true).empty());
  EXPECT_EQ(BattleHelper::GetAllFightAssistRoleIds("1_50|2_0", false), (std::set<int>{50}));

  EXPECT_EQ(BattleHelper::GetFightRoleIds(), (std::array<int, 6>{}));  // no team yet
  CharacterService::Create();
  CharacterService::gi()->CurTeam = std::array<int, 6>{0, 2, 0, 10001, 0, 0};
  EXPECT_EQ(BattleHelper::GetAllFightRoleIds(false), (std::set<int>{2, 10001}));
  // With summons included, team member 10001 brings 20001 through skill 500, and 20001 brings
  // 20002 through skill 501. The walk therefore has to follow the summoned units as well.
  EXPECT_EQ(BattleHelper::GetAllFightRoleIds(true), (std::set<int>{2, 10001, 20001, 20002}));
}

TEST_F(BattleHelperTest, EnemiesAndSummons) {
  EXPECT_EQ(BattleHelper::GetAllSummonIds(10001), (std::set<int>{20001, 20002}));
  // A unit is part of its own summons only if something it calls brings it back, as skill 501 does
  // for 20001; 10001 above is not in its own set.
  EXPECT_EQ(BattleHelper::GetAllSummonIds(20001), (std::set<int>{20001, 20002}));  // summoned back by its own
  EXPECT_TRUE(BattleHelper::GetAllSummonIds(19999).empty());                      // no NPC row
  auto waves = BattleHelper::GetRoundEnemys("1|9");
  ASSERT_EQ(waves.size(), 2u);
  EXPECT_EQ(waves[0], (std::array<int, 6>{10001, 0, 0, 0, 20002, 0}));
  EXPECT_EQ(waves[1], (std::array<int, 6>{}));  // a missing line-up is still a wave
  EXPECT_EQ(BattleHelper::GetAllNenmyIds("1", false), (std::set<int>{10001, 20002}));
  EXPECT_EQ(BattleHelper::GetAllNenmyIds("1", true), (std::set<int>{10001, 20001, 20002}));
  // The overload for ready NPC rows: five of the six slots are null and are skipped, and 20001
  // adds the 20002 it summons.
  std::vector<std::array<std::shared_ptr<NpcModel>, 6>> rows(1);
  rows[0][2] = NpcDB::gi()->GetDataById(20001);
  EXPECT_EQ(BattleHelper::GetAllNenmyIds(rows, true), (std::set<int>{20001, 20002}));
}

TEST_F(BattleHelperTest, SkillsOfUnitsAndTheirLinks) {
  // 600 names 601 as its next skill, and its buff 700 changes to 602, which leads back to 600.
  // Skill 601 links to nothing and gives an empty set, without itself.
  EXPECT_EQ(BattleHelper::GetSkillAllLinkedSkillIds(600), (std::set<int>{600, 601, 602}));
  EXPECT_EQ(BattleHelper::GetSkillAllLinkedSkillIds(601), (std::set<int>{}));
  // Only the skill that comes in through a buff is extra; the 601 reached by NextSkill is left
  // out.
  EXPECT_EQ(BattleHelper::GetExtraSkillIds(600), (std::set<int>{602}));
  EXPECT_EQ(BattleHelper::GetEnemySkillIds(10001), (std::set<int>{0, 500}));  // the normal attack as it is
  EXPECT_TRUE(BattleHelper::GetEnemySkillIds(10009).empty());
  EXPECT_EQ(BattleHelper::GetRoleSkillIds(2), (std::set<int>{120, 121, 122, 123}));
  EXPECT_EQ(BattleHelper::GetRoleSkillIds(50), (std::set<int>{130}));
  CharacterService::Create();
  // The CharacterService is created first here, and the set for role 1 then holds the combined
  // skill 110 beside the normal attack 100.
  EXPECT_EQ(BattleHelper::GetRoleSkillIds(1), (std::set<int>{100, 110}));  // with the combined skill
  // The three are 810 and 811 from StartBuff and 812 from AttackBuff; the entry short has too few
  // fields and is dropped.
  ASSERT_EQ(BattleHelper::GetSkillAllBuffCfgs(620).size(), 3u);
  // Only the first entry survives: 1_2 has no buff id, and 999 has no row in the table.
  EXPECT_EQ(BattleHelper::BuffStr2BuffCfgs("1_2_810|1_2|9_9_999", 0).size(), 1u);
}

TEST_F(BattleHelperTest, SkillEffectCountsFollowTheTargets) {
  struct Case {
    int skill;
    Table want;
  };
  // Shows where the target count comes from: 610 takes it from the type, 611 from the 2 in
  // TargetParm, 612 falls back to 1 without that parameter, and 613 reads 4 from Parm. For 615 the
  // empty name is still counted here while bad is reported, and an unknown skill gives an empty
  // table.
  for (const Case& c : std::vector<Case>{{610, {{"hit", 1}, {"boom", 6}}},
                                         {611, {{"boom", 2}}},
                                         {612, {{"boom", 1}}},
                                         {613, {{"boom", 4}}},
                                         {614, {{"hit", 1}}},  // a target type outside the list drops the pair
                                         {615, {{"", 1}, {"boom", 6}}},
                                         {999, {}}})
    EXPECT_EQ(Pairs(BattleHelper::GetSkillAllEffectNamesWithCount(c.skill)), c.want) << c.skill;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TargetType 越界: 99"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Skill Effect 格式错误: 1:|bad|3:boom"));
}

TEST_F(BattleHelperTest, BuffEffectsFollowLinksOnceEach) {
  // 810 on 3 units, 811 on the skill's single target, 812 on 12 and what it leads to, round and round.
  EXPECT_EQ(Pairs(BattleHelper::GetSkillBuffNamesWithCount(620)),
            (Table{{"e810", 3}, {"x810", 3}, {"e811", 1}, {"e812", 12}, {"e813", 3}, {"e814", 1}, {"e815", 1},
                   {"e817", 1}}));

  BattleHelper::EffectTable table;
  // Merging keeps the larger count whichever comes first, and never the sum: 3 then 6 and 6 then 3
  // both end at 6. An empty name is not entered.
  BattleHelper::Merge(table, "a", 3);
  BattleHelper::Merge(table, "a", 6);
  BattleHelper::Merge(table, "b", 6);
  BattleHelper::Merge(table, "b", 3);
  BattleHelper::Merge(table, "", 9);
  EXPECT_EQ(Pairs(table), (Table{{"a", 6}, {"b", 6}}));
}

TEST_F(BattleHelperTest, WholeBattleTable) {
  CharacterService::Create();
  // The empty entry is passed over without a message, while bad and 3_x_902 are reported. The
  // valid 3_0_902 at the end shows that a bad entry does not stop the ones after it.
  const std::vector<std::string> tower{"1_0_900", "", "2_0_901", "bad", "3_x_902", "3_0_902"};
  auto table = BattleHelper::AllBattleEffectNames("1", {1, 10001}, {2, 2, 4}, "1_1_810|2_1_810|3_1_810|4_1_999",
                                                  &tower);
  // blast comes from enemy 20002, slash and combo from role 1, atA and atB from action-time type
  // 2, whose repetition changes nothing. Type 4 leads to a buff without an effect, stage buff 999
  // has no row, and the x810 of buff 810 is not taken for stage buffs.
  EXPECT_EQ(Pairs(table), (Table{{"blast", 6},
                                 {"slash", 1},
                                 {"combo", 1},
                                 {"atA", 1},
                                 {"atB", 1},
                                 {"e810", 3},
                                 {"tower900", 6},
                                 {"tower901", 6},
                                 {"tower902", 12},
                                 {"卡片死亡_光尘消散", 6}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TowerSpeStartBuffs 参数配置错误: bad"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TowerSpeStartBuffs 参数配置错误: 3_x_902"));

  BattleHelper::EffectTable empty;
  // An empty enemy set and a null list of tower buffs are valid input and leave the table as it
  // was.
  BattleHelper::AddEnemyAllEffects(empty, "");
  BattleHelper::AllMultiTowerBuffEffectNames(empty, nullptr);
  EXPECT_TRUE(empty.empty());
  BattleHelper::AddRolesAllEffects(empty, {615});  // not a role
  EXPECT_TRUE(empty.empty());
}

// Enemy set 2 holds NPC 10002, whose normal attack is skill 615. That skill's own table contains
// an empty name, which is dropped with a warning on the way into the battle's table, leaving only
// boom.
TEST_F(BattleHelperTest, EmptySkillEffectNamesAreReportedNotMerged) {
  BattleHelper::EffectTable table;
  BattleHelper::AddEnemyAllEffects(table, "2");
  EXPECT_EQ(Pairs(table), (Table{{"boom", 6}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "GetSkillAllEffectNamesWithCount 统计到空特效"));
}

}  // namespace
}  // namespace varel::game
