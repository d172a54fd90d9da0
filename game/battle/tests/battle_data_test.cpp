// The battle's set-up from the stage tables and the tower level, by fight type.
#include "game/battle/battle_data.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/outfit_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "game/characters/character_service.h"
#include "game/stages/chapter_service.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"
#include "core/logger.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Each row starts with Cost 6 and DailyLimit 3. update overwrites keys that exist and adds the
// rest, so an extra Cost of 0 makes a free stage. It throws on a value that isn't an object, hence
// the default of an empty object and not null.
json Stage(int id, int round, const std::string& npcSet, json extra = json::object()) {
  json row = {{"Id", id}, {"Round", round}, {"NpcSet", npcSet}, {"Cost", 6}, {"DailyLimit", 3}};
  row.update(extra);
  return row;
}

// The fixture fills the tables and services that a BattleData reads while it is constructed, so a
// test needs little more than to construct one and compare CfgData. The static helpers turn rows
// and pointers into ids, which compare by value.
class BattleDataTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Logger::Enable = true;  // the diagnostics are checked
    ConstantDB::Create();
    // These apply where a row gives nothing of its own. No stage or level below uses AT type 9, so
    // a 9 in a result can only be the default.
    ConstantDB::gi()->Init(json{{"Constant",
                                 {{{"Id", "DefaultATId"}, {"Value", 9}},
                                  {{"Id", "DefaultWinCondition"}, {"Value", 1}},
                                  {{"Id", "DefaultFailCondition"}, {"Value", 2}},
                                  {{"Id", "DefaultBGMChangeCondition"}, {"ValueStr", "1_50"}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc", {{{"Id", 10001}}, {{"Id", 10002}}, {{"Id", 10003}}, {{"Id", 10005}}}}});
    NpcSetDB::Create();
    // The column number is the slot: set 1 has 10001 in slot 1 and 10002 in slot 4. Set 5 also
    // names 99999, which has no Npc row.
    NpcSetDB::gi()->Init(json{{"NpcSet",
                               {{{"Id", 1}, {"Npc1", 10001}, {"Npc4", 10002}},
                                {{"Id", 2}, {"Npc2", 10003}},
                                {{"Id", 3}, {"Npc1", 10001}, {"Npc6", 10005}},
                                {{"Id", 4}, {"Npc3", 10002}},
                                {{"Id", 5}, {"Npc1", 10003}, {"Npc2", 99999}}}}});
    FightConditionDB::Create();
    json conditions = json::array();
    for (int id : {1, 2, 5, 6, 7, 8}) conditions.push_back({{"Id", id}, {"Type", 1}});
    // Type 2 is the clock, with its limit in Parm1. Conditions 21 and 22 share the limit 90, which
    // gives the tie between a win and a fail group.
    conditions.push_back({{"Id", 20}, {"Type", 2}, {"Parm1", "120"}});
    conditions.push_back({{"Id", 21}, {"Type", 2}, {"Parm1", "90"}});
    conditions.push_back({{"Id", 22}, {"Type", 2}, {"Parm1", "90"}});
    FightConditionDB::gi()->Init(json{{"FightCondition", conditions}});
    BuffDB::Create();
    BuffDB::gi()->Init(json{{"Buff", {{{"Id", 900}, {"Attribute", "1_5"}}, {{"Id", 901}}, {{"Id", 902}}}}});
    StageDataDB::Create();
    // LinkId names stage 100, set up below. Stage 101 has the fullest row, 102 an unusable link,
    // 104 fewer waves than the linked stage has reached, 105 no enemies, and 106 three waves but
    // one enemy set.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {Stage(101, 5, "1|2|3|4|5",
                                         {{"LinkId", "100"}, {"ATType", "1|2"}, {"StageBuff", "4_10001_900_0|1_1_901_5"},
                                          {"WinCondition", "5_6|7"}, {"StarCondition", "5|6|7"},
                                          {"FightMap", "bg1"}, {"FightMusic", "calm|hot"}}),
                                   Stage(102, 2, "1|2", {{"LinkId", "abc"}, {"WinCondition", "5||7"}}),
                                   Stage(103, 4, "1|2|3|4", {{"LinkId", "100"}}),
                                   Stage(104, 2, "1|2", {{"LinkId", "100"}}),
                                   Stage(105, 3, ""),
                                   Stage(106, 3, "1", {{"LinkId", "100"}})}}});
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {Stage(201, 1, "1", {{"Cost", 0}}), Stage(202, 1, "1", {{"Cost", 10}})}}});
    ActivityStageDataDB::Create();
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData", {Stage(301, 2, "1|2", {{"StageBuff", "2_10003_901_0"}})}}});
    SingleStageDB::Create();
    SingleStageDB::gi()->Init(json{{"SingleStage", {{{"Id", 401}, {"RoleId", 3}, {"Cost", 4}, {"FightMap", "tower"}}}}});
    DeepDreamStageDataDB::Create();
    DeepDreamStageDataDB::gi()->Init(json{{"DeepDreamStageData", {{{"Id", 501}, {"FightMap", "dream"}}}}});
    DeepDreamWishBuffDB::Create();
    // The tables split buff entries with |, while a tower level's SpeBuff uses a semicolon. Both
    // hold kind, target and buff id joined by _.
    DeepDreamWishBuffDB::gi()->Init(json{{"DeepDreamWishBuff", {{{"Id", 61}, {"SkillParm", "1_0_901|4_10002_902"}}}}});
    DeepDreamEquipBuffDB::Create();
    DeepDreamEquipBuffDB::gi()->Init(json{{"DeepDreamEquipBuff", {{{"Id", 71}, {"BuffParm", "2_0_900"}}}}});
    ItemEquipDB::Create();
    ItemEquipDB::gi()->Init(json{{"ItemEquip", {{{"Id", 3001}, {"DeepDreamEquipBuff", 71}}}}});

    ChapterService::Create();
    auto linked = std::make_shared<StageData>();
    linked->StageID = 100;
    linked->FightResult.MaxWave = 3;
    // Filed under chapter 1 by its stage id, so LinkId "100" finds it. MaxWave 3 makes a linked
    // stage with enough waves begin at wave 3; tests change this object through the dictionary.
    ChapterService::gi()->ChapterDataDict[1][100] = linked;
    CharacterService::Create();
    // Two roles and four empty slots: a buff for the whole team becomes six entries, with targets
    // 1, 3, 0, 0, 0, 0.
    CharacterService::gi()->CurTeam = std::array<int, 6>{1, 3, 0, 0, 0, 0};
    IndividualTowerService::Create();
    IndividualTowerManager::Create(false);
    MultiTowerService::Create();
  }

  void TearDown() override {
    Logger::Enable = false;
    GameTest::TearDown();
  }

  static std::vector<int> Ids(const WaveEnemies& wave) {
    std::vector<int> ids;
    for (const auto& npc : wave) ids.push_back(npc ? npc->Id : 0);
    return ids;
  }
  static std::vector<std::vector<int>> GroupIds(const ConditionGroups& groups) {
    std::vector<std::vector<int>> ids;
    for (const auto& g : groups) {
      ids.emplace_back();
      for (const auto& c : g) ids.back().push_back(c->Id);
    }
    return ids;
  }
  struct Entry {
    int wave, target, buff, sender;
    bool operator==(const Entry&) const = default;
  };
  static std::vector<Entry> Entries(const std::vector<RoundStartBuff>& buffs) {
    std::vector<Entry> out;
    for (const auto& b : buffs) out.push_back({b.wave, b.targetId, b.buff->Id, b.senderId});
    return out;
  }
};

