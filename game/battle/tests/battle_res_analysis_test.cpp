// What a stage's battle needs downloaded: its keys, the paths of each stage and the whole table's form.
#include "game/battle/battle_res_analysis.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/resources.h"
#include "resources/resource_downloader_manager.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;
using Paths = BattleResAnalysis::Paths;

// Checks how a battle stage becomes a list of files to download, using small tables built in
// memory. The fixture fills the singleton tables that BattleResAnalysis reads, and the tests
// follow the rows: a stage leads to enemies and action-time buffs, those to skills and effects.
// Single stages come first, then the whole table, its JSON form and the written file. A derived
// fixture adds one clashing row before the tables load, so that building must fail.
constexpr int64_t kHigh = int64_t{1} << 32;

class BattleResAnalysisTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ConstantDB::Create();
    // DefaultATId 9 is matched against the Type of a BattleBuff row, not its Id: it finds row 1,
    // whose BuffList 800_1 leads to buff 800 and the effect atDefault.
    ConstantDB::gi()->Init(json{{"Constant", {{{"Id", "DefaultATId"}, {"Value", 9}}}}});
    NpcDB::Create();
    NpcDB::gi()->Init(json{{"Npc",
                            {{{"Id", 10001}, {"NormalAttackId", 500}, {"Live2DModel", "slime"}},
                             {{"Id", 10002}, {"NormalAttackId", 0}},
                             {{"Id", 10003}, {"NormalAttackId", 0}, {"Live2DModel", "../evil"}}}}});
    RoleDB::Create();
    RoleDB::gi()->Init(json{{"Role", {{{"Id", 2}, {"NormalAttackId", 510}, {"NpcLive2D", "helper2"}}}}});
    // 500 summons the role 20, which has no NPC row.
    SkillDB::Create();
    SkillDB::gi()->Init(json{{"Skill",
                              {{{"Id", 500}, {"SkillType", 9}, {"Parm2", "20_1"}, {"Effect", "1:hit"}},
                               {{"Id", 510}, {"Effect", "1:assist"}}}}});
    NpcSetDB::Create();
    NpcSetDB::gi()->Init(json{{"NpcSet", {{{"Id", 1}, {"Npc1", 10001}, {"Npc2", 10002}}, {{"Id", 2}, {"Npc1", 10003}}}}});
    BuffDB::Create();
    BuffDB::gi()->Init(json{{"Buff", {{{"Id", 800}, {"Effect", "atDefault"}}, {{"Id", 801}, {"Effect", "atTwo"}}}}});
    BattleBuffDB::Create();
    BattleBuffDB::gi()->Init(json{{"BattleBuff",
                                   {{{"Id", 1}, {"Type", 9}, {"BuffList", "800_1"}},
                                    {{"Id", 2}, {"Type", 2}, {"BuffList", "801_1"}}}}});
    StageDataDB::Create();
    // Row 101 uses every source of paths, 102 has no ATType, map or helper and so shows the bare
    // default, and 103 has a Type without a battle.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 101}, {"Type", 1}, {"NpcSet", "1"}, {"ATType", "2"},
                                    {"FightMap", "Bg\\Forest01"}, {"AssistRole", "2_2"}},
                                   {{"Id", 102}, {"Type", 0}, {"NpcSet", "2"}},
                                   {{"Id", 103}, {"Type", 7}, {"NpcSet", "1"}},
                                   {{"Id", 104}, {"Type", 2}, {"NpcSet", "1"}}}}});
    ActivityStageDataDB::Create();
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData", activityRows}});
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 201}, {"NpcSet", "1"}, {"FightMap", "Daily"}}}}});
  }
  // A member, so that a derived fixture can add rows before SetUp loads them. Stage 101 is also a
  // main stage's id; only the high part of the key tells the two apart.
  json activityRows = {{{"Id", 101}, {"Type", 3}, {"NpcSet", "2"}}};
  static std::shared_ptr<StageDataModel> Main(int id) { return StageDataDB::gi()->GetDataById(id); }
};

