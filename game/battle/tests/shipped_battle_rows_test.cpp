// The battle's rows among the client's assets, loaded as the game loads them: every stage names waves, enemies,
// skills with graphs, conditions, action-time sets and texts that exist, and the lookups the battle screens make
// find the shipped lines, cut-ins and tips.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "config/config_joins.h"
#include "config/tables/battle_setup_tables.h"
#include "config/tables/battle_talk_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/stages/stage_data.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game {
namespace {

// Reads a cell of numbers: "7|12" gives 7 from positions 0 to 1, then at = 2 finds no separator,
// so the end is clamped to the size 4 and 12 follows. An empty cell gives no ids, but an empty
// part, as in "7||12" or after a trailing separator, makes std::stoi throw.
std::vector<int> Ids(const std::string& cell, char sep = '|') {
  std::vector<int> ids;
  size_t at = 0;
  while (!cell.empty() && at <= cell.size()) {
    const size_t end = std::min(cell.find(sep, at), cell.size());
    // std::stoi stops at the first character that is no digit, so a part such as "101_102" read
    // with '|' counts as one entry, 101.
    ids.push_back(std::stoi(cell.substr(at, end - at)));
    at = end + 1;
  }
  return ids;
}

// Holds the checks that stages and daily stages share. The helpers are static and use ASSERT,
// which leaves just the helper it stands in, so the calling loop goes on to the next row.
class ShippedBattleRowsTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    testing::ShippedTables();
  }
  static bool HasText(int id) { return TextDB::gi()->GetDataById(id) != nullptr; }
  // The graph ids the shipped skill node asset holds.
  static std::set<int> Graphs() {
    std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/ScriptableObjects/Skill/SkillNodeData.asset");
    // A missing or malformed asset throws here and fails the test, rather than giving an empty
    // set.
    const auto asset = nlohmann::json::parse(in);
    std::set<int> ids;
    for (const auto& graph : asset.at("singleSkillNodeDatas"))
      ids.insert(graph.at("skillModelID").get<int>());
    return ids;
  }
  // A unit's skills have rows, and every cast one a graph.
  static void CheckUnit(int npcId, const std::set<int>& graphs) {
    auto npc = NpcDB::gi()->GetDataById(npcId);
    ASSERT_TRUE(npc) << npcId;
    EXPECT_TRUE(HasText(npc->Name)) << npcId;
    // The normal attack has its own column and is checked along with the list, so a unit with an
    // empty SkillId still has one skill to verify.
    std::vector<int> skills{npc->NormalAttackId};
    for (int id : Ids(npc->SkillId)) skills.push_back(id);
    for (int id : skills) {
      auto skill = SkillDB::gi()->GetDataById(id);
      ASSERT_TRUE(skill) << "unit " << npcId << " skill " << id;
      // Graphs are keyed by the skill's TemplateId, not by its own id, so several skills may share
      // one graph.
      EXPECT_TRUE(graphs.count(skill->TemplateId)) << "skill " << id << " graph " << skill->TemplateId;
      for (const auto& entry : Split(skill->Effect, '|')) {
        // The prefab name is what follows the colon. Without a colon, find gives npos, and npos +
        // 1 wraps to 0, so the whole entry is taken as the name.
        const std::string name = entry.substr(entry.find(':') + 1);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(VAREL_SOURCE_DIR) +
                                                     "/assets/Resources/Prefabs/Effects/" + name + ".prefab"))
            << "skill " << id << " effect " << entry;
      }
    }
  }
  // The waves, conditions and action-time sets of one stage.
  static void CheckFight(const std::string& what, const std::string& npcSets, const std::string& win,
                         const std::string& stars, const std::string& fail, const std::string& atType, int round) {
    // The helpers' messages hold just bare ids; the trace adds which stage or daily stage was
    // being checked to each failure below.
    SCOPED_TRACE(what);
    const std::set<int> graphs = Graphs();
    // The cell holds one line-up id per wave, so its length must match the row's Round.
    EXPECT_EQ(static_cast<int>(Ids(npcSets).size()), round) << "one line-up per wave";
    for (int set : Ids(npcSets)) {
      auto row = NpcSetDB::gi()->GetDataById(set);
      ASSERT_TRUE(row) << set;
      int fielded = 0;
      // A slot of 0 is empty and skipped. Gaps between slots are allowed, but a line-up with no
      // unit at all fails below.
      for (int npc : {row->Npc1, row->Npc2, row->Npc3, row->Npc4, row->Npc5, row->Npc6})
        if (npc != 0) {
          ++fielded;
          CheckUnit(npc, graphs);
        }
      EXPECT_GT(fielded, 0) << set;
    }
    // Splitting at '|' alone counts the stars, even if one star's group joins several conditions
    // with '_'.
    EXPECT_EQ(Ids(stars).size(), 3u) << "three stars";
    // The cells are walked by pointer so that the check below can tell the star column by its
    // address, even if two cells hold the same text.
    for (const std::string* cell : {&win, &stars, &fail})
      for (const auto& group : Split(*cell, '|'))
        for (int id : Ids(group, '_')) {
          auto cond = FightConditionDB::gi()->GetDataById(id);
          ASSERT_TRUE(cond) << id;
          EXPECT_TRUE(HasText(cond->Desc)) << "condition " << id;
          // Both sides must agree: a type above 100 belongs in the star column and one of 100 or
          // less in the win or fail column. Type 101 passes as a star and fails as a win
          // condition.
          EXPECT_EQ(cond->Type > 100, cell == &stars) << "condition " << id << " serves its column";
        }
    for (int set : Ids(atType)) {
      bool any = false;
      // A set is not a row id: it gathers the rows whose Type equals it, so the table is scanned,
      // and a set that matches no row is an error.
      for (const auto& row : BattleBuffDB::gi()->GetAllData()) {
        if (row->Type != set) continue;
        any = true;
        for (const auto& entry : Split(row->BuffList, '|'))
          EXPECT_TRUE(BuffDB::gi()->GetDataById(Ids(entry, '_').at(0))) << "set " << set << " " << entry;
      }
      EXPECT_TRUE(any) << "action-time set " << set;
    }
  }
  // Unlike Ids, this keeps empty parts: "a||b" gives "a", "" and "b", and a trailing separator
  // adds a last "". Empty text gives no parts, so loops over optional cells simply don't run.
  static std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t at = 0;
    for (size_t end; (end = text.find(sep, at)) != std::string::npos; at = end + 1) out.push_back(text.substr(at, end - at));
    out.push_back(text.substr(at));
    return out;
  }
};