TEST_F(BattleDataTest, AMainStageStartsAtTheLinkedStagesFurthestWave) {
  BattleData data(FightType::Story, 101);
  const auto& cfg = data.CfgData;
  EXPECT_TRUE(data.IsMainStage());
  // Wave 3 counted from 1 is a cut of 2, and 5 - 2 leaves 3 waves to fight.
  EXPECT_EQ(cfg.CutRound, 2);
  EXPECT_EQ(cfg.MaxRound, 3);
  EXPECT_EQ(cfg.LimitNum, 3);
  EXPECT_EQ(cfg.PowerCost, 6);
  // Padded with the default 9 for all five waves of the row, the two cut ones included.
  EXPECT_EQ(cfg.WaveATBuffType, (std::vector<int>{1, 2, 9, 9, 9}));
  ASSERT_TRUE(cfg.RoundEnemys);
  ASSERT_EQ(cfg.RoundEnemys->size(), 3u) << "stage waves 3, 4 and 5";
  EXPECT_EQ(Ids((*cfg.RoundEnemys)[0]), (std::vector<int>{10001, 0, 0, 0, 0, 10005}));
  EXPECT_EQ(Ids((*cfg.RoundEnemys)[1]), (std::vector<int>{0, 0, 10002, 0, 0, 0}));
  EXPECT_EQ(Ids((*cfg.RoundEnemys)[2]), (std::vector<int>{10003, 0, 0, 0, 0, 0})) << "an NPC without a row stays empty";
  ASSERT_TRUE(cfg.RoundStartBuffs);
  // The pieces are wave, target, buff and sender. The wave is taken as written, so 4 stays 4
  // although two waves were cut.
  EXPECT_EQ(Entries(*cfg.RoundStartBuffs), (std::vector<Entry>{{4, 10001, 900, 0}, {1, 1, 901, 5}}));
  // The | separates groups and the _ the conditions within one, so "5_6|7" gives {5, 6} and {7}.
  EXPECT_EQ(GroupIds(cfg.WinConditions), (std::vector<std::vector<int>>{{5, 6}, {7}}));
  EXPECT_EQ(GroupIds(cfg.FailConditions), (std::vector<std::vector<int>>{{2}})) << "the default fail group";
  ASSERT_EQ(cfg.StarConditions.size(), 3u);
  EXPECT_EQ(cfg.BGMChangeCondition, "1_50");
  EXPECT_EQ(cfg.BgName, "bg1");
  EXPECT_EQ(cfg.BgmNames, (std::vector<std::string>{"calm", "hot"}));
  EXPECT_TRUE(log.Contains("Main BattleData Init: 101\n{"));
}