TEST_F(BattleResAnalysisTest, KeysByFightTypeAndRowType) {
  EXPECT_EQ(BattleResAnalysis::GetKey(FightType::Cave, 101), kHigh + 101);
  EXPECT_EQ(BattleResAnalysis::GetKey(FightType::Story, 101), 101);
  EXPECT_EQ(BattleResAnalysis::GetKey(FightType::MultiTower, 5), 7 * kHigh + 5);
  EXPECT_EQ(BattleResAnalysis::GetKey(*Main(101)), 101);  // Type 1: a story stage
  EXPECT_EQ(BattleResAnalysis::GetKey(*Main(102)), kHigh + 102);
  EXPECT_EQ(BattleResAnalysis::GetKey(*Main(103)), 0) << "no battle";
  ActivityStageDataModel activity;
  activity.Id = 101;
  activity.Type = 3;
  EXPECT_EQ(BattleResAnalysis::GetKey(activity), 5 * kHigh + 101) << "not the main map's story stage";
  activity.Type = 2;
  StageDataModel random;
  random.Id = 101;
  random.Type = 2;
  EXPECT_EQ(BattleResAnalysis::GetKey(activity), BattleResAnalysis::GetKey(random)) << "random stages share keys";
}

TEST_F(BattleResAnalysisTest, AStageListsItsEffectsModelsAndBackground) {
  const auto main = BattleResAnalysis::BuildMainStageResPaths();
  EXPECT_EQ(main.size(), 3u) << "the row without a battle is left out";
  // The summoned role adds nothing; the enemy without a model adds no model.
  EXPECT_EQ(main.at(101), (Paths{"Prefabs/Effects/hit.prefab", "Prefabs/Effects/assist.prefab",
                                 "Prefabs/Effects/atTwo.prefab", "Prefabs/Effects/atDefault.prefab",
                                 "Models/slime.prefab", "Models/helper2.prefab", "Atlas/UI/Bg/Forest01.jpg"}));
  EXPECT_EQ(main.at(kHigh + 102), (Paths{"Prefabs/Effects/atDefault.prefab"}))
      << "no background, and a model name leaving its folder gives no path";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "资源名称错误: Models/../evil"));
  EXPECT_TRUE(BattleResAnalysis::BuildStageSkillPrefabPaths(FightType::Individual, 101).empty());
  // The lists are merged without repeats: 101 brings seven paths, the only path of 102 is the
  // atDefault already among them, and 103 has none.
  EXPECT_EQ(BattleResAnalysis::GetMainStageResPaths({101, 102, 103}).size(), 7u);
  EXPECT_EQ(BattleResAnalysis::GetAllDailyStageResPaths(),
            (Paths{"Prefabs/Effects/hit.prefab", "Prefabs/Effects/atDefault.prefab", "Models/slime.prefab",
                   "Atlas/UI/Daily.jpg"}));
}

TEST_F(BattleResAnalysisTest, TheWholeTableAndItsFileForm) {
  const auto table = BattleResAnalysis::BuildBattleResJson();
  std::vector<int64_t> keys;
  for (const auto& [key, paths] : table) keys.push_back(key);
  // The keys come in ascending order, without 103. Main and activity stage 101 both stay, as 101
  // and 5 * kHigh + 101.
  EXPECT_EQ(keys, (std::vector<int64_t>{101, kHigh + 102, 2 * kHigh + 104, 3 * kHigh + 201, 5 * kHigh + 101}));
  const json file = json::parse(BattleResAnalysis::ToJson(table));
  ASSERT_TRUE(file.is_object());
  EXPECT_EQ(file.size(), 5u);
  // JSON object names are strings, so a key is written in decimal. The four paths are those of
  // daily stage 201.
  EXPECT_EQ(file.at(std::to_string(3 * kHigh + 201)).size(), 4u);
  EXPECT_TRUE(file.at("101").is_array());
}

