// Every entrance of the maps and the hub asks the one entrance check before it shows anything: refused while a
// pre-battle screen is on its way or open, it opens no screen and raises no loading overlay; with nothing in
// its way it goes on.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/account_data_service.h"
#include "config/activity_stage_data_db.h"
#include "config/stage_data_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/daily_stage_tables.h"
#include "config/tables/fishing_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "frame/tests/transition_support.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activities_joins.h"
#include "game/activities/activity_state_service.h"
#include "game/fishing/fishing_manager.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/hub/zhixian_view.h"
#include "game/stages/maps/activity_map_view.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/maps/stage_map_view.h"
#include "game/stages/maps/stage_role_views.h"
#include "game/stages/maps/stage_treasure.h"
#include "game/stages/random_stage_client_info.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/stages_joins.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/stages/zhixian_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_downloader_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/view_holders.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Fixture with two maps, a hub and one accepted fishing task on screen, plus recorders in the
// joins that lie past the entrances. A test enters something, steps the driver, then reads two
// logs: asked, filled when the entrance check is consulted, and reached, filled when a replaced
// join is called. Settle puts the fixture back between entrances, so one test can walk through all
// of them in turn.
class MapEntrancesTest : public varel::testing::GameTest {
 protected:
  // The order matters: tables are filled before the services and views that look rows up, and
  // Hooks runs before the maps exist, so whatever they call goes to the recorders.
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    varel::testing::MakeViewHolders();
    overlay = varel::testing::MakeTransitionOverlay(false);
    Tables();
    ChapterService::Create();
    ChapterService::gi()->initedChapterDict = {4, 5};
    AccountDataService::Create();
    AccountDataService::gi()->getAccountData().vitality = 100;
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    FunctionService::Create();
    ActivityStateService::Create();
    ActivityStageMapService::Create();
    auto activity = std::make_shared<ActivityInfo>();
    activity->Id = 30;
    // The end lies 9000 seconds ahead of the current time, so the activity does not run out while
    // a test is going.
    activity->EndTimeStamp = Utils::SecondsTimeStamp() + 9000;
    activity->HasMetConditions = true;
    ActivityStageMapService::gi()->CurActivityInfo = activity;
    ActivityStageMapService::gi()->MaxNormalChapter(1);
    maps = StageMapManager::Create(true);
    random = RandomStageManager::Create(true);
    hubs = ZhixianManager::Create(true);
    Hooks();
    FileMainRecord(101, StageState::Finish);  // its fishing spot, 7, is on the map
    // Stage 102 is left open rather than finished; its node is the one the tests tap to start a
    // fight.
    FileMainRecord(102, StageState::Open);
    mainMap = Instance<StageMapView>("StageMapView");
    auto mainModel = VModel::New<StageMapViewModel>();
    mainModel->Set(StageMapType::Main, 1, false, 0);
    mainMap->SetData(std::any(mainModel));
    activityMap = Instance<ActivityMapView>("ActivityMapView");
    auto activityModel = VModel::New<ActivityMapViewModel>();
    activityModel->Set(StageMapType::Activity, 1, false, 0);
    activityModel->ActivityInfo = ActivityStageMapService::gi()->CurActivityInfo;
    activityMap->SetData(std::any(activityModel));
    // One frame runs before the map's nodes are looked up by key below.
    driver.Step();
    RandomStageInfo offer;
    // Id 2 picks the RandomStageData row whose StageParm3 is 7, which is why starting this task is
    // expected to record "random fishing 7".
    offer.set_id(2);
    offer.set_is_accept(true);
    offer.add_int_param(1);
    fishTask = std::make_shared<RandomStageClientInfo>(offer);
    random->dataList.push_back(fishTask);
    // Key 102 is the stage node and -2 the fishing spot. Checking both here gives a plain setup
    // failure instead of an exception from at() in TapNode later.
    ASSERT_TRUE(mainMap->showingNodes.count(102) && mainMap->showingNodes.count(-2));
    ASSERT_NE(mainMap->stageTreasure, nullptr);
    AnswerChapterRecords([this] { driver.Step(); });
    // The treasure panel starts hidden because its becoming active is the proof that the treasure
    // entrance went on.
    mainMap->stageTreasure->gameObject()->SetActive(false);
    ShowHub();
    // The list is static and outlives the fixture, so popups queued during setup are dropped here
    // and those of the test in TearDown.
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    // The offer stops listening before the engine goes.
    if (random) random->dataList.clear();
    // The fixture shares ownership of the task with the manager's list, so clearing the list alone
    // would keep it alive.
    fishTask.reset();
    GameTest::TearDown();
  }

  // The rows refer to each other by id and have to be changed together: activity 30 owns chapter 1
  // and stage 8101, stage 101 unlocks fishing space 7, and the random task's row names that same
  // stage and space.
  void Tables() {
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"FishingSpaceUnlock", "7"}},
         {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}}}}});
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo",
        {{{"Id", 1}, {"FirstStageId", "101"}}, {{"Id", 2}, {"FirstStageId", "201"}},
         {{"Id", 3}, {"FirstStageId", "301"}, {"Title", 31}}, {{"Id", 4}, {"BelongTo", 1}, {"MapType", 1}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2249}, {"Text", "chapter <p1>"}}, {{"Id", 31}, {"Text", "Crossroads"}}}}});
    RandomStageDataDB::Create();
    RandomStageDataDB::gi()->Init(json{{"RandomStageData",
        {{{"Id", 2}, {"StageType", 2}, {"StageParm", "101"}, {"StageParm3", "7"}}}}});
    ActivityStageDataDB::Create();
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData",
        {{{"Id", 8101}, {"ActivityId", 30}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}}}}});
    ActivityChapterInfoDB::Create();
    ActivityChapterInfoDB::gi()->Init(json{{"ActivityChapterInfo",
        {{{"Id", 1}, {"ActivityId", 30}, {"ChapterId", 1}, {"FirstStageId", "8101"}, {"LastStageId", "8101"}}}}});
    ActivitySummaryDB::Create();
    // Param3 is the store the activity map's shop button leads to, hence the expected "store 77".
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary", {{{"Id", 30}, {"ActivityType", 11}, {"Param3", "77"}}}}});
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 1}, {"Type", 1}, {"DailyLimit", 3}}}}});
  }

  // What lies past each entrance is recorded rather than opened; the entrance check is the client's own,
  // watched for who asks it.
  void Hooks() {
    auto& hooks = StagesJoins::Get();
    // The key join is emptied here; the test about askers that were left puts a function back to
    // bring the battle files check into play.
    joins.Replace(hooks.battleResourceKey, nullptr);
    joins.Replace(hooks.openPreBattle, [this](std::shared_ptr<StageData> s) { Reach("fight " + std::to_string(s->StageID)); });
    joins.Replace(hooks.openFishSpace, [this](int space) { Reach("fishing " + std::to_string(space)); });
    joins.Replace(hooks.openRandomFishSpace,
                  [this](int space, std::shared_ptr<RandomStageClientInfo>) { Reach("random fishing " + std::to_string(space)); });
    joins.Replace(hooks.openGiftBagList, [this] { Reach("gift bags"); });
    joins.Replace(hooks.openPublicOpinionFromHub, [this] { Reach("public opinion"); });
    joins.Replace(hooks.openIndividualTower, [this](CallBack<>, Opening<engine::Component>) {
      Reach("tower");
      return true;
    });
    joins.Replace(ActivitiesJoins::Get().openActivityShop, [this](int store, const std::string&) {
      Reach("store " + std::to_string(store));
    });
    // The client's own check is taken out before the join is replaced. Read afterwards, it would
    // be the recorder below, which would then call itself without end.
    auto wired = hooks.entranceRefused.callable();
    ASSERT_TRUE(wired) << "the client's wiring fills the entrance check";
    // Notes the question and passes on the real answer unchanged, so the tests can count the
    // questions without altering what is refused.
    joins.Replace(hooks.entranceRefused, [this, wired](const std::string& what) {
      asked.push_back(what);
      return wired(what);
    });
  }
  void Reach(const std::string& what) { reached.push_back(what); }
  bool Reached(const std::string& what) const { return std::find(reached.begin(), reached.end(), what) != reached.end(); }

  // Loads a prefab by name and puts a copy under the canvas, bypassing ViewMgr::ShowView. A
  // missing prefab is reported with EXPECT, since ASSERT cannot be used in a function that returns
  // a value, and the caller then gets null.
  template <class V>
  V* Instance(const char* name) {
    auto* prefab = engine::resources::Load<engine::GameObject>(std::string("Prefabs/UI/MVCUI/") + name);
    EXPECT_NE(prefab, nullptr) << name;
    return prefab ? engine::Instantiate(prefab, canvas->transform())->GetComponent<V>() : nullptr;
  }
  // Builds a new model on each call and overwrites the hub pointer. The entrance lambdas capture
  // the fixture and read hub when they run, so they use the hub shown last, not one that was
  // closed.
  void ShowHub() {
    auto model = VModel::New<ZhixianViewModel>();
    model->constantModel = std::make_shared<l2c_stage_branchmodel>();
    hub = ViewMgr::ShowView<ZhixianView>(std::any(model));
    driver.Step();
  }
  // Made on first use and kept afterwards. It is switched on again at each call because choosing a
  // branch hides it, and that hiding is the sign Entrances looks for; left hidden, the next check
  // would pass without anything happening.
  StageRoleChooseView* RoleChoice() {
    if (!roles) {
      roles = Instance<StageRoleChooseView>("StageRoleChooseView");
      auto model = VModel::New<StageRoleChooseViewModel>();
      model->MapType = StageMapType::Main;
      model->CurChapterIndex = 3;
      roles->SetData(std::any(model));
      driver.Step();
    }
    roles->gameObject()->SetActive(true);
    return roles;
  }
  // Runs the click handlers directly, with no pointer event, so whatever may lie over the button
  // on the canvas plays no part.
  static void Tap(const engine::Ref<engine::Button>& button) {
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
  }
  void TapNode(int key) { Tap(mainMap->showingNodes.at(key)->btnEnter); }

  // Lists the names of ViewMgr's screens that are active along with all their parents. The order
  // is the one GetAll gives, and comparing two of these lists compares the order too.
  static std::vector<std::string> ShownScreens() {
    std::vector<std::string> names;
    for (engine::GameObject* go : ViewMgr::GetAll(true))
      if (go->activeInHierarchy()) names.push_back(go->name());
    return names;
  }
  // The overlay counts as raised while its mask object is active.
  bool Covering() const { return overlay->MaskGo->activeSelf(); }

  // Every entrance, with what shows that it went on.
  struct Entrance {
    const char* what;
    std::function<void()> enter;
    // Call it only after enter: the character's branch reads roles, which stays null until
    // RoleChoice has run.
    std::function<bool()> wentOn;
  };
  // The proof differs by what lies past the entrance: a name recorded by a replaced join, a panel
  // that appeared or hid, or a log line. The daily stages have nothing to open here, so their
  // error message shows that the code got beyond the check.
  std::vector<Entrance> Entrances() {
    return {
        {"a stage node", [this] { TapNode(102); }, [this] { return Reached("fight 102"); }},
        {"a fishing spot", [this] { TapNode(-2); }, [this] { return Reached("fishing 7"); }},
        {"the map manager's fishing space", [this] { maps->EnterFishSpace(7); }, [this] { return Reached("fishing 7"); }},
        {"a random fishing task's start", [this] { fishTask->Go(); }, [this] { return Reached("random fishing 7"); }},
        {"the chapter treasure", [this] { Tap(mainMap->treasureBtn); },
         [this] { return mainMap->stageTreasure->gameObject()->activeSelf(); }},
        {"the stage bonuses", [this] { Tap(mainMap->btnStageBuff); }, [] { return Showing("StageBuffPanel"); }},
        {"the chapter gift bags", [this] { mainMap->EnterChapterGiftBagView(); }, [this] { return Reached("gift bags"); }},
        {"the activity's store", [this] { Tap(activityMap->shopBtn); }, [this] { return Reached("store 77"); }},
        {"a character's branch", [this] { Tap(RoleChoice()->roleBtns.at(2)); },
         [this] { return !roles->gameObject()->activeSelf(); }},
        {"the hub's daily stages", [this] { hub->m_Zhixian->EnterCoinsRaid(); },
         [this] { return log.Contains(engine::LogLevel::Error, "Zhixian: no daily stages to open"); }},
        {"the hub's tower", [this] { hub->m_Zhixian->EnterIndividualTower(); }, [this] { return Reached("tower"); }},
        {"the hub's public opinion", [this] { hub->m_Zhixian->EnterYuLun(); }, [this] { return Reached("public opinion"); }},
    };
  }
  // Puts back what an entrance that went on opened, and lets its loading end.
  void Settle() {
    // Stops as soon as the overlay is down, and after 60 frames at the latest, so a loading that
    // hangs cannot hang the test.
    for (int i = 0; i < 60 && Covering(); ++i) driver.Step();
    ViewMgr::CloseView("StageBuffPanel");
    mainMap->stageTreasure->gameObject()->SetActive(false);
    // An entrance or a test may have closed the hub; it is shown again only then, which also
    // renews the pointer.
    if (!Showing("ZhixianView")) ShowHub();
    // The records are cleared last, so anything that arrived during the frames above is wiped as
    // well and the next entrance starts from empty lists.
    reached.clear();
    asked.clear();
  }

  engine::GameObject* canvas = nullptr;
  engine::Ref<SceneTransition> overlay;
  engine::Ref<StageMapManager> maps;
  engine::Ref<RandomStageManager> random;
  engine::Ref<ZhixianManager> hubs;
  StageMapView* mainMap = nullptr;
  ActivityMapView* activityMap = nullptr;
  // Null until RoleChoice is first called.
  StageRoleChooseView* roles = nullptr;
  ZhixianView* hub = nullptr;
  std::shared_ptr<RandomStageClientInfo> fishTask;
  // What the replaced joins were asked to open, such as "fight 102" or "store 77", in order of
  // arrival.
  std::vector<std::string> reached;
  // The argument of each call to the entrance check since the last Settle.
  std::vector<std::string> asked;
};

