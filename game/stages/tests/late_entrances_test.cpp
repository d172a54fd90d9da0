// Entrances whose screen comes with an answer (the hub's counters, the chapter's stage lists and records, the
// daily stages, a sweep's result) open it only while the screen that asked is still shown, and the reads
// behind them are asked once while out.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/account_data_service.h"
#include "config/activity_stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "frame/function/function_service.h"
#include "frame/items/resource.h"
#include "frame/local/native_data_manager.h"
#include "frame/scene/scene_transition.h"
#include "frame/tests/transition_support.h"
#include "frame/view/opening.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/items/inventory_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/maps/stage_treasure.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/sweep_response.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/stages/zhixian_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tests/support/view_holders.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

// The screen a tap came from: home, the hub, a pre-battle screen.
class AskingScreen : public engine::Component {};

class LateEntrancesTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    varel::testing::MakeViewHolders();
    overlay = varel::testing::MakeTransitionOverlay(false);
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData",
                                  {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}},
                                   {{"Id", 201}, {"Chapter", 2}, {"Diffculty", 1}, {"Sorting", 1}}}}});
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(
        json{{"ChapterInfo",
              {{{"Id", 1}, {"FirstStageId", "101"}}, {{"Id", 2}, {"FirstStageId", "201"}}, {{"Id", 3}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2249}, {"Text", "chapter <p1>"}}}}});
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 201}, {"Type", 1}, {"DailyLimit", 3}}}}});
    ChapterService::Create();
    AccountDataService::Create();
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    FunctionService::Create();
    ActivityStateService::Create();
    ActivityStageMapService::Create();
    InventoryService::Create();
    DailyMissionService::Create();
    maps = StageMapManager::Create(true);
    random = RandomStageManager::Create(true);
    hubs = ZhixianManager::Create(true);
    daily = DailyMissionManager::Create(true);
    auto* go = engine::GameObject::Create("Asker");
    go->transform()->SetParent(canvas->transform(), false);
    asker = go->AddComponent<AskingScreen>();
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }

  void Steps(int n = 60) {
    for (int i = 0; i < n; ++i) driver.Step();
  }
  // Answers `reply` to what is out, one frame each, in order: a chain's next ask goes out once the last is
  // in.
  void Answer(const std::vector<std::pair<int, std::string>>& replies) {
    for (const auto& [id, body] : replies) {
      net->Receive(id, body);
      driver.Step();
    }
    Steps();
  }
  int SentCount(int proto) const {
    int n = 0;
    for (const auto& packet : net->sentPackets) n += packet.proto == proto;
    return n;
  }
  // The rewards told in reward tips, "kind:id x amount" each.
  static std::vector<std::string> RewardsTold() {
    std::vector<std::string> told;
    for (const auto& tip : PopupMessageManager::needShows)
      if (tip && tip->type == PanelType::RewardPanel)
        if (auto* list = tip->Get<std::vector<std::shared_ptr<Resource>>>(0))
          for (const auto& res : *list)
            told.push_back(std::to_string(static_cast<int>(res->Type)) + ":" + std::to_string(res->id) +
                           " x" + std::to_string(res->Amount));
    return told;
  }
  static std::string Drops() {
    l2c_story_reward reward;
    auto* item = reward.add_elements();
    item->set_etype(GAME_ELE_T_ITEM);
    item->set_nid(7);
    item->set_ncount(2);
    return reward.SerializeAsString();
  }

  engine::GameObject* canvas = nullptr;
  engine::Ref<SceneTransition> overlay;
  engine::Ref<NetworkManager> net;
  engine::Ref<StageMapManager> maps;
  engine::Ref<RandomStageManager> random;
  engine::Ref<ZhixianManager> hubs;
  engine::Ref<DailyMissionManager> daily;
  AskingScreen* asker = nullptr;
};