TEST_F(BattleDataTest, TheStartWaveFollowsTheLinkOnlyWhereItMakesSense) {
  struct Case {
    int stage;
    int cutRound, maxRound;
    size_t waves;
    const char* why;
  };
  ChapterService::gi()->ChapterDataDict[1][100]->FightResult.MaxWave = 3;
  for (const Case& c : {Case{102, 0, 2, 2, "LinkId not an integer"},
                        Case{104, 1, 1, 1, "MaxWave 3 beyond Round 2: starts at the last wave"},
                        Case{106, 2, 1, 1, "three waves in the row, one enemy set: no more waves than built"}}) {
    // Cave, and Random further down, follow the same link rules as Story. For stage 104 the cut is
    // held to Round - 1, so min(3, 2) - 1 = 1 and one wave is left.
    BattleData data(FightType::Cave, c.stage);
    EXPECT_EQ(data.CfgData.CutRound, c.cutRound) << c.why;
    EXPECT_EQ(data.CfgData.MaxRound, c.maxRound) << c.why;
    ASSERT_TRUE(data.CfgData.RoundEnemys) << c.why;
    EXPECT_EQ(data.CfgData.RoundEnemys->size(), c.waves) << c.why;
  }
  // Nothing reached yet must not turn into a negative cut: 0 - 1 would be -1.
  for (int maxWave : {0, -1}) {
    ChapterService::gi()->ChapterDataDict[1][100]->FightResult.MaxWave = maxWave;
    EXPECT_EQ(BattleData(FightType::Random, 103).CfgData.CutRound, 0) << maxWave;
  }
  ChapterService::gi()->ChapterDataDict.clear();
  BattleData unlinked(FightType::Story, 103);
  EXPECT_EQ(unlinked.CfgData.CutRound, 0) << "the linked stage is not loaded";
  EXPECT_EQ(unlinked.CfgData.MaxRound, 4);
  EXPECT_EQ(unlinked.CfgData.WaveATBuffType, (std::vector<int>(4, 9))) << "no ATType: the default everywhere";
  // GetDataById hands out the table's own row, so this edit is seen by the BattleData built next.
  // The x becomes 9 in place, or the 3 would slide to wave 2; the missing fourth piece is 9 as
  // well.
  StageDataDB::gi()->GetDataById(103)->ATType = "1|x|3";
  EXPECT_EQ(BattleData(FightType::Story, 103).CfgData.WaveATBuffType, (std::vector<int>{1, 9, 3, 9}))
      << "a bad piece keeps its wave's place";
  EXPECT_EQ(GroupIds(BattleData(FightType::Story, 102).CfgData.WinConditions),
            (std::vector<std::vector<int>>{{5}, {7}}));
}