// Runs the twelve entrances under each of two blocking states. Each must ask the check once, log
// the refusal that belongs to that state, and leave the screens as they were.
TEST_F(MapEntrancesTest, EveryEntranceRefusesUnderAPreBattleScreenOpeningOrOpenAndShowsNothing) {
  struct State {
    const char* how;
    // Part of the refusal message expected in this state. The two states give different messages,
    // so a refusal for the wrong reason fails.
    const char* line;
    std::function<void()> set;
    std::function<void()> undo;
  };
  // The first state only holds the claim under the pre-battle screen's name, with no screen behind
  // it; the second really opens one through a join that Hooks leaves in place.
  const State states[] = {
      {"a pre-battle screen on its way", "waits for the screen on its way",
       [] { ASSERT_TRUE(ViewMgr::ClaimOpening("UIPreBattle")); }, [] { ViewMgr::ReleaseOpening("UIPreBattle"); }},
      {"a pre-battle screen open", "is not opened over the open UIPreBattle",
       [this] {
         StagesJoins::Get().openDailyPreBattle(1, {}, 3, 3);
         driver.Step();
         ASSERT_TRUE(Showing("UIPreBattle"));
       },
       [] { ViewMgr::CloseView("UIPreBattle"); }},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.how);
    state.set();
    // An ASSERT inside the set lambda returns only from that lambda, so the test has to look for
    // the failure itself before going on.
    if (HasFatalFailure()) return;
    // Opening the blocking screen may itself have raised the overlay or left records. Both are
    // dealt with before the list of screens is taken as the baseline.
    Settle();
    const std::vector<std::string> before = ShownScreens();
    for (const Entrance& entrance : Entrances()) {
      SCOPED_TRACE(entrance.what);
      // A capture for each entrance, so a refusal logged by an earlier one cannot satisfy the
      // check below.
      engine::LogCapture refusals;
      entrance.enter();
      // Looked at before any frame runs, to catch an overlay that is raised at once and taken down
      // again; the second look comes after ten frames and catches a late one.
      EXPECT_FALSE(Covering()) << "no loading overlay for a refused entrance";
      for (int i = 0; i < 10; ++i) driver.Step();
      // Exactly one: zero would mean the entrance skipped the check, and two that both a button
      // and the manager behind it asked.
      EXPECT_EQ(asked.size(), 1u) << "the one check, once";
      EXPECT_TRUE(refusals.Contains(state.line));
      EXPECT_FALSE(Covering());
      EXPECT_FALSE(entrance.wentOn());
      EXPECT_TRUE(reached.empty());
      EXPECT_EQ(ShownScreens(), before);
      Settle();
    }
    // The block is lifted and a frame run before the next state is set, so the two do not overlap.
    state.undo();
    driver.Step();
  }
}