// Each entrance is tapped, its answer held back while the screen that asked stays, is closed, or is closed
// and shown again; then the answer comes. Only the screen still in its opening gets what it asked for; a left
// one gets nothing over wherever the player went, the claim that held the other entrances off is let go, and
// a sweep's rewards, paid all the same, are told in a reward tip.
TEST_F(LateEntrancesTest, AnEntranceAnsweredAfterItsAskerWasLeftOpensNothing) {
  l2c_story_fast storySweep;
  storySweep.add_elements()->ParseFromString(Drops());
  l2c_activity_story_fast activitySweep;
  activitySweep.add_reward()->ParseFromString(Drops());
  l2c_daily_fast dailySweep;
  auto* npc = dailySweep.add_elements()->add_npc_element();
  npc->set_id(1);
  l2c_story_reward drops;
  drops.ParseFromString(Drops());
  *npc->mutable_reward() = drops.elements();
  l2c_daily_stage_init kinds;
  kinds.add_daily_stage_info()->set_type(1);
  const std::string empty;
  int sweeps = 0;

  struct Case {
    const char* what;
    bool claims;  // holds the other entrances off while its answer is out
    bool pays;    // a sweep: its rewards are owed
    std::function<void()> enter;
    std::vector<std::pair<int, std::string>> answers;
    std::function<bool()> opened;
    std::function<void()> undo;
  };
  const Case cases[] = {
      {"the side-stage hub from home",
       true,
       false,
       [&] { hubs->OpenZhixian(true, asker); },
       {{LOGIC_MSG_L2C_STAGE_BRANCHMODEL, empty}},
       [] { return Showing("ZhixianView"); },
       [] { ViewMgr::CloseView("ZhixianView"); }},
      {"the main map from home's Battle, after the chapter's answers",
       true,
       false,
       [&] { maps->EnterMainStage(true, asker); },
       {{LOGIC_MSG_L2C_STORY_INIT, empty},
        {LOGIC_MSG_L2C_STORY_INIT, empty},
        {LOGIC_MSG_L2C_CHAPTER_INIT, empty}},
       [] { return Showing("StageMapView"); },
       [] {
         ViewMgr::CloseView("StageMapView");
         ChapterService::gi()->ResetData();
       }},
      {"the next chapter's map from a node, after its answers",
       false,
       false,
       [&] {
         maps->CurChapterID = 1;
         maps->EnterNextChapter(asker);
       },
       {{LOGIC_MSG_L2C_STORY_INIT, empty},
        {LOGIC_MSG_L2C_STORY_INIT, empty},
        {LOGIC_MSG_L2C_CHAPTER_INIT, empty}},
       [] { return Showing("StageMapView"); },
       [] {
         ViewMgr::CloseView("StageMapView");
         ChapterService::gi()->ResetData();
       }},
      {"the daily stages from the hub",
       true,
       false,
       [&] { daily->ShowDailyMissionView(1, {}, asker); },
       {{LOGIC_MSG_L2C_DAILY_STAGE_INIT, kinds.SerializeAsString()}},
       [] { return Showing("DailyMissionView"); },
       [] {
         ViewMgr::CloseView("DailyMissionView");
         DailyMissionService::gi()->ResetData();
       }},
      {"the daily stage's sweep",
       false,
       true,
       [&] { DailyMissionService::gi()->SweepDailyMission(201, 1, CallBack<>([&] { ++sweeps; }), asker); },
       {{LOGIC_MSG_L2C_DAILY_FAST, dailySweep.SerializeAsString()}},
       [] { return Showing("SweepView"); },
       [] { ViewMgr::CloseView("SweepView"); }},
      {"a main stage's sweep",
       false,
       true,
       [&] {
         ChapterService::gi()->SweepMainStage(101, 1,
                                              CallBack<std::shared_ptr<SweepResponseData>>(
                                                  [&](std::shared_ptr<SweepResponseData>) { ++sweeps; }),
                                              true, {}, asker);
       },
       {{LOGIC_MSG_L2C_STORY_FAST, storySweep.SerializeAsString()}},
       [] { return Showing("SweepView"); },
       [] { ViewMgr::CloseView("SweepView"); }},
      {"an activity stage's sweep",
       false,
       true,
       [&] {
         ActivityStageMapService::gi()->SweepStage(8101, 1,
                                                   CallBack<std::shared_ptr<SweepResponseData>>(
                                                       [&](std::shared_ptr<SweepResponseData>) { ++sweeps; }),
                                                   true, asker);
       },
       {{LOGIC_MSG_L2C_ACTIVITY_STORY_FAST, activitySweep.SerializeAsString()}},
       [] { return Showing("SweepView"); },
       [] { ViewMgr::CloseView("SweepView"); }},
  };
  enum class Fate { Stays, Closed, ClosedAndShownAgain };
  for (const Case& c : cases)
    for (Fate fate : {Fate::Stays, Fate::Closed, Fate::ClosedAndShownAgain}) {
      SCOPED_TRACE(std::string(c.what) + ", fate " + std::to_string(static_cast<int>(fate)));
      engine::LogCapture log;
      sweeps = 0;
      c.enter();
      EXPECT_FALSE(c.opened()) << "nothing before the answer";
      EXPECT_EQ(ViewMgr::OpeningUnderWay(), c.claims);
      if (fate != Fate::Stays) asker->gameObject()->SetActive(false);
      if (fate == Fate::ClosedAndShownAgain) asker->gameObject()->SetActive(true);
      Answer(c.answers);
      const bool left = fate != Fate::Stays;
      EXPECT_EQ(c.opened(), !left);
      EXPECT_EQ(log.Contains("the screen that asked for it was left"), left);
      EXPECT_FALSE(ViewMgr::OpeningUnderWay()) << "no claim outlives the answer";
      EXPECT_FALSE(overlay->MaskGo->activeSelf()) << "no loading overlay left covering";
      if (c.pays) {
        EXPECT_EQ(sweeps, 1) << "the sweep's callback runs whatever was left";
        EXPECT_EQ(RewardsTold(), left ? std::vector<std::string>{"1:7 x2"} : std::vector<std::string>{})
            << "the rewards are told where the result does not open";
      }
      c.undo();
      asker->gameObject()->SetActive(true);
      PopupMessageManager::needShows.clear();
      Steps(5);
    }
}