TEST_F(BattleDataTest, NoEnemySetGivesNoWavesAndNoStarsGiveAWarning) {
  BattleData data(FightType::Story, 105);
  EXPECT_FALSE(data.CfgData.RoundEnemys);
  // The row says Round 3, but the round count follows the enemies that exist.
  EXPECT_EQ(data.CfgData.MaxRound, 0) << "nothing to fight";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "关卡NPCSet配置错误！"));
  EXPECT_TRUE(data.CfgData.StarConditions.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "没有配置星级条件！"));
  EXPECT_FALSE(data.CfgData.RoundStartBuffs) << "no stage buffs: absent";
  EXPECT_EQ(data.CfgData.BgmNames, (std::vector<std::string>{""}));

  BattleData none(FightType::NONE, 101);
  EXPECT_FALSE(none.IsMainStage());
  EXPECT_EQ(none.CfgData.MaxRound, 0);
  EXPECT_FALSE(none.CfgData.RoundEnemys);
}

TEST_F(BattleDataTest, DailyAndActivityStages) {
  BattleData free(FightType::Daily, 201);
  EXPECT_EQ(free.CfgData.PowerCost, 0) << "a free stage costs nothing, not 999";
  EXPECT_FALSE(free.CfgData.RoundStartBuffs);
  EXPECT_TRUE(log.Contains("Daily BattleData Init: 201"));
  EXPECT_EQ(BattleData(FightType::Daily, 202).CfgData.PowerCost, 10);

  // This row comes from the activity table and has no link, so the cut is 0 and both waves stay.
  // The limit of 3 is the DailyLimit from Stage().
  BattleData activity(FightType::ActivityCave, 301);
  EXPECT_FALSE(activity.IsMainStage());
  EXPECT_EQ(activity.CfgData.CutRound, 0);
  EXPECT_EQ(activity.CfgData.MaxRound, 2);
  EXPECT_EQ(activity.CfgData.LimitNum, 3);
  EXPECT_EQ(Entries(*activity.CfgData.RoundStartBuffs), (std::vector<Entry>{{2, 10003, 901, 0}}));
  EXPECT_TRUE(log.Contains("Activity BattleData Init: 301"));
}