// The counterpart of the refusal test: the same list of entrances with no block, which shows that
// the proofs used there do turn true when an entrance goes on.
TEST_F(MapEntrancesTest, EveryEntranceGoesOnWithNothingInItsWay) {
  for (const Entrance& entrance : Entrances()) {
    SCOPED_TRACE(entrance.what);
    engine::LogCapture refusals;
    entrance.enter();
    EXPECT_FALSE(asked.empty()) << "the check is asked all the same";
    // Entrances that load first need several frames; the wait ends at the first sign of success
    // and gives up after 60.
    for (int i = 0; i < 60 && !entrance.wentOn(); ++i) driver.Step();
    EXPECT_TRUE(entrance.wentOn());
    EXPECT_FALSE(refusals.Contains("waits for the screen on its way"));
    EXPECT_FALSE(refusals.Contains("is not opened over the open"));
    Settle();
  }
}

// An entrance whose screen comes after a files check or an answer opens it only while the screen that asked is
// still shown. One left meanwhile (closed, or closed and shown again) gets nothing over wherever the player
// went: the claim is let go, the asker is as it was, and the log says why.
TEST_F(MapEntrancesTest, AnEntranceAnsweredAfterItsAskerWasLeftOpensNothing) {
  // The battle files are checked, and found present.
  joins.Replace(StagesJoins::Get().battleResourceKey, [](const StageData& s) { return int64_t{s.StageID}; });
  ResourceDownloaderManager::Create(true)->Init();
  // The header is static and would carry over into other tests, so the old value is kept and put
  // back at the end.
  const std::string persistent = std::exchange(ResourceManager::PERSISTENT_HEADER, DataPath() + "/");
  ResourceManager::gi()->localResLoadedInfo = std::make_shared<ResList>();
  // The hub's fishing activity through the client's own join, on round 1 of activity 30, in space 7.
  auto net = NetworkManager::Create(true);
  MainThreadDispatcher::Create(true);
  FishingManager::Create(true);
  FishingSpaceDB::Create();
  FishingSpaceDB::gi()->Init(json{{"FishingSpace", {{{"Id", 7}, {"Type", 0}}}}});
  FishingActivityDB::Create();
  FishingActivityDB::gi()->Init(json{{"FishingActivity", {{{"Id", 30}, {"TotalRound", 1}, {"RoundLimitTime", "1_7"}}}}});
  // The activity type is what makes the click on the hub take the fishing path; the activity's id,
  // 30, matches the FishingActivity row above.
  auto fishingRow = std::make_shared<ActivitySummaryModel>();
  fishingRow->ActivityType = static_cast<int>(ActivityType::ThemeFishing);
  auto fishingActivity = std::make_shared<ActivityInfo>();
  fishingActivity->Id = 30;
  fishingActivity->HasMetConditions = true;
  // The task joined the manager's list after the map was built, so the map has to refresh before a
  // node with the task's id, 2, appears.
  mainMap->RefreshRandomStageNode();
  ASSERT_TRUE(mainMap->showingNodes.count(2)) << "the fishing task's node";

  // A screen that can be left while its request is pending. The map was placed without ShowView,
  // so leaving it means deactivating its object, while the hub is closed and shown through
  // ViewMgr.
  struct Asker {
    const char* what;
    std::function<void()> close, show;
    std::function<bool()> shown;
  };
  const Asker theMap{"the map", [this] { mainMap->gameObject()->SetActive(false); },
                     [this] { mainMap->gameObject()->SetActive(true); }, [this] { return mainMap->isActiveAndEnabled(); }};
  const Asker theHub{"the hub", [] { ViewMgr::CloseView("ZhixianView"); }, [this] { ShowHub(); },
                     [] { return Showing("ZhixianView"); }};
  struct Case {
    const char* what;
    // Held by reference because the loop tells the map's cases from the hub's by comparing
    // addresses; a copy would make that comparison fail.
    const Asker& asker;
    std::function<void()> enter;
    std::function<void()> answer;
    std::function<bool()> opened;
  };
  // Runs all 60 frames without stopping early, so an opening that should not happen has time to
  // show itself.
  const auto steps = [this] {
    for (int i = 0; i < 60; ++i) driver.Step();
  };
  // The two map cases are answered by letting frames pass. The hub's case waits for a server
  // reply, which is fed in by hand with round 1, the single round the table defines.
  const Case cases[] = {
      {"a stage node's fight", theMap, [this] { TapNode(102); }, steps, [this] { return Reached("fight 102"); }},
      {"a random fishing task's node", theMap, [this] { TapNode(2); }, steps,
       [this] { return Reached("random fishing 7"); }},
      {"the hub's fishing activity", theHub, [&] { hub->OnClickActivity(fishingRow, fishingActivity); },
       [&] {
         l2c_fishing_activity_enter reply;
         reply.set_result(true);
         reply.set_cur_round(1);
         net->Receive(LOGIC_MSG_L2C_FISHING_ACTIVITY_ENTER, reply.SerializeAsString());
         steps();
       },
       [] { return Showing("FishingView"); }},
  };
  // The number in the trace follows this order: 0 stayed, 1 closed, 2 closed and shown again.
  enum class Fate { Stays, Closed, ClosedAndShownAgain };
  for (const Case& c : cases)
    for (Fate fate : {Fate::Stays, Fate::Closed, Fate::ClosedAndShownAgain}) {
      SCOPED_TRACE(std::string(c.what) + ", fate " + std::to_string(static_cast<int>(fate)));
      // Hides the fixture's own log on purpose: each of the nine runs must find, or not find, the
      // message in its own output.
      engine::LogCapture log;
      // The fixture shows both maps at once; the player taps the main map's nodes with nothing over it.
      activityMap->gameObject()->SetActive(&c.asker != &theMap);
      c.enter();
      // The asker is left after the request and before its answer, with no frame in between.
      if (fate != Fate::Stays) c.asker.close();
      if (fate == Fate::ClosedAndShownAgain) c.asker.show();
      c.answer();
      // An asker shown again still counts as left. Being visible when the answer comes is not
      // enough; it must have stayed shown since it asked.
      const bool left = fate != Fate::Stays;
      EXPECT_EQ(c.opened(), !left);
      EXPECT_EQ(log.Contains("not opened: the screen that asked for it was left"), left);
      EXPECT_FALSE(ViewMgr::OpeningUnderWay()) << "no claim outlives the answer";
      if (left) EXPECT_EQ(c.asker.shown(), fate == Fate::ClosedAndShownAgain) << "the asker as the player left it";
      ViewMgr::CloseView("FishingView");
      // The map may have been left inactive by the Closed fate; Settle brings back the hub but not
      // the map.
      mainMap->gameObject()->SetActive(true);
      Settle();
    }
  ResourceManager::PERSISTENT_HEADER = persistent;
}

// A fishing entrance goes through the loading overlay once it is let in; the screen that loads is handed to
// the fishing join, and the overlay's claim is gone by then.
TEST_F(MapEntrancesTest, AFishingEntranceLetInLoadsBehindTheOverlay) {
  // Goes straight to the manager, without a node tap, and the overlay and its claim are expected
  // before a single frame has run.
  maps->EnterFishSpace(7);
  EXPECT_TRUE(Covering());
  EXPECT_TRUE(ViewMgr::OpeningUnderWay()) << "the overlay holds the opening while the screen loads";
  // The loop ends on the frame in which the join is called, so the claim is checked right then and
  // not some frames later.
  for (int i = 0; i < 60 && !Reached("fishing 7"); ++i) driver.Step();
  EXPECT_TRUE(Reached("fishing 7"));
  EXPECT_FALSE(ViewMgr::OpeningUnderWay());
}

}  // namespace
}  // namespace varel::game::ui