// Walks the stage and daily tables and follows their references into the other tables, so a row
// added with a dangling id fails here under its own id.
TEST_F(ShippedBattleRowsTest, EveryShippedFightNamesRowsThatExist) {
  std::set<int> kinds;
  for (const auto& row : StageDataDB::gi()->GetAllData()) {
    if (row->Round == 0) continue;  // a story or a stage without a fight of its own yet
    kinds.insert(row->Type);
    EXPECT_TRUE(HasText(row->Title)) << row->Id;
    for (int enemy : Ids(row->NpcDisplay)) EXPECT_TRUE(NpcDB::gi()->GetDataById(enemy)) << row->Id;
    CheckFight("stage " + std::to_string(row->Id), row->NpcSet, row->WinCondition, row->StarCondition,
               row->FailCondition, row->ATType, row->Round);
    // An assist entry is '_'-separated with the unit id second. A shorter entry makes at(1) throw.
    // The unit is held to the same rules as an enemy.
    for (const auto& entry : Split(row->AssistRole, '|')) CheckUnit(Ids(entry, '_').at(1), Graphs());
    // In a stage buff entry the buff id comes third, so it is read at index 2.
    for (const auto& entry : Split(row->StageBuff, '|'))
      EXPECT_TRUE(BuffDB::gi()->GetDataById(Ids(entry, '_').at(2))) << row->Id << " " << entry;
    if (!row->LinkId.empty()) {
      auto linked = StageDataDB::gi()->GetDataById(row->LinkId);
      ASSERT_TRUE(linked) << row->Id;
      EXPECT_EQ(linked->Round, row->Round) << "a linked pair shares its waves";
    }
  }
  // The comparison is exact: a new stage type with a fight fails it as much as the loss of one of
  // the three.
  EXPECT_EQ(kinds, (std::set<int>{0, 2, 3})) << "plain fights, a random stage's fight and a story before its fight";
  for (const auto& row : DailyStageDB::gi()->GetAllData())
    if (row->Round > 0)
      CheckFight("daily " + std::to_string(row->Id), row->NpcSet, row->WinCondition, row->StarCondition,
                 row->FailCondition, row->ATType, row->Round);
  // These constants are looked up by name at run time, so a renamed row would not stop the build.
  // Just their presence is tested here.
  for (const char* key : {"InitST", "ActionParm", "ResurrectionST", "PowerNaturalGrowth", "PowerFromHit", "ControlST",
                          "DefaultATId", "DefaultWinCondition", "DefaultFailCondition", "DrConstant", "DrIncrement",
                          "HugeEnergy", "TinyEnergy", "GuideEnergy", "StageDangerLevel", "StageVeryDangerLevel"})
    EXPECT_TRUE(ConstantDB::gi()->GetDataById(std::string(key))) << key;
  EXPECT_FLOAT_EQ(ConstantDB::gi()->GetDataById(std::string("NormalAttackRatio"))->ValueFloat, 1.0f);
  EXPECT_FALSE(ConstantDB::gi()->GetDataById(std::string("StageLevelCalRatio"))->ValueStr.empty());
}