TEST_F(BattleDataTest, TheIndividualTowerReadsItsRolesLevelAndEnhancesACopyOfTheBuff) {
  auto level = std::make_shared<TowerLevelInfo>();
  level->StageID = 401;
  level->RoundCount = 5;  // more than the level's enemy sets
  level->ATType = "3";
  level->NpcSet = "1|3";
  // Four pieces: a good one, an empty one, one without a buff id, and a good one. A bad piece may
  // not stop those after it, so 1_0_901 still gives its entries.
  level->SpeBuff = "4_10001_900;;2_0;1_0_901";
  level->WinCondition = "8";
  // Row 401 names role 3, so the level is looked up there; its StageID must also equal the stage
  // asked for.
  IndividualTowerService::gi()->RoleInfos[3].CurLevel = level;
  // Pairs a buff id with the attribute text for it. Row 902 has no Attribute of its own, so the
  // test can tell the changed copy from the shared table row, which later battles would read too.
  IndividualTowerManager::gi()->CurBuffInfo = std::make_pair(902, std::string("1_30|2_40"));

  BattleData data(FightType::Individual, 401);
  const auto& cfg = data.CfgData;
  EXPECT_EQ(cfg.MaxRound, 2) << "a server's RoundCount is held to the waves built";
  EXPECT_EQ(cfg.PowerCost, 4);
  EXPECT_EQ(cfg.LimitNum, 0);
  EXPECT_EQ(cfg.WaveATBuffType, (std::vector<int>{3, 9})) << "a type for each wave built";
  // The order is that of the sources: the level's own buffs first, then the enhanced 902 for the
  // whole team. Kind 4 gives one entry for each wave that holds the NPC, and sets 1 and 3 both do.
  EXPECT_EQ(Entries(*cfg.RoundStartBuffs),
            (std::vector<Entry>{{1, 10001, 900, 0}, {2, 10001, 900, 0},  // kind 4: both waves holding 10001
                                {1, 1, 901, 0}, {1, 3, 901, 0}, {1, 0, 901, 0}, {1, 0, 901, 0},
                                {1, 0, 901, 0}, {1, 0, 901, 0},  // kind 1: every slot, empty ones as 0
                                {1, 1, 902, 0}, {1, 3, 902, 0}, {1, 0, 902, 0}, {1, 0, 902, 0},
                                {1, 0, 902, 0}, {1, 0, 902, 0}}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TowerSpeStartBuffs 参数配置错误: 2_0"));
  EXPECT_EQ(cfg.RoundStartBuffs->back().buff->Attribute, "1_30|2_40");
  EXPECT_EQ(BuffDB::gi()->GetDataById(902)->Attribute, "") << "the table's own row is untouched";
  EXPECT_TRUE(cfg.StarConditions.empty());
  EXPECT_EQ(GroupIds(cfg.WinConditions), (std::vector<std::vector<int>>{{8}}));
  EXPECT_EQ(cfg.BgName, "tower");
  EXPECT_TRUE(log.Contains("Individual BattleData Init: 401"));

  // The service holds the same object, so this changes the level it returns: 402 against the 401
  // asked for gives an error and no waves.
  level->StageID = 402;
  BattleData wrong(FightType::Individual, 401);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "单人副本进入关卡ID错误"));
  EXPECT_FALSE(wrong.CfgData.RoundEnemys);
  EXPECT_EQ(wrong.CfgData.MaxRound, 0);
  IndividualTowerService::gi()->RoleInfos.clear();
  EXPECT_FALSE(BattleData(FightType::Individual, 401).CfgData.RoundEnemys) << "no level for the role";
}

// A server's extreme round counts for a tower's stage: held to the level's two enemy sets, a wave type each,
// nothing made for the waves that are not there.
TEST_F(BattleDataTest, ATowersExtremeRoundCountIsHeldToTheWavesBuilt) {
  auto level = std::make_shared<TowerLevelInfo>();
  level->StageID = 401;
  level->ATType = "3";
  level->NpcSet = "1|3";
  IndividualTowerService::gi()->RoleInfos[3].CurLevel = level;
  const struct {
    int rounds, max;
    std::vector<int> types;
  } cases[] = {{INT32_MAX, 2, {3, 9}}, {INT32_MIN, 0, {3}}, {-1, 0, {3}}, {0, 0, {3}}, {3, 2, {3, 9}}, {1, 1, {3}}};
  for (const auto& c : cases) {
    // Again through the shared object. The wave count is RoundCount held between 0 and the two
    // sets. The types are padded up to that count but not cut below the pieces given, so 0 waves
    // still leave {3}, and INT32_MAX gives {3, 9}, not billions of nines.
    level->RoundCount = c.rounds;
    BattleData data(FightType::Individual, 401);
    EXPECT_EQ(data.CfgData.MaxRound, c.max) << c.rounds;
    EXPECT_EQ(data.CfgData.WaveATBuffType, c.types) << c.rounds;
  }
  IndividualTowerService::gi()->RoleInfos.clear();
}