// A refused answer in the chapter's chain lets the map's claim go at once: the other entrances are not held
// off until the claim runs out.
TEST_F(LateEntrancesTest, ARefusedChapterAnswerLetsTheMapsClaimGo) {
  for (int refused : {LOGIC_MSG_C2L_STORY_INIT, LOGIC_MSG_C2L_CHAPTER_INIT}) {
    SCOPED_TRACE(refused);
    maps->EnterMainStage(false, asker);
    ASSERT_TRUE(ViewMgr::OpeningUnderWay());
    if (refused == LOGIC_MSG_C2L_CHAPTER_INIT)
      for (int i = 0; i < 2; ++i) {
        net->Receive(LOGIC_MSG_L2C_STORY_INIT, "");
        driver.Step();
      }
    net->ReceiveError(refused);
    driver.Step();
    EXPECT_FALSE(ViewMgr::OpeningUnderWay());
    EXPECT_FALSE(Showing("StageMapView"));
    ChapterService::gi()->ResetData();
  }
}

// The stages' reads asked again while the first is out (a map shown twice, two chains into one chapter, a
// screen shown twice that needs some stages) send one request, and every asker gets the one answer; once it
// is in, the next ask goes out (the stages asked by id are held from then on, and asked no more).
TEST_F(LateEntrancesTest, TheStagesReadsAreAskedOnceWhileOut) {
  auto* chapters = ChapterService::gi().get();
  struct Ask {
    const char* what;
    int request, reply;
    std::function<void(CallBack<>)> ask;
    bool asksAgain;
  };
  const Ask asks[] = {
      {"the chapter records (59712)", LOGIC_MSG_C2L_CHAPTER_INIT, LOGIC_MSG_L2C_CHAPTER_INIT,
       [chapters](CallBack<> back) { chapters->RequestChapterData(back); }, true},
      {"a chapter's stage list", LOGIC_MSG_C2L_STORY_INIT, LOGIC_MSG_L2C_STORY_INIT,
       [chapters](CallBack<> back) { chapters->RequestStageData(5, back); }, true},
      {"stages a screen needs on its showing", LOGIC_MSG_C2L_STORY_STAGE_INIT, LOGIC_MSG_L2C_STORY_STAGE_INIT,
       [chapters](CallBack<> back) {
         chapters->RequestSpeStageData(
             {101, 201}, CallBack<ChapterService::StageMap>([back](ChapterService::StageMap) { back(); }));
       },
       false},
  };
  for (const Ask& a : asks) {
    SCOPED_TRACE(a.what);
    int backs = 0;
    const int before = SentCount(a.request);
    a.ask(CallBack<>([&] { ++backs; }));
    a.ask(CallBack<>([&] { ++backs; }));
    EXPECT_EQ(SentCount(a.request), before + 1);
    net->Receive(a.reply, "");
    driver.Step();
    EXPECT_EQ(backs, 2) << "both askers have the answer";
    a.ask(CallBack<>([&] { ++backs; }));
    EXPECT_EQ(SentCount(a.request), before + (a.asksAgain ? 2 : 1)) << "answered: asked afresh, or held";
  }
}

// The map asks for the chapter records at every showing. Shown again while the first ask is out, it sends
// nothing more, and the showing that is on screen draws the answer; its treasure waits for it, then opens
// drawn from the chapter's record.
TEST_F(LateEntrancesTest, TheMapShownTwiceAsksForTheChapterRecordsOnceAndItsTreasureWaitsForThem) {
  ChapterService::gi()->initedChapterDict = {1, 2};
  auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/StageMapView");
  ASSERT_NE(prefab, nullptr);
  auto* map = engine::Instantiate(prefab, canvas->transform())->GetComponent<ui::StageMapView>();
  ASSERT_NE(map, nullptr);
  auto show = [map] {
    auto model = VModel::New<ui::StageMapViewModel>();
    model->Set(StageMapType::Main, 1, false, 0);
    map->SetData(std::any(model));
  };
  show();
  driver.Step();
  map->gameObject()->SetActive(false);
  map->gameObject()->SetActive(true);
  show();
  driver.Step();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_CHAPTER_INIT), 1);

  ASSERT_NE(map->stageTreasure, nullptr);
  map->stageTreasure->gameObject()->SetActive(false);
  map->treasureBtn->onClick.Invoke();
  EXPECT_FALSE(map->stageTreasure->gameObject()->activeSelf()) << "nothing to draw yet";

  l2c_chapter_init records;
  auto* one = records.add_chapter_info();
  one->set_chapter(1);
  one->set_diffcultly(1);
  one->set_cur_stage_stars(7);
  net->Receive(LOGIC_MSG_L2C_CHAPTER_INIT, records.SerializeAsString());
  driver.Step();
  EXPECT_EQ(map->treasureText->text().substr(0, 2), "7/") << "the showing on screen drew the answer";
  map->treasureBtn->onClick.Invoke();
  EXPECT_TRUE(map->stageTreasure->gameObject()->activeSelf());
  show();
  EXPECT_EQ(SentCount(LOGIC_MSG_C2L_CHAPTER_INIT), 2) << "answered: the next showing asks afresh";
}

}  // namespace
}  // namespace varel::game
