// Every kind of battle from the screen that starts it to the battle's entry, against the logic stand-in over a
// real login: the pre-battle screen's start, the request the owning feature sends, the stand-in's answer and
// the entry with the stage to fight. The pre-battle screen hands a story-and-fight stage to its story, so
// the two story fight types start from the result screen's fight-again instead, which asks the battle service
// as the pre-battle screen does. A refused or failed start tells why and enters nothing.
#include <fstream>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/activity_stage_data_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/text_tables.h"
#include "config/tables/tower_tables.h"
#include "engine/ui/controls/button.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/battle/tests/battle_road_fixture.h"
#include "game/battle/view/pre_battle_manager.h"
#include "game/battle/view/pre_battle_model.h"
#include "game/battle/view/pre_battle_screen.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/random_stage_client_info.h"
#include "game/towers/individual_tower_manager.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/tower_entry.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kMainStage = 101;      // the fixture's two-wave stage
constexpr int kDailyStage = 101;     // a gold stage
constexpr int kActivityStage = 8102;  // the open stage of the shipped activity 30
constexpr int kAnsweredStage = 105;  // the story stage a start's answer names in place of the one asked for
constexpr int kTowerLevel = 1001;
constexpr int kMultiTowerLevel = 3;  // the open stage of the stand-in's new run
constexpr int kRandomOffer = 1;
constexpr int64_t kRandomCreated = 1767225600;

// A table of the client's assets.
json AssetTable(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return json::parse(in);
}

template <class M>
int StageOf(const M& m) {
  if constexpr (std::is_same_v<M, c2l_daily_start>)
    return m.daily_id();
  else
    return m.stage_id();
}

json TwoWaveStage(int id) {
  return {{"Id", id}, {"Round", 2}, {"NpcSet", "1|2"}, {"WinCondition", "1"}, {"FailCondition", "2|3"},
          {"StarCondition", "5|6|7"}};
}

class BattleStartsRoadTest : public testing::BattleRoadFixture {
 protected:
  void SetUp() override {
    BattleRoadFixture::SetUp();
    if (HasFatalFailure()) return;
    KeepScreensAcrossScenes();
    ASSERT_TRUE(ViewMgr::uiRoot);
    AccountDataService::Create();
    AccountDataService::gi()->getAccountData().vitality = 60;
    ReplaceTable<DailyStageDB>(json{{"DailyStage",
                                     {{{"Id", kDailyStage}, {"Type", 1}, {"Round", 2}, {"NpcSet", "1|2"},
                                       {"DailyLimit", 3}, {"StarCondition", "5|6|7"}}}}});
    ReplaceTable<RandomStageDataDB>(
        json{{"RandomStageData", {{{"Id", kRandomOffer}, {"StageType", 1}, {"StageParm", std::to_string(kMainStage)}}}}});
    // The story stage the start's answer names instead of the one asked for: a two-wave stage too, since a
    // stage without waves is refused before the battle is entered.
    ReplaceTable<StageDataDB>(json{{"StageData", {TwoWaveStage(kMainStage), TwoWaveStage(kAnsweredStage)}}});
    ReplaceTable<SingleStageDB>(json{{"SingleStage", {{{"Id", kTowerLevel}, {"RoleId", 2}, {"StageNum", 1}}}}});
    ReplaceTable<DeepDreamStageDataDB>(json{{"DeepDreamStageData", {{{"Id", kMultiTowerLevel}}}}});
    PopupMessageManager::needShows.clear();
  }

