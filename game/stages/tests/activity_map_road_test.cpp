// A stage-map activity from the login to its end, against the logic stand-in: the login fills the activity
// registry, the side-stage hub lists the activity, its button asks for the activity's stages and opens its
// map, and the server's push that ends the activity takes the player back to the hub with the end tip.
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/login_services_support.h"
#include "config/activity_stage_data_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/resources.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/events/event_system.h"
#include "engine/scene/scene_registry.h"
#include "frame/scene/scene_transition.h"
#include "frame/tests/transition_support.h"
#include "frame/function/function_service.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/hub/zhixian_view.h"
#include "game/stages/maps/activity_map_view.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "game/stages/zhixian_manager.h"
#include "tests/support/view_holders.h"

namespace varel::game {
namespace {

using nlohmann::json;

constexpr int kActivity = 30;

// A table of the client's assets.
json AssetTable(const std::string& name) {
  std::ifstream in(std::string(VAREL_SOURCE_DIR) + "/assets/Resources/Config/" + name + ".json");
  return json::parse(in);
}

class ActivityMapRoadTest : public varel::testing::LoginServicesTest {
 protected:
  void SetUp() override {
    LoginServicesTest::SetUp();
    ActivitySummaryDB::Create();
    ActivitySummaryDB::gi()->Init(AssetTable("ActivitySummary"));
    ActivityChapterInfoDB::Create();
    ActivityChapterInfoDB::gi()->Init(AssetTable("ActivityChapterInfo"));
    ActivityStageDataDB::Create();
    ActivityStageDataDB::gi()->Init(AssetTable("ActivityStageData"));
    TextDB::Create();
    TextDB::gi()->Init(AssetTable("Text"));
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    ActivityStateService::Create();
    ActivityStageMapService::Create();
    StageMapManager::Create(true);
    ZhixianManager::Create(true);
    PopupMessageManager::needShows.clear();
    // The stage-map activity runs for a week; its stages: the first passed, the second open.
    standIn->logic.fixtures.Override(R"({"request": 54101, "replies": [{"message": "l2c_activity_init", "json":
      {"infos": [{"id": 30, "isOpen": true, "remainsSecs": 604800}]}}]})");
    standIn->logic.fixtures.Override(R"({"request": 54200, "when": {"actId": 30}, "replies": [
      {"message": "l2c_activity_story_init", "json": {"actId": 30, "curMaxId": 8101, "chapterInfo": [
        {"chapterId": 1, "stageInfo": [{"stageId": 8101, "state": "STAGE_STATE_FINISH"},
                                       {"stageId": 8102, "frontIds": [8101], "state": "STAGE_STATE_OPEN"}]}]}}]})");
    ASSERT_TRUE(AddAccount("ren"));
    const bool in = LogIn("ren", [&] { return completed == 1; });
    if (!in)
      for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
    ASSERT_TRUE(in) << "logged in";
    // The activity maps' function: no opening row, and the server lets it through.
    FunctionService::Create();
    FunctionService::gi()->ServerFunctionStatus[FunctionService::FunctionType::ActivityStageMap] = true;
    // The screens' templates, once the login has read its settings.
    UseGameResources();
    varel::testing::MakeViewHolders();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    LoginServicesTest::TearDown();
  }
};