// The star rule over the shipped cave: the record's met ids light the stars in the row's order.
TEST_F(ShippedBattleRowsTest, TheCavesStarsFollowItsRowsOrder) {
  l2c_story_upd upd;
  upd.set_stage_id(103);
  upd.set_state(static_cast<::StageState>(3));
  upd.mutable_combate_result()->set_win(true);
  // The met ids go in as 103, then 101, yet the first and third stars are lit. Stars are matched
  // by condition id; filling them by arrival would give true, true, false.
  upd.mutable_combate_result()->add_stars(103);
  upd.mutable_combate_result()->add_stars(101);
  const StageData record(upd);
  ASSERT_TRUE(record.GetCfg<StageDataModel>());
  EXPECT_EQ(record.StarStates, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(record.IsPassed());
  // Built without a server record, the stage still finds its row and has three dark stars.
  const StageData unknown(StageMapType::Main, 107);
  EXPECT_EQ(unknown.StarStates, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(unknown.GetCfg<StageDataModel>()->StageSign, 1) << "the tutorial fight";
}

TEST_F(ShippedBattleRowsTest, TheBattleScreensFindTheShippedLinesCutInsAndTips) {
  varel::testing::JoinReplacements replaced;
  std::set<int> kinds;
  for (const auto& row : FightTalkDB::gi()->GetAllData()) {
    kinds.insert(row->TalkType);
    // Semicolons part the alternatives of a line, and '|' parts the text ids within one.
    for (const auto& alternative : Split(row->Content, ';'))
      for (int id : Ids(alternative)) EXPECT_TRUE(HasText(id)) << "line " << row->Id;
    // CutInId is checked just for rows with HeadType 2; in other rows it may hold anything.
    if (row->HeadType == 2) {
      EXPECT_TRUE(CutInConfigDB::gi()->GetDataById(row->CutInId)) << "line " << row->Id;
    }
  }
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "a line of every kind";
  // The wave and low-health lines are a main-story battle's.
  const auto hook = ConfigJoins::Get().mainStoryBattle;
  replaced.Replace(ConfigJoins::Get().mainStoryBattle, [] { return true; });
  EXPECT_EQ(FightTalkDB::gi()->GetCurRoundDialog(104, 1, FightTalkType::START).size(), 2u);
  const std::vector<FightTalkUnit> boss{{10006, 3000, 800}};
  EXPECT_EQ(FightTalkDB::gi()->GetRoleHpLowDialogs(104, boss, FightTalkType::HP_LOW).size(), 1u);
  replaced.Replace(ConfigJoins::Get().mainStoryBattle, hook);
  ASSERT_TRUE(FightTalkDB::gi()->GetModel(104, 1, 10006, FightTalkType::DIE));
  ASSERT_TRUE(FightTalkDB::gi()->GetActionTalk(104, 10006, 501));
  EXPECT_EQ(FightTalkDB::gi()->GetBattleCompleteTalk(104, true).size(), 1u);
  EXPECT_EQ(FightTalkDB::gi()->GetBattleCompleteTalk(104, false).size(), 1u);

  // A character's cut-in line by its favour stage (1 for one not in the roster), an enemy's by its id.
  auto own = CutInDialogDB::gi()->GetCutInDialogCfg(2);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Id, 1);
  auto enemy = CutInDialogDB::gi()->GetCutInDialogCfg(10006);
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->Id, 3);
  for (const auto& row : CutInDialogDB::gi()->GetAllData())
    for (int id : Ids(row->Content)) EXPECT_TRUE(HasText(id)) << "cut-in " << row->Id;

  // The levels sit on both sides of each boundary: 30 still gets tips 1 and 2, 31 moves to 2 and
  // 3, 99 keeps them and 100 gets none. The order of the tips is compared too.
  const struct {
    int level;
    std::vector<int> tips;
  } levels[] = {{1, {1, 2}}, {30, {1, 2}}, {31, {2, 3}}, {99, {2, 3}}, {100, {}}};
  for (const auto& c : levels) {
    std::vector<int> ids;
    for (const auto& row : BattleFailTipsDB::gi()->GetTipsCfgs(c.level)) {
      ids.push_back(row->Id);
      EXPECT_TRUE(HasText(row->Title) && HasText(row->Content)) << row->Id;
    }
    EXPECT_EQ(ids, c.tips) << "level " << c.level;
  }
}