  // The shipped activity 30 open for a week, its map's stages loaded: 8101 passed, 8102 open.
  void LoadTheActivity() {
    ReplaceTable<TextDB>(AssetTable("Text"));
    ReplaceTable<ActivitySummaryDB>(AssetTable("ActivitySummary"));
    ReplaceTable<ActivityChapterInfoDB>(AssetTable("ActivityChapterInfo"));
    ReplaceTable<ActivityStageDataDB>(AssetTable("ActivityStageData"));
    standIn->logic.fixtures.Override(R"({"request": 54101, "replies": [{"message": "l2c_activity_init", "json":
      {"infos": [{"id": 30, "isOpen": true, "remainsSecs": 604800}]}}]})");
    standIn->logic.fixtures.Override(R"({"request": 54200, "when": {"actId": 30}, "replies": [
      {"message": "l2c_activity_story_init", "json": {"actId": 30, "curMaxId": 8101, "chapterInfo": [
        {"chapterId": 1, "stageInfo": [{"stageId": 8101, "state": "STAGE_STATE_FINISH"},
                                       {"stageId": 8102, "frontIds": [8101], "state": "STAGE_STATE_OPEN"}]}]}}]})");
    ActivityStateService::Create();
    ActivityStateService::gi()->InitializeData();
    auto maps = [] { return ActivityStateService::gi()->GetActivityInfoList(ActivityType::ActivityStageMap); };
    ASSERT_TRUE(Pump([&] { return maps() && !maps()->empty(); })) << "the activity registry";
    ActivityStageMapService::Create();
    bool loaded = false;
    ActivityStageMapService::gi()->RequestActivityMapData(maps()->front(), CallBack<>([&] { loaded = true; }));
    ASSERT_TRUE(Pump([&] { return loaded; })) << "the activity's stages";
  }

  // The fight on offer on the map, as the login's list holds it.
  static std::shared_ptr<RandomStageClientInfo> RandomOffer() {
    RandomStageInfo offer;
    offer.set_id(kRandomOffer);
    offer.set_stage_type(1);  // a fight
    offer.set_create_time(kRandomCreated);
    offer.set_cur_secs(3600);
    return std::make_shared<RandomStageClientInfo>(offer);
  }
  // The pre-battle screen's start pressed; false when there is no screen or button.
  static bool PressStart() {
    auto* screen = ViewMgr::GetView<UIPreBattle>();
    engine::Button* start = screen ? ButtonAt(screen, "UIBottom/BtnStart") : nullptr;
    return start && start->Press();
  }
  static void ShowPreBattle(std::shared_ptr<UIPreBattleModel> model) {
    ASSERT_TRUE(model);
    auto* screen = ViewMgr::ShowView<UIPreBattle>(std::any(std::move(model)));
    ASSERT_NE(screen, nullptr);
    screen->OpenImmediate();
  }

  // The battle entries logged so far ("EnterFight: <stage> <fight type>").
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
      if (e.text.rfind("EnterFight: ", 0) == 0) out.push_back(e.text);
    return out;
  }
  // The stages asked for by the requests of id `id`, parsed as M.
  template <class M>
  std::vector<int> Asked(int id) {
    std::vector<int> out;
    for (const auto& m : Sent<M>(id)) out.push_back(StageOf(m));
    return out;
  }
  // Network frames until the first entry.
  bool AwaitEntry() {
    return Frames([&] { return !Entries().empty(); });
  }
};

