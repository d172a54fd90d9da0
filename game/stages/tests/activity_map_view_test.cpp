// The activity map on its template and the activity's own position asset: the difficulty's stages and the
// fishing spots passed stages unlock, the per-activity map index, the toggles and chapter selector the
// activity's tables call for, the end node waiting for the next chapter, and the activity's end.
#include "game/stages/maps/activity_map_view.h"

#include <nlohmann/json.hpp>

#include "config/activity_stage_data_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "frame/local/native_data_manager.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/activities/activities_joins.h"
#include "game/stages/stages_joins.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Shows the activity map view, built from its prefab, over small tables written here, in which
// activity 30 has two chapters and activity 31 has one. SetUp creates the tables, then the
// services that read them, and makes activity 30 current before the view exists. A test files
// stage records straight into the service with Record, draws a chapter with Open and then reads
// the view's nodes and buttons. The service and the tip queue outlive a single call, so records
// must be filed before the Open that should draw them, and the queue is emptied on both sides of a
// test.
class ActivityMapViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    ActivityStageDataDB::Create();
    ActivityStageDataDB::gi()->Init(json{{"ActivityStageData",
        {{{"Id", 8101}, {"ActivityId", 30}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"FishingSpaceUnlock", "7"}},
         {{"Id", 8102}, {"ActivityId", 30}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}, {"FishingSpaceUnlock", "8"}},
         {{"Id", 8103}, {"ActivityId", 30}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 3}},
         {{"Id", 8201}, {"ActivityId", 30}, {"Chapter", 2}, {"Diffculty", 1}, {"Sorting", 1}},
         {{"Id", 9101}, {"ActivityId", 31}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}}}}});
    ActivityChapterInfoDB::Create();
    ActivityChapterInfoDB::gi()->Init(json{{"ActivityChapterInfo",
        {{{"Id", 1}, {"ActivityId", 30}, {"ChapterId", 1}, {"FirstStageId", "8101"}, {"LastStageId", "8103"}},
         {{"Id", 2}, {"ActivityId", 30}, {"ChapterId", 2}, {"FirstStageId", "8201"}, {"LastStageId", "8201"}},
         {{"Id", 3}, {"ActivityId", 31}, {"ChapterId", 1}, {"FirstStageId", "9101"}, {"LastStageId", "9101"}}}}});
    ActivitySummaryDB::Create();
    // Activities 30 and 31 share type 11 while 40 has type 2, which lets a test send an update of
    // another type. Row 30 alone has a Param3, and its 77 comes back as the store number in the
    // shop test.
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary",
        {{{"Id", 30}, {"ActivityType", 11}, {"Param3", "77"}}, {{"Id", 31}, {"ActivityType", 11}}, {{"Id", 40}, {"ActivityType", 2}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2249}, {"Text", "chapter <p1>"}}, {{"Id", 2620}, {"Text", "activity over"}}}}});
    NativeDataManager::Create();
    NativeDataManager::gi()->InitializeData();
    ActivityStateService::Create();
    ActivityStageMapService::Create();
    service = ActivityStageMapService::gi();
    maps = StageMapManager::Create(true);
    // The current activity has to be set before the highest chapter, because the service stores
    // that number per activity and drops it when there is none. The 2 opens both chapters to the
    // selector.
    service->CurActivityInfo = Activity(30);
    service->MaxNormalChapter(2);
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/ActivityMapView");
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a null
    // view.
    ASSERT_NE(prefab, nullptr);
    view = engine::Instantiate(prefab, canvas->transform())->GetComponent<ActivityMapView>();
    ASSERT_NE(view, nullptr);
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }
  // The end lies 9000 seconds ahead, so within a test the open flag alone decides whether the
  // activity can still be entered.
  static std::shared_ptr<ActivityInfo> Activity(int id, bool open = true) {
    auto info = std::make_shared<ActivityInfo>();
    info->Id = id;
    info->EndTimeStamp = Utils::SecondsTimeStamp() + 9000;
    info->HasMetConditions = open;
    return info;
  }
  // Files the record without any network message. The id needs a row in the stage table, since the
  // chapter comes from there, and the cast relies on both StageState enums giving their states the
  // same numbers.
  void Record(int id, StageState state) {
    ActivityStoryStage stage;
    stage.set_stage_id(id);
    stage.set_state(static_cast<::StageState>(state));
    service->AddStageDataToDict(std::make_shared<StageData>(stage));
  }
  // Activity 30 reuses the object the service holds as current; another id gets a new object that
  // is not made current. The step lets the driver run once before the test looks at the view.
  void Open(int chapter, int activity = 30) {
    auto model = VModel::New<ActivityMapViewModel>();
    model->Set(StageMapType::Activity, chapter, false, 0);
    model->ActivityInfo = activity == 30 ? service->CurActivityInfo : Activity(activity);
    view->SetData(std::any(model));
    driver.Step();
  }

  std::shared_ptr<ActivityStageMapService> service;
  engine::Ref<StageMapManager> maps;
  engine::GameObject* canvas = nullptr;
  ActivityMapView* view = nullptr;
};

