// A date played through the real login, story runner and story window on the stand-in, on the shipped
// tables, graphs and templates: the dating screen opens on role 2's chapter, an entered date plays from its
// slot, a choice excludes the other branch, the server hears every node and the exclusion and settles with
// the date's first-finish reward, and the settlement's confirm leads back to the dating screen.
#include <algorithm>

#include "app/start/engagement_summary.h"
#include "config/story_db.h"
#include "config/tables/engagement_tables.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/button.h"
#include "core/messenger.h"
#include "frame/view/view_mgr.h"
#include "game/engagement/engagement_cells.h"
#include "game/engagement/engagement_info.h"
#include "game/engagement/engagement_manager.h"
#include "game/engagement/engagement_service.h"
#include "game/engagement/engagement_view.h"
#include "game/guide/player_guide_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/story/game_story_manager.h"
#include "game/story/game_story_service.h"
#include "game/story/game_story_window.h"
#include "game/story/graph/story_types.h"
#include "game/story/story_manager.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/chapter_login_support.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class DateStoryStandInTest : public testing::ChapterLoginTest {
 protected:
  void SetUp() override {
    ChapterLoginTest::SetUp();
    StoryDB::Create();
    StoryDB::gi()->Init(testing::SampleConfigTable("Story"));
    EngagementDB::Create();
    EngagementDB::gi()->Init(testing::SampleConfigTable("Engagement"));
    DestinyDB::Create();
    DestinyDB::gi()->Init(testing::SampleConfigTable("Destiny"));
    GameStoryService::Create();
    GameStoryManager::Create();
    StoryManager::Create(false);
    StageMapManager::Create(false);
    EngagementService::Create();
    dates = EngagementManager::Create(true);
    // The dating screen opens without the picture check, which needs the content host.
    PlayerGuideManager::Create(true)->inGuideProgressing = true;
    // A returning player: role 2's fixed date finished, its scene date 20201 entered with two nodes reached,
    // role 3's date open; the roster is a new account's.
    ASSERT_NO_FATAL_FAILURE(LogInWithAssets("ada", R"({"engagement": {"dates": {
        "20101": {"id": 20101, "state": "ENGA_FINISHED"},
        "20201": {"id": 20201, "state": "ENGA_ACCESSED", "nodes": [3, 9]},
        "30201": {"id": 30201}}}})"));
  }
  void TearDown() override {
    DumpLogIfFailed();
    PopupMessageManager::needShows.clear();
    ChapterLoginTest::TearDown();
  }
  const EngagementSerData& State(int date) { return *dates->GetInfo(date)->SerData; }
  static SceneDateItemUI* SlotOf(ui::EngagementView* view, int date) {
    for (EngageRoleItemUI* card : view->list)
      for (auto& slot : card->sceneDataChapters)
        if (slot->curData && slot->curData->LocalData && slot->curData->LocalData->Id == date) return slot.get();
    return nullptr;
  }

  engine::Ref<EngagementManager> dates;
};

TEST_F(DateStoryStandInTest, AnEnteredDatePlaysInTheStoryWindowSettlesWithItsNodesAndLeadsBackToTheDates) {
  ASSERT_TRUE(Pump([&] {
    auto last = dates->GetInfo(30201);  // role 3 is asked after role 2
    return last && last->SerData->unlocked() && dates->GetEnagementFateInfo(2, 1);
  }, 5000))
      << "the login loads every role and the fates";
  EXPECT_EQ(State(20201).nodeList, (std::vector<int>{3, 9}));
  EXPECT_EQ(EngagementLoginSummary(),
            (std::vector<std::string>{
                "role 2 dates: locked [20102 20202] new [] entered [20201] finished [20101]; fates 1 (not yet)",
                "role 3 dates: locked [] new [30201] entered [] finished []"}))
      << "what the client prints after its login";

  dates->EnterEngagementView(static_cast<BaseView*>(nullptr), 2);
  ui::EngagementView* view = nullptr;
  ASSERT_TRUE(Pump([&] { return (view = ViewMgr::GetView<ui::EngagementView>()) && view->isActiveAndEnabled(); }));
  SceneDateItemUI* slot = SlotOf(view, 20201);
  ASSERT_NE(slot, nullptr);
  standIn->logic.ClearReceived();
  slot->Click();  // entered before: no vitality needed

  auto runner = GameStoryManager::gi();
  GameStoryWindow* window = nullptr;
  ASSERT_TRUE(Pump([&] {
    window = runner->storyWindow ? runner->storyWindow->GetComponent<GameStoryWindow>() : nullptr;
    return window != nullptr;
  }, 5000)) << "the start is granted and the date's graph opens in the story window";
  EXPECT_EQ(runner->StoryID, 9002);

  // Lines are tapped through; at the choice the first branch (the sea) is taken.
  bool chose = false, left = false;
  Messenger::AddEventListener(GameStoryManager::kExit, this,
                              CallBack<std::shared_ptr<StoryActions>>([&](std::shared_ptr<StoryActions>) { left = true; }));
  for (int step = 0; step < 120 && !left; ++step) {
    Seconds(0.5f);
    const StoryActionData* node = runner->CurStoryActionData;
    if (node && node->actionType == StoryActionType::ClickChoice && !chose && !window->choiceBtn.empty() &&
        window->choiceBtn[0] && window->choiceBtn[0]->gameObject()->activeInHierarchy()) {
      window->ClickChoice(window->choiceBtn[0]->gameObject());
      chose = true;
      continue;
    }
    window->ClickBackground();
  }
  ASSERT_TRUE(chose) << "the choice was offered";
  ASSERT_TRUE(left) << "the graph was played to its end";
  Messenger::ClearListener(this);
  ASSERT_TRUE(Pump([&] { return window->account && window->account->gameObject()->activeSelf(); }))
      << "the window shows the settlement";

  c2l_ends_engagement ended;
  int ends = 0;
  for (const auto& frame : standIn->logic.Received())
    if (frame.envelope.id == LOGIC_MSG_C2L_ENDS_ENGAGEMENT && ended.ParseFromString(frame.envelope.msg)) ++ends;
  ASSERT_EQ(ends, 1);
  EXPECT_EQ(ended.engagement_id(), 20201);
  std::vector<int> nodes(ended.choosed_nodes().begin(), ended.choosed_nodes().end());
  EXPECT_EQ(nodes, (std::vector<int>{3, 9, 12, 14})) << "the reached nodes, then those of this play, once each";
  ASSERT_EQ(ended.mutex_nodes_size(), 1);
  EXPECT_EQ(ended.mutex_nodes(0).type(), MUTEX_NODE_TYPE_ENGAGEMENT);
  EXPECT_EQ(ended.mutex_nodes(0).id(), 20201) << "the excluded branch belongs to this date";
  EXPECT_EQ(std::vector<int>(ended.mutex_nodes(0).nodes().begin(), ended.mutex_nodes(0).nodes().end()),
            (std::vector<int>{13}));
  EXPECT_TRUE(State(20201).isFinish()) << "the server's push came before the settlement";

  window->AccountConfirm();
  ui::EngagementView* back = nullptr;
  ASSERT_TRUE(Pump([&] { return (back = ViewMgr::GetView<ui::EngagementView>()) && back->isActiveAndEnabled(); }))
      << "the way back opens the dates again";
  SceneDateItemUI* finished = SlotOf(back, 20201);
  ASSERT_NE(finished, nullptr);
  EXPECT_TRUE(finished->curData->SerData->isFinish());
  EXPECT_EQ(dates->storyID, 0) << "no date story is running any more";
}

}  // namespace
}  // namespace varel::game