struct StartCase {
  const char* name;
  FightType type;
  int asked;       // the stage in the request
  // The server's answer in place of the stand-in's own, which names the stage asked for: one naming
  // another stage shows which stage the entry takes.
  const char* answer;
  int enteredId;   // the stage the battle is entered for
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class EveryFightTypeStarts : public BattleStartsRoadTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EveryFightTypeStarts, FromItsStartToTheBattleEntry) {
  const StartCase& c = GetParam();
  if (*c.answer) standIn->logic.fixtures.Override(c.answer);
  int afterEntry = 0;
  std::vector<int> asked;
  switch (c.type) {
    case FightType::Story:
    case FightType::ActivityStory:
      if (c.type == FightType::ActivityStory) {
        ASSERT_NO_FATAL_FAILURE(LoadTheActivity());
      }
      // The result screen's fight-again: its reset runs once the entry began.
      BattleService::gi()->RequestStart(static_cast<int>(c.type), c.asked, CallBack<>([&] {
                                          ++afterEntry;
                                          EXPECT_EQ(Entries().size(), 1u) << "after the entry began";
                                        }));
      break;
    case FightType::Cave:
      ShowPreBattle(VModel::New<UIPreBattleModel>(std::make_shared<StageData>(StageMapType::Main, c.asked)));
      ASSERT_TRUE(PressStart());
      break;
    case FightType::Random:
      ShowPreBattle(VModel::New<UIPreBattleModel>(RandomOffer()));
      ASSERT_TRUE(PressStart());
      break;
    case FightType::Daily:
      // As the daily stage view opens it: three stars lit, all three attempts left.
      ShowPreBattle(VModel::New<UIPreBattleModel>(c.asked, std::vector<bool>{true, true, true}, 3, 3));
      ASSERT_TRUE(PressStart());
      break;
    case FightType::ActivityCave:
      ASSERT_NO_FATAL_FAILURE(LoadTheActivity());
      PreBattleManager::gi()->OpenPrebattle(c.type, c.asked, false);
      ASSERT_TRUE(PressStart());
      break;
    case FightType::Individual:
    case FightType::MultiTower: {
      TowerLevelInfo level;
      level.IsIndividual = c.type == FightType::Individual;
      level.RoleID = 2;
      level.StageID = c.asked;
      level.State = TowerLevelState::Open;
      level.RoundCount = 2;
      level.NpcSet = "1|2";
      IndividualTowerManager::Create(true);
      IndividualTowerManager::gi()->CurLevelInfo = std::make_shared<TowerLevelInfo>(level);
      // The battle sets an individual fight up from the role's current level, as the tower's init gives it.
      if (c.type == FightType::Individual) {
        IndividualTowerService::Create();
        IndividualTowerService::gi()->RoleInfos[level.RoleID].CurLevel = IndividualTowerManager::gi()->CurLevelInfo;
      }
      ShowPreBattle(TowerPreBattleModel(level));
      ASSERT_TRUE(PressStart());
      break;
    }
    case FightType::NONE: FAIL();
  }
  const bool entered = AwaitEntry();
  if (!entered)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(entered) << "the battle was entered";
  EXPECT_EQ(Entries(), (std::vector<std::string>{"EnterFight: " + std::to_string(c.enteredId) + " " +
                                                  std::to_string(static_cast<int>(c.type))}));
  ASSERT_TRUE(mgr->entry);
  EXPECT_EQ(mgr->entry->stageId, c.enteredId);
  EXPECT_EQ(mgr->entry->fightType, static_cast<int>(c.type));
  switch (c.type) {
    case FightType::Story:
    case FightType::Cave: asked = Asked<c2l_story_start>(LOGIC_MSG_C2L_STORY_START); break;
    case FightType::Random: {
      const auto sent = Sent<c2l_story_start>(LOGIC_MSG_C2L_STORY_START);
      ASSERT_EQ(sent.size(), 1u);
      asked = {sent[0].stage_id()};
      // The offer goes along, and the battle keeps it for its result.
      EXPECT_EQ(sent[0].random_info().stage_id(), kRandomOffer);
      EXPECT_EQ(sent[0].random_info().create_time(), kRandomCreated);
      ASSERT_TRUE(mgr->randomStageIndex);
      EXPECT_EQ(mgr->randomStageIndex->stage_id(), kRandomOffer);
      EXPECT_EQ(mgr->randomStageIndex->create_time(), kRandomCreated);
      break;
    }
    case FightType::Daily: asked = Asked<c2l_daily_start>(LOGIC_MSG_C2L_DAILY_START); break;
    case FightType::ActivityStory:
    case FightType::ActivityCave:
      asked = Asked<c2l_activity_story_start>(LOGIC_MSG_C2L_ACTIVITY_STORY_START);
      break;
    case FightType::Individual: asked = Asked<c2l_single_combat_start>(LOGIC_MSG_C2L_SINGLE_COMBAT_START); break;
    case FightType::MultiTower: asked = Asked<c2l_multi_tower_start>(LOGIC_MSG_C2L_MULTI_TOWER_START); break;
    case FightType::NONE: break;
  }
  EXPECT_EQ(asked, std::vector<int>{c.asked}) << "one request, for the stage";
  if (c.type == FightType::Story || c.type == FightType::ActivityStory) {
    EXPECT_EQ(afterEntry, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BattleStarts, EveryFightTypeStarts,
    ::testing::Values(
        StartCase{"Story", FightType::Story, kMainStage,
                  R"({"request": 59707, "replies": [{"message": "l2c_story_start", "json": {"stageId": 105}}]})", kAnsweredStage},
        StartCase{"Cave", FightType::Cave, kMainStage, "", kMainStage},
        StartCase{"Random", FightType::Random, kMainStage, "", kMainStage},
        StartCase{"Daily", FightType::Daily, kDailyStage,
                  R"({"request": 59403, "replies": [{"message": "l2c_daily_start", "json": {"dailyId": 102,
                    "result": true}}]})",
                  kDailyStage},
        StartCase{"Individual", FightType::Individual, kTowerLevel,
                  R"({"request": 59105, "replies": [{"message": "l2c_single_combat_start", "json": {"stageId": 1002,
                    "result": true}}]})",
                  kTowerLevel},
        StartCase{"ActivityStory", FightType::ActivityStory, kActivityStage,
                  R"({"request": 54202, "replies": [{"message": "l2c_activity_story_start", "json":
                    {"stageId": 8101}}]})",
                  8101},
        StartCase{"ActivityCave", FightType::ActivityCave, kActivityStage, "", kActivityStage},
        StartCase{"MultiTower", FightType::MultiTower, kMultiTowerLevel, "", kMultiTowerLevel}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// What a start the server refuses, or cannot answer, tells: the owning feature's error line or tip. The