// Stage 8101 is passed and its row unlocks 7, so it yields the one spot. Stage 8102 would unlock 8
// but is merely open, and 8103 unlocks nothing. The spot's key is negative, which keeps it apart
// from the stage ids in the same map.
TEST_F(ActivityMapViewTest, ShowsTheChaptersStagesAndAFishingSpotPerPassedStageThatUnlocksOne) {
  Record(8101, StageState::Finish);
  Record(8102, StageState::Open);  // not passed: no spot
  Record(8103, StageState::Open);
  Open(1);
  EXPECT_EQ(KeysOf(view->showingNodes), (std::vector<int>{-2, 8101, 8102, 8103}));
  const auto& fish = view->showingNodes[-2]->model;
  EXPECT_EQ(fish->state, StageMapNodeState::Fish);
  EXPECT_EQ(fish->funcId, 7);
  EXPECT_EQ(fish->activityId, 30);
  EXPECT_EQ(fish->nodeIndex, 2);
  EXPECT_EQ(fish->pos, view->posInfo->FishPos[0]);
  EXPECT_EQ(view->fishSpaceCount, 1);
  // The count stays on the view between showings, so closing has to bring it back to 0.
  view->CloseCompleted();
  EXPECT_EQ(view->fishSpaceCount, 0);
  // Two activities' chapter 1 keep apart in the background cache.
  EXPECT_EQ(view->GetMapIndex(), (int64_t{30} << 32) + 1);
  // No hard stage in the activity: neither toggle.
  EXPECT_FALSE(view->btnToHard->gameObject()->activeSelf());
  EXPECT_FALSE(view->btnToNomal->gameObject()->activeSelf());
}

// Both chapters of activity 30 are listed because SetUp set the highest chapter to 2; the chapter
// row of activity 31 must not appear.
TEST_F(ActivityMapViewTest, TheSelectorListsTheOwnersChaptersAndHidesForOne) {
  Record(8101, StageState::Open);
  Open(1);
  ASSERT_EQ(view->ShowingChapterInfos.size(), 2u);
  EXPECT_EQ(view->ShowingChapterInfos[1]->ChapterId, 2);
  EXPECT_TRUE(view->chapterSelector->gameObject()->activeSelf());
  // Setting 1 lowers the stored 2, and the chapter is opened again so that the list is built from
  // the new value.
  service->MaxNormalChapter(1);
  Open(1);
  EXPECT_EQ(view->ShowingChapterInfos.size(), 1u);
  EXPECT_FALSE(view->chapterSelector->gameObject()->activeSelf());
}

// Chapter 1 ends with 8103, whose Sorting is 3. While chapter 2 has no record the answer is -1,
// even though 8103 is passed. One record of 8201 changes it with no new Open, so the value is
// worked out at each call.
TEST_F(ActivityMapViewTest, TheEndNodeWaitsForTheNextChapterToBeLoaded) {
  Record(8101, StageState::Finish);
  Record(8103, StageState::Finish);
  Open(1);
  EXPECT_EQ(view->GetFinalStageSorting(), -1);
  Record(8201, StageState::Open);
  EXPECT_EQ(view->GetFinalStageSorting(), 3);
}

TEST_F(ActivityMapViewTest, TheShopButtonOpensTheActivitysStore) {
  varel::testing::JoinReplacements replaced;
  std::vector<std::pair<int, std::string>> opened;
  replaced.Replace(ActivitiesJoins::Get().openActivityShop,
                   [&](int store, const std::string& from) { opened.emplace_back(store, from); });
  Open(1);
  ASSERT_TRUE(view->shopBtn->gameObject()->activeSelf());
  // Claiming the opening for another screen makes the shop button ignore its press. The press is
  // dropped and not kept for later: after the release, one more press leaves exactly one entry in
  // opened.
  ASSERT_TRUE(ViewMgr::ClaimOpening("UIPreBattle"));
  view->shopBtn->onClick.Invoke();
  EXPECT_TRUE(opened.empty()) << "another screen is on its way";
  ViewMgr::ReleaseOpening("UIPreBattle");
  view->shopBtn->onClick.Invoke();
  EXPECT_EQ(opened, (std::vector<std::pair<int, std::string>>{{77, "ActivityMapView"}}));
  Open(1, 31);  // no store
  EXPECT_FALSE(view->shopBtn->gameObject()->activeSelf());
}

// Three updates go out in turn: one of another type, one of the current activity still running,
// and one in which it can no longer be entered. The first two must leave activity 30 current, and
// the third must clear it and show the tip.
TEST_F(ActivityMapViewTest, TheActivitysEndSendsThePlayerBackAndAnotherTypesUpdateChangesNothing) {
  Open(1);
  std::vector<std::shared_ptr<ActivityInfo>> other{Activity(40)};
  Messenger::DispatchEvent(Notif::ACTIVITY_INFOS_UPDATE, other);
  EXPECT_EQ(service->CurActivityId(), 30);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
  std::vector<std::shared_ptr<ActivityInfo>> running{Activity(30)};
  Messenger::DispatchEvent(Notif::ACTIVITY_INFOS_UPDATE, running);
  EXPECT_EQ(service->CurActivityId(), 30);
  // The end here comes from the unmet conditions, as 9000 seconds still remain. Activity 31
  // travels in the same list and is open, which must not hide the end of 30.
  std::vector<std::shared_ptr<ActivityInfo>> ended{Activity(30, false), Activity(31)};
  Messenger::DispatchEvent(Notif::ACTIVITY_INFOS_UPDATE, ended);
  EXPECT_EQ(TakeLastTip(), "activity over");
  // An id of 0 stands for no current activity.
  EXPECT_EQ(service->CurActivityId(), 0);
}

}  // namespace
}  // namespace varel::game::ui