TEST_F(ActivityMapRoadTest, FromTheHubIntoTheActivitysMapAndBackWhenItEnds) {
  const auto* listed = ActivityStateService::gi()->GetActivityInfoList(ActivityType::ActivityStageMap);
  ASSERT_NE(listed, nullptr) << "the login filled the registry";
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front()->Id, kActivity);
  EXPECT_TRUE(listed->front()->CanEnter());

  ZhixianManager::gi()->OpenZhixian(false);
  ASSERT_TRUE(Pump([] { return ViewMgr::GetShownView("ZhixianView") != nullptr; })) << "the hub";
  auto* hub = ViewMgr::GetView<ZhixianView>();
  ASSERT_NE(hub, nullptr);
  ASSERT_EQ(hub->createdBtns.size(), 1u);
  auto* press = hub->createdBtns.begin()->second->GetComponent<engine::Button>();
  ASSERT_NE(press, nullptr);
  press->onClick.Invoke();

  ASSERT_TRUE(Pump([] { return ViewMgr::GetShownView("ActivityMapView") != nullptr; })) << "the activity's map";
  EXPECT_FALSE(Showing("ZhixianView")) << "the hub closed";
  auto* map = ViewMgr::GetView<ui::ActivityMapView>();
  ASSERT_NE(map, nullptr);
  Pump([&] { return map->showingNodes.size() >= 2; });
  EXPECT_EQ(KeysOf(map->showingNodes), (std::vector<int>{8101, 8102})) << "chapter 1's two stages";
  EXPECT_EQ(ActivityStageMapService::gi()->CurActivityId(), kActivity);
  EXPECT_EQ(ActivityStageMapService::gi()->MaxStageId, 8101);

  // The server ends the activity while its map is open: its record pushed with no time left.
  l2c_activity_upd ended;
  ended.set_id(kActivity);
  ended.set_is_open(true);
  ended.set_remains_secs(0);
  ASSERT_TRUE(standIn->logic.Push(LOGIC_MSG_L2C_ACTIVITY_UPD, ended.SerializeAsString()));
  const bool closed = Pump([] { return !Showing("ActivityMapView"); });
  if (!closed)
    for (const auto& e : log.Entries()) ADD_FAILURE() << e.text;
  ASSERT_TRUE(closed) << "the map closed";
  EXPECT_EQ(TakeLastTip(), TextDB::gi()->GetDataById(2620)->ReturnText());
  EXPECT_EQ(ActivityStageMapService::gi()->CurActivityInfo, nullptr);
  ASSERT_TRUE(Pump([] { return Showing("ZhixianView"); })) << "back in the hub";
}

// The map's Back as the stage's start enters its story (a finger's tap that came in as the loading window
// rose): from the scene change's start the map's scene takes no finger, and the hub's counters, answered while
// the scene is left or once the story is entered, show no hub into either; the story is reached, no error said.
TEST_F(ActivityMapRoadTest, ABackAsTheStartEntersTheStoryShowsNoHubAndTheStoryIsReached) {
  auto overlay = varel::testing::MakeTransitionOverlay(false);
  engine::InstallSceneSource({[](std::string_view name) { return name == SceneMgr::STORY; },
                              [](std::string_view, engine::Scene&) {
                                auto* root = varel::testing::MakeUiRoot();
                                auto* setter = root->AddComponent<HolderSetter>();
                                setter->uiRoot = root->transform();
                                setter->vMidHolder = varel::testing::AddLayer(root, "Mid");
                                root->SetActive(true);
                              }});
  ZhixianManager::gi()->OpenZhixian(false);
  ASSERT_TRUE(Pump([] { return Showing("ZhixianView"); })) << "the hub";
  auto* hub = ViewMgr::GetView<ZhixianView>();
  ASSERT_EQ(hub->createdBtns.size(), 1u);
  hub->createdBtns.begin()->second->GetComponent<engine::Button>()->onClick.Invoke();
  ASSERT_TRUE(Pump([] { return Showing("ActivityMapView"); })) << "the activity's map";
  auto* map = ViewMgr::GetView<ui::ActivityMapView>();
  ASSERT_NE(map, nullptr);
  engine::GameObject* input = engine::GameObject::Create("EventSystem");
  input->AddComponent<engine::EventSystem>();
  input->AddComponent<engine::PointerInputModule>();

  bool entered = false;
  ASSERT_TRUE(
      overlay->ToScene(SceneMgr::STORY, engine::LoadSceneMode::Single, {},
                       SceneTransition::SceneCallBack([&](engine::Scene*, std::any) { entered = true; })));
  EXPECT_EQ(engine::EventSystem::current(), nullptr) << "neither the loading window nor the map takes a finger";
  map->OnClickBtnBack();
  ASSERT_TRUE(Pump([&] { return entered; })) << "the story's scene";
  EXPECT_TRUE(Pump([&] { return log.Contains("ZhixianManager: the hub is not shown"); })) << "the counters came";
  EXPECT_EQ(SceneTransition::sceneName(), SceneMgr::STORY);
  EXPECT_FALSE(Showing("ZhixianView"));
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Error) ADD_FAILURE() << e.text;
}

}  // namespace
}  // namespace varel::game