// A box short of its stars sends the player to a fight still missing some; a box its fights cannot reach
// would send them nowhere.
TEST_F(ShippedBattleRowsTest, EveryChaptersStarBoxesAskForMoreInTurnAndNoMoreThanItsFightsGive) {
  std::map<std::pair<int, int>, int> stars;  // chapter and difficulty: three for each fight
  // Just these two stage types count towards the total. A missing key starts at 0, so a chapter
  // with four such fights reaches 12.
  for (const auto& stage : StageDataDB::gi()->GetAllData())
    if (stage->Type == static_cast<int>(StageType::Fight) || stage->Type == static_cast<int>(StageType::StoryNFight))
      stars[{stage->Chapter, stage->Diffculty}] += 3;
  std::map<std::pair<int, int>, int> last;
  for (const auto& row : StageRewardDB::gi()->GetAllData()) {
    const std::pair<int, int> key{row->Chapter, row->Difficulty};
    const std::string box = std::to_string(row->Chapter) + "/" + std::to_string(row->Difficulty) + " box " +
                            std::to_string(row->Num);
    // `last` starts at 0 for each chapter and difficulty, so a first box must ask for at least one
    // star. Rows are taken in table order: needs of 5, 10, 10 fail at the third, and so would
    // boxes listed out of turn.
    EXPECT_GT(row->NeedStar, last[key]) << box << ": the chapter's boxes ask for more stars in turn";
    // For a chapter without fights the lookup gives 0, so a box there fails as well.
    EXPECT_LE(row->NeedStar, stars[key]) << box;
    last[key] = row->NeedStar;
  }
}

}  // namespace
}  // namespace varel::game