// An activity random stage with the id of a main one lists under the same key: the build fails.
class BattleResTwiceTest : public BattleResAnalysisTest {
 protected:
  void SetUp() override {
    // The row must go in before the base SetUp, which hands activityRows to the table. Main row
    // 104 also has Type 2, so both give the key 2 * kHigh + 104.
    activityRows.push_back({{"Id", 104}, {"Type", 2}, {"NpcSet", "1"}});
    BattleResAnalysisTest::SetUp();
  }
};

TEST_F(BattleResTwiceTest, AKeyListedTwiceFailsTheBuild) {
  EXPECT_THROW(BattleResAnalysis::BuildBattleResJson(), std::runtime_error);
}

TEST_F(BattleResAnalysisTest, TowerLevelsGalleryPicturesAndOneSkill) {
  EXPECT_EQ(BattleResAnalysis::GetIndividualStageResPaths("1", "2", "Tower\\Top"),
            (std::vector<std::string>{"Prefabs/Effects/hit.prefab", "Prefabs/Effects/atTwo.prefab",
                                      "Models/slime.prefab", "Atlas/UI/Tower/Top.jpg"}))
      << "effects, models, background; no default action-time buff";
  CGListDB::Create();
  // Row 1 names stage 101 twice in its Limit, yet its picture is listed once. No Limit names 103,
  // and the empty one adds no picture to either stage.
  CGListDB::gi()->Init(json{{"CGList",
                             {{{"Id", 1}, {"Image", "cg1"}, {"Limit", "2_101|1_101"}},
                              {{"Id", 2}, {"Image", "cg2"}, {"Limit", "1_102"}},
                              {{"Id", 3}, {"Image", "cg3"}, {"Limit", ""}}}}});
  EXPECT_EQ(BattleResAnalysis::MainStageCgPaths(101), (Paths{"Atlas/UI/EngageBg/cg1.jpg"}));
  EXPECT_EQ(BattleResAnalysis::MainStageCgPaths(103), Paths{});
  EXPECT_EQ(BattleResAnalysis::BuildSkillLinkedPrefabPaths(500), (Paths{"Prefabs/Effects/hit.prefab"}));
}

// The table is written where the downloader reads it, and what it reads is the table built.
TEST_F(BattleResAnalysisTest, TheTableIsWrittenWhereTheDownloaderReadsIt) {
  const std::string builtIn = DataPath() + "/BuiltIn";
  ASSERT_TRUE(BattleResAnalysis::WriteBattleResJson(builtIn));
  std::ifstream in(builtIn + "/" + BattleResAnalysis::kTablePath);
  const json written = json::parse(in);
  EXPECT_EQ(written, json::parse(BattleResAnalysis::ToJson(BattleResAnalysis::BuildBattleResJson())));
  EXPECT_TRUE(written.contains(std::to_string(BattleResAnalysis::GetKey(*StageDataDB::gi()->GetDataById(101)))));
  EXPECT_FALSE(std::filesystem::exists(builtIn + "/ResourceTable/BattleRes.json.part"));
  // The root has to point at the written folder before Init loads the table into battleData. Only
  // the number of keys is compared here, five on both sides.
  engine::resources::SetRoot(builtIn);
  ResourceManager::Create(true);
  auto downloader = ResourceDownloaderManager::Create(true);
  downloader->Init();
  EXPECT_EQ(downloader->battleData.size(), written.size());
}

// A table that can't be built leaves the file as it was.
TEST_F(BattleResTwiceTest, ATableThatCantBeBuiltIsNotWritten) {
  const std::string builtIn = DataPath() + "/BuiltIn";
  // The repeated key makes BuildBattleResJson throw, but the writer answers with false instead.
  // The folder held no table before, so unchanged means still absent.
  EXPECT_FALSE(BattleResAnalysis::WriteBattleResJson(builtIn));
  EXPECT_FALSE(std::filesystem::exists(builtIn + "/" + BattleResAnalysis::kTablePath));
}

}  // namespace
}  // namespace varel::game
