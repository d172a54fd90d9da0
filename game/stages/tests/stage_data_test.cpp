// Stage records from the server's messages and the stage tables: stars, states, front stages, the
// mixed-stage check.
#include <nlohmann/json.hpp>

#include "config/activity_stage_data_db.h"
#include "config/stage_data_db.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

// Builds one main stage row. The stars text is a "|"-separated list of condition ids, type 3 marks
// the mixed stage that the story check looks at, and sorting is the number FrontNodesSorting
// returns for a front stage.
json Row(int id, int chapter, int diff, const std::string& stars, int type = 0, int sorting = 0) {
  return {{"Id", id}, {"Chapter", chapter}, {"Diffculty", diff}, {"StarCondition", stars}, {"Type", type},
          {"Sorting", sorting}};
}

// Loads a small main table and a small activity table, so that a StageData built from a message or
// from a bare id finds its config row. Both map services are created as well, because front stages
// are looked up among the records they hold.
class StageDataTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StageDataDB::Create();
    // The rows differ where a test needs it: 101 has three star conditions, 102 two, 103 none and
    // 104 a part that is no number. 105 is of the other difficulty, 106 of another chapter, 107 is
    // mixed, and 108 is the stage that asks for its fronts.
    StageDataDB::gi()->Init(json{{"StageData",
                                  {Row(101, 1, 1, "101|102|103", 0, 1), Row(102, 1, 1, "101|102", 0, 2),
                                   Row(103, 1, 1, "", 0, 3), Row(104, 1, 1, "a|102|103", 0, 4),
                                   Row(105, 1, 2, "", 0, 5), Row(106, 2, 1, "", 0, 6), Row(107, 1, 1, "", 3, 7),
                                   Row(108, 1, 1, "", 0, 8)}}});
    ActivityStageDataDB::Create();
    // 8001 carries star conditions and can be a front stage, 8002 is the stage behind it, and 8003
    // is mixed through its Type 3.
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData",
                                          {{{"Id", 8001}, {"Chapter", 1}, {"Diffculty", 1}, {"StarCondition", "7|8|9"}, {"Sorting", 1}},
                                           {{"Id", 8002}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}},
                                           {{"Id", 8003}, {"Chapter", 1}, {"Diffculty", 1}, {"Type", 3}}}}});
    ChapterService::Create();
    ActivityStageMapService::Create();
  }

  // Makes a main stage message. Taking the mutable fight part creates it even when no star is
  // given, so a message from here has a fight part, lost by default. A test that needs a message
  // without one builds it by hand.
  static l2c_story_upd Upd(int id, StageState state, std::vector<int> stars = {}) {
    l2c_story_upd msg;
    msg.set_stage_id(id);
    // The cast goes by number, so the game's StageState values must stay equal to those of the
    // protocol's enum.
    msg.set_state(static_cast<::StageState>(state));
    auto* combat = msg.mutable_combate_result();
    for (int s : stars) combat->add_stars(s);
    return msg;
  }
};

TEST_F(StageDataTest, StarsFollowTheConditionColumnInItsOrder) {
  // "met" holds the condition ids the server reports as fulfilled, "stars" the lights expected for
  // them.
  struct Case {
    int stage;
    std::vector<int> met;
    std::vector<bool> stars;
    const char* what;
  };
  // For 101 the column reads "101|102|103". With 103 and 101 met, the first and third parts light,
  // which gives true, false, true whatever order the server sent. The number of stars follows the
  // number of parts, and falls back to three when the column is empty or the row is missing.
  for (const Case& c : {Case{101, {103, 101}, {true, false, true}, "order of the parts, not of the ids"},
                        Case{102, {}, {false, false}, "two conditions, two stars"},
                        Case{103, {1, 2, 3}, {false, false, false}, "empty condition: three unlit"},
                        Case{101, {7, 8}, {false, false, false}, "ids outside the condition light nothing"},
                        Case{104, {102}, {false, true, false}, "a part that is no number stays unlit"},
                        Case{999, {1}, {false, false, false}, "no row: three unlit"}}) {
    StageData data(Upd(c.stage, StageState::Finish, c.met));
    EXPECT_EQ(data.StarStates, c.stars) << c.what;
  }
}

