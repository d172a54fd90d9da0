// The main map on its own template and position assets: the difficulty's stages, mini-game spots, the
// content heights by chapter, the dropdown's chapters, the guarded hard switch and refused effect paths.
#include "game/stages/maps/stage_map_view.h"

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/text_tables.h"
#include "engine/assets/resources.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/scroll_rect.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/tests/stage_test_support.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

class StageMapViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    StageDataDB::Create();
    StageDataDB::gi()->Init(json{{"StageData",
        {{{"Id", 101}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 1}, {"FishingSpaceUnlock", "7"}},
         {{"Id", 102}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 2}, {"FishingSpaceUnlock", "8"},
          {"ClawMachineUnlock", "3"}, {"ScreenEffect", "../../etc/passwd"}},
         {{"Id", 103}, {"Chapter", 1}, {"Diffculty", 1}, {"Sorting", 3}, {"StageRoleId", 2}},
         {{"Id", 151}, {"Chapter", 1}, {"Diffculty", 2}, {"Sorting", 1}}}}});
    ChapterInfoDB::Create();
    ChapterInfoDB::gi()->Init(json{{"ChapterInfo",
        {{{"Id", 1}, {"FirstStageId", "101"}, {"FirstStageIdHard", "151"}},
         {{"Id", 2}, {"FirstStageId", "201"}},
         {{"Id", 3}, {"FirstStageId", "301"}, {"BelongTo", 1}},
         {{"Id", 4}, {"FirstStageId", "401"}}}}});
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2249}, {"Text", "chapter <p1>"}}, {{"Id", 2154}, {"Text", "hard <p1> shut"}}}}});
    ChapterService::Create();
    ActivityStageMapService::Create();
    maps = StageMapManager::Create(true);
    auto* prefab = engine::resources::Load<engine::GameObject>("Prefabs/UI/MVCUI/StageMapView");
    ASSERT_NE(prefab, nullptr);
    view = engine::Instantiate(prefab, canvas->transform())->GetComponent<StageMapView>();
    ASSERT_NE(view, nullptr);
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    GameTest::TearDown();
  }
  static void Record(int id, StageState state) { FileMainRecord(id, state); }
  void Open(int chapter, bool hard = false) {
    auto model = VModel::New<StageMapViewModel>();
    model->Set(StageMapType::Main, chapter, hard, 0);
    view->SetData(std::any(model));
    driver.Step();
  }
  std::vector<int> Keys() const { return KeysOf(view->showingNodes); }

  engine::Ref<StageMapManager> maps;
  engine::GameObject* canvas = nullptr;
  StageMapView* view = nullptr;
};

TEST_F(StageMapViewTest, ShowsTheDifficultysChapterStagesAndTheSpotsPassedStagesUnlock) {
  Record(101, StageState::Finish);
  Record(102, StageState::Finish);
  Record(103, StageState::Finish);  // a character's stage: not on the chapter map
  Record(151, StageState::Open);
  Open(1);
  // Fishing spots take FishPos in order, the claw machine comes after them.
  EXPECT_EQ(Keys(), (std::vector<int>{-4, -3, -2, 101, 102}));
  EXPECT_EQ(view->showingNodes[-2]->model->funcId, 7);
  EXPECT_EQ(view->showingNodes[-3]->model->pos.x, 500);
  EXPECT_EQ(view->showingNodes[-4]->model->pos.y, 3040);
  EXPECT_EQ(view->showingNodes[-4]->model->state, StageMapNodeState::ClawMachine);
  // The effect path leaves the resources: refused, nothing made.
  EXPECT_TRUE(view->ScreenEffsCache.empty());
  Open(1, true);
  EXPECT_EQ(Keys(), (std::vector<int>{151}));
  EXPECT_EQ(view->miniGameCount, 0);
}

TEST_F(StageMapViewTest, ContentHeightsFollowTheChapterTableOrTheBackground) {
  view->Init();  // the table is filled at set-up
  EXPECT_FLOAT_EQ(view->mapHeight.at(1), 5820);
  EXPECT_FLOAT_EQ(view->mapHeight.at(3), 4872);
  EXPECT_EQ(view->mapHeight.count(4), 0u);
  EXPECT_EQ(view->mapHeight.count(8), 0u);
}

TEST_F(StageMapViewTest, TheDropdownListsReachedChaptersOfTheSameGroup) {
  ChapterService::gi()->MaxNormalChapter(4);
  Open(2);
  ASSERT_EQ(view->ShowingChapterInfos.size(), 3u);  // 1, 2 and 4; 3 belongs to characters
  EXPECT_EQ(view->ShowingChapterInfos[2]->Id, 4);
  EXPECT_EQ(view->chapterSelector->value(), 1);
  view->ListSwitchChapter(7);  // no such entry: logged, nothing opens
  EXPECT_EQ(maps->CurChapterID, 2);
}

TEST_F(StageMapViewTest, TheHardSwitchStaysShutUntilHardChapterOneIsOpen) {
  Open(1);
  view->OnClickBtn2Hard();
  EXPECT_EQ(TakeLastTip(), "hard 1 shut");
  EXPECT_FALSE(maps->CurIsHard);
}

}  // namespace
}  // namespace varel::game::ui