TEST_F(BattleDataTest, TheMultiTowerAddsWishesAndTheOutfitsBuff) {
  auto level = std::make_shared<TowerLevelInfo>();
  level->StageID = 501;
  level->RoundCount = 1;
  level->NpcSet = "4";
  level->SpeBuff = "x_1_900";
  IndividualTowerManager::gi()->CurLevelInfo = level;
  auto multi = MultiTowerService::gi();
  // The 0 adds no entries. 61 leads to "1_0_901|4_10002_902", and the outfit 3001 leads through
  // its item row to equip buff 71, "2_0_900".
  multi->CurBuffs = {0, 61};
  multi->SelectedClothId = 3001;

  BattleData data(FightType::MultiTower, 501);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "TowerSpeStartBuffs 参数配置错误: x_1_900")) << "logged, not thrown";
  EXPECT_EQ(data.CfgData.PowerCost, 0);
  EXPECT_EQ(data.CfgData.BgName, "dream");
  // Wishes come before the outfit. Kind 1 lists the six team slots, kind 4 finds 10002 in wave 1,
  // and kind 2 gives one entry for the only enemy there, with no zeros for empty slots.
  EXPECT_EQ(Entries(*data.CfgData.RoundStartBuffs),
            (std::vector<Entry>{{1, 1, 901, 0}, {1, 3, 901, 0}, {1, 0, 901, 0}, {1, 0, 901, 0}, {1, 0, 901, 0},
                                {1, 0, 901, 0}, {1, 10002, 902, 0}, {1, 10002, 900, 0}}));

  level->StageID = 502;
  EXPECT_FALSE(BattleData(FightType::MultiTower, 501).CfgData.RoundEnemys) << "a level of another stage";
}

TEST_F(BattleDataTest, TheShortestClockAndTheDeadLists) {
  BattleData data(FightType::Story, 102);
  EXPECT_EQ(data.GetSmallestTimeCondition(), nullptr);
  auto row = [](int id) { return FightConditionDB::gi()->GetDataById(id); };
  data.CfgData.WinConditions = {{row(5), row(20)}, {row(22)}};
  data.CfgData.FailConditions = {{row(21)}};
  EXPECT_EQ(data.GetSmallestTimeCondition()->Id, 22) << "90 in a win group, met before the fail group's 90";
  // Without the tie the smaller limit decides, 90 over 120, even from a fail group.
  data.CfgData.WinConditions = {{row(20)}};
  EXPECT_EQ(data.GetSmallestTimeCondition()->Id, 21);

  data.Add2DeadRoleIds(3, false, RoleCamp::FRIENDLY);
  data.Add2DeadRoleIds(10001, true, RoleCamp::ENEMY);
  data.Add2DeadRoleIds(10002, false, RoleCamp::ENEMY);
  // 5 is neither FRIENDLY nor ENEMY, so role 7 must land in neither list. The flag passed second
  // is kept beside the id.
  data.Add2DeadRoleIds(7, false, static_cast<RoleCamp>(5));
  EXPECT_EQ(data.SelfDeadRoleIds, (std::vector<std::pair<int, bool>>{{3, false}}));
  EXPECT_EQ(data.EnemyDeadRoleIds, (std::vector<std::pair<int, bool>>{{10001, true}, {10002, false}}));
}

}  // namespace
}  // namespace varel::game