TEST_F(StageDataTest, AMainRecordTakesTheServerFields) {
  l2c_story_upd msg = Upd(102, StageState::Open, {101});
  // The same front id goes in twice. The record must list it once, as the check on FrontStageIDs
  // shows.
  msg.add_front_ids(101);
  msg.add_front_ids(101);
  msg.set_limit_sec(55);
  msg.set_cost(true);
  msg.set_buy_cnts(2);
  msg.set_plot_complete(true);
  msg.set_finished_count(4);
  // The nodes are added in falling order, so the check on NodeIDs also shows that they keep the
  // message's order and are not sorted.
  msg.add_nodes(9);
  msg.add_nodes(7);
  auto* combat = msg.mutable_combate_result();
  combat->set_limit(3);
  combat->set_win(true);
  combat->set_wave(2);
  combat->add_kill_monsters(50);
  combat->add_phalanx(1);
  // One lock with two triggers. Each lock becomes a list and each trigger a string of its type and
  // parameters joined by "_": type 3 with 10 and 2 gives "3_10_2", and type 4 without parameters
  // gives just "4".
  auto* trigger = msg.add_lock_infos()->add_trigger_infos();
  trigger->set_trigger_type(3);
  trigger->add_trigger_param(10);
  trigger->add_trigger_param(2);
  msg.mutable_lock_infos(0)->add_trigger_infos()->set_trigger_type(4);

  StageData data(msg);
  EXPECT_EQ(data.MapType, StageMapType::Main);
  EXPECT_EQ(data.State, StageState::Open);
  EXPECT_EQ(data.NodeState, StageMapNodeState::Open);
  EXPECT_FALSE(data.IsPassed());
  EXPECT_EQ(data.RemainingSecond, 55);
  EXPECT_TRUE(data.Paid);
  EXPECT_EQ(data.BuyCount, 2);
  EXPECT_TRUE(data.StoryIsComleted);
  EXPECT_EQ(data.FinishedCount, 4);
  EXPECT_EQ(data.NodeIDs, (std::vector<int>{9, 7}));
  EXPECT_EQ(data.FrontStageIDs, (std::vector<int>{101}));
  EXPECT_EQ(data.UnlockCondStrs, (std::vector<std::vector<std::string>>{{"3_10_2", "4"}}));
  EXPECT_TRUE(data.HasFightResult);
  EXPECT_EQ(data.FightResult.RemainingCount, 3);
  EXPECT_TRUE(data.FightResult.IsWon);
  EXPECT_EQ(data.FightResult.MaxWave, 2);
  EXPECT_EQ(data.FightResult.KilledMonsters, (std::vector<int>{50}));
  EXPECT_EQ(data.FightResult.LineUp, (std::vector<int>{1}));
  // Stage 102 has the conditions "101|102" and only 101 was met, so there are two stars with the
  // first lit.
  EXPECT_EQ(data.StarStates, (std::vector<bool>{true, false}));
  // The message did carry a lock, but a main record keeps it only as UnlockCondStrs. The raw lock
  // and item lists are filled for activity records.
  EXPECT_TRUE(data.LockInfos.empty());
  EXPECT_TRUE(data.Element.empty());
  // The config row is typed by the kind of map, so asking a main record for an activity row gives
  // nothing.
  ASSERT_TRUE(data.GetCfg<StageDataModel>());
  EXPECT_FALSE(data.GetCfg<ActivityStageDataModel>());

  // No fight part is set here. HasFightResult is true all the same, so code that wants to know
  // about a victory has to read IsWon too.
  l2c_story_upd bare;
  bare.set_stage_id(101);
  bare.set_state(STAGE_STATE_FINISH);
  StageData passed(bare);
  EXPECT_TRUE(passed.IsPassed());
  EXPECT_TRUE(passed.HasFightResult);  // the fight record of an empty CombatInfo
  EXPECT_FALSE(passed.FightResult.IsWon);
}

TEST_F(StageDataTest, AStageTheServerDidNotReportIsClosedWithoutFightRecord) {
  // Built from the map type and id alone. The stars still come from the config row, two unlit ones
  // for the two conditions of 102, so a map can draw the stage before the server mentions it.
  StageData data(StageMapType::Main, 102);
  EXPECT_EQ(data.State, StageState::Close);
  EXPECT_EQ(data.NodeState, StageMapNodeState::Close);
  EXPECT_FALSE(data.IsPassed());
  EXPECT_FALSE(data.HasFightResult);
  EXPECT_EQ(data.StarStates, (std::vector<bool>{false, false}));
  EXPECT_EQ(data.NodeIDs, std::vector<int>());
}