// pre-battle screen stays, and no battle is entered.
TEST_F(BattleStartsRoadTest, ARefusedStartTellsWhyAndEntersNoBattle) {
  ASSERT_NO_FATAL_FAILURE(LoadTheActivity());
  const std::string activityEnded = TextDB::gi()->GetDataById(2620)->ReturnText();
  struct Case {
    const char* name;
    FightType type;
    const char* answer;  // the stand-in's answer to the start
    std::string told;    // the error line, or the tip
    bool tip;
    int request;  // the start request's id
    bool sent;    // whether it went out
  };
  const Case cases[] = {
      {"an error answer to a daily start", FightType::Daily, R"({"request": 59403, "error": true})",
       "每日副本开始错误", false, LOGIC_MSG_C2L_DAILY_START, true},
      {"a daily start refused", FightType::Daily,
       R"({"request": 59403, "replies": [{"message": "l2c_daily_start", "json": {"dailyId": 101}}]})",
       "每日副本开始失败", false, LOGIC_MSG_C2L_DAILY_START, true},
      {"an activity stage's start refused", FightType::ActivityCave,
       R"({"request": 54202, "replies": [{"message": "l2c_activity_story_start", "json": {"stageId": 8102,
         "result": "STAGE_START_LIMIT_ZERO"}}]})",
       "开始活动关卡 8102 失败,STAGE_START_LIMIT_ZERO", false, LOGIC_MSG_C2L_ACTIVITY_STORY_START, true},
      {"a random stage's start refused", FightType::Random,
       R"({"request": 59707, "replies": [{"message": "l2c_story_start", "json": {"stageId": 101,
         "result": "STAGE_START_STAGE_NOT_OPEN"}}]})",
       "stageID:101", true, LOGIC_MSG_C2L_STORY_START, true},
      {"an activity stage after its activity ended", FightType::ActivityCave, "", activityEnded, true,
       LOGIC_MSG_C2L_ACTIVITY_STORY_START, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standIn->logic.fixtures.ClearOverrides();
    if (*c.answer) standIn->logic.fixtures.Override(c.answer);
    switch (c.type) {
      case FightType::Daily:
        ShowPreBattle(VModel::New<UIPreBattleModel>(kDailyStage, std::vector<bool>{true, true, true}, 3, 3));
        break;
      case FightType::ActivityCave:
        PreBattleManager::gi()->OpenPrebattle(c.type, kActivityStage, false);
        if (!c.sent) {
          // The server ends the activity while its stage's screen is open.
          l2c_activity_upd ended;
          ended.set_id(30);
          ended.set_is_open(true);
          ended.set_remains_secs(0);
          ASSERT_TRUE(standIn->logic.Push(LOGIC_MSG_L2C_ACTIVITY_UPD, ended.SerializeAsString()));
          ASSERT_TRUE(Frames([] { return !ActivityStageMapService::gi()->StageCanEnter(kActivityStage, false); }));
        }
        break;
      case FightType::Random: ShowPreBattle(VModel::New<UIPreBattleModel>(RandomOffer())); break;
      default: FAIL();
    }
    auto requests = [&] {
      size_t n = 0;
      for (const auto& frame : standIn->logic.Received()) n += frame.envelope.id == c.request;
      return n;
    };
    const size_t before = requests();
    log.Clear();
    PopupMessageManager::needShows.clear();
    ASSERT_TRUE(PressStart());
    auto told = [&] {
      if (!c.tip) return log.Contains(engine::LogLevel::Error, c.told);
      for (const auto& shown : PopupMessageManager::needShows)
        if (shown->Text(0) == c.told) return true;
      return false;
    };
    const bool said = Frames(told, 3000);
    if (!said)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    EXPECT_TRUE(said) << c.told;
    Frames([] { return false; }, 50);
    EXPECT_TRUE(Entries().empty()) << "no battle entered";
    EXPECT_EQ(mgr->entry, nullptr);
    EXPECT_EQ(requests() - before, c.sent ? 1u : 0u);
    EXPECT_NE(ViewMgr::GetShownView("UIPreBattle"), nullptr) << "the screen stays";
  }
}

}  // namespace
}  // namespace varel::game