TEST_F(StageDataTest, AnActivityRecordKeepsItsLocksAndItemsButNoMainFields) {
  ActivityStoryStage msg;
  msg.set_stage_id(8001);
  msg.set_state(STAGE_STATE_FINISH);
  // A wave and a star are both set in the fight part. The star must reach the record while the
  // wave must not, which tells the two kinds of record apart.
  msg.mutable_combate_result()->set_wave(4);
  msg.mutable_combate_result()->add_stars(9);
  msg.add_lock_infos()->add_trigger_infos()->set_trigger_type(2);
  auto* e = msg.add_element();
  e->set_nid(9001);
  e->set_ncount(2);
  StageData data(msg);
  EXPECT_EQ(data.MapType, StageMapType::Activity);
  EXPECT_EQ(data.RemainingSecond, 0);
  EXPECT_EQ(data.BuyCount, 0);
  EXPECT_EQ(data.FightResult.MaxWave, 0);
  // The condition is "7|8|9" and 9 was met, so only the last star lights. Activity stars follow
  // the same rule as main ones.
  EXPECT_EQ(data.StarStates, (std::vector<bool>{false, false, true}));
  ASSERT_EQ(data.LockInfos.size(), 1u);
  ASSERT_EQ(data.Element.size(), 1u);
  EXPECT_EQ(data.Element[0].nid(), 9001);
  EXPECT_EQ(data.UnlockCondStrs, (std::vector<std::vector<std::string>>{{"2"}}));
  EXPECT_TRUE(data.GetCfg<ActivityStageDataModel>());
  EXPECT_FALSE(data.GetCfg<StageDataModel>());
}

TEST_F(StageDataTest, AMixedStageWithItsStoryDoneButNoWinIsLoggedAndKept) {
  // "fight" is the word that ends the logged line: "null" when the message has no fight part,
  // "lose" when it has one without a win.
  struct Case {
    bool combat, win;
    const char* fight;  // null: nothing logged
  };
  for (const Case& c : {Case{false, false, "null"}, Case{true, false, "lose"}, Case{true, true, nullptr}}) {
    // The capture lives for one round of the loop, so the count of errors below belongs to one
    // record.
    engine::LogCapture capture;
    l2c_story_upd msg;
    msg.set_stage_id(107);
    msg.set_state(STAGE_STATE_OPEN);
    msg.set_plot_complete(true);
    if (c.combat) msg.mutable_combate_result()->set_win(c.win);
    StageData data(msg);
    // The story mark stays as the server sent it in all three cases. The check only reports the
    // contradiction and does not correct the record.
    EXPECT_TRUE(data.StoryIsComleted);
    const std::string line = std::string("主线地图混合关卡数据错误！战斗未胜利，但剧情标记为完成！Id:107 Fight:") +
                             (c.fight ? c.fight : "");
    // In the won case the line ends after "Fight:", which is the start of both other messages, so
    // its absence rules out either of them.
    EXPECT_EQ(capture.Contains(engine::LogLevel::Error, line), c.fight != nullptr) << line;
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), c.fight ? 1u : 0u);
  }
  // The activity record goes through the same check, here with its own table's Type 3 row and no
  // fight part.
  engine::LogCapture capture;
  ActivityStoryStage activity;
  activity.set_stage_id(8003);
  activity.set_plot_complete(true);
  StageData data(activity);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Id:8003 Fight:null"));
}

TEST_F(StageDataTest, FrontNodesAreThePassedFrontStagesOfTheSameChapterAndDifficulty) {
  auto chapters = ChapterService::gi();
  // Files a record in the main service's cache under its chapter and id. Front stages are found
  // there and not in the message, which only names their ids.
  auto put = [&](int chapter, int id, StageState state) {
    chapters->ChapterDataDict[chapter][id] = std::make_shared<StageData>(Upd(id, state));
  };
  put(1, 101, StageState::Finish);
  put(1, 102, StageState::Finish);
  put(1, 103, StageState::Open);  // not passed
  put(1, 105, StageState::Finish);  // hard
  put(2, 106, StageState::Finish);  // another chapter
  l2c_story_upd msg = Upd(108, StageState::Open);
  for (int id : {102, 101, 103, 104, 105, 106}) msg.add_front_ids(id);  // 104 not cached
  // The ids were sent as 102, 101 and so on. Only these two are cached, passed and of chapter 1
  // and difficulty 1, and their Sorting values come back in the order sent: 2, then 1.
  EXPECT_EQ(StageData(msg).FrontNodesSorting(), (std::vector<int>{2, 1}));
  EXPECT_TRUE(StageData(Upd(108, StageState::Open)).FrontNodesSorting().empty());

  ActivityStoryStage activity;
  activity.set_stage_id(8002);
  activity.add_front_ids(8001);
  // 8001 is named as a front but has no record yet, so it does not count as passed.
  EXPECT_TRUE(StageData(activity).FrontNodesSorting().empty());
  ActivityStoryStage front;
  front.set_stage_id(8001);
  front.set_state(STAGE_STATE_FINISH);
  // Activity fronts are looked up in the activity service. Once 8001 is filed there as finished,
  // the same message gives its Sorting, 1.
  ActivityStageMapService::gi()->ChapterDataDict[1][8001] = std::make_shared<StageData>(front);
  EXPECT_EQ(StageData(activity).FrontNodesSorting(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace varel::game
