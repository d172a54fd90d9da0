// The main map on its own template and position assets: the difficulty's stages, mini-game spots, the
// content heights by chapter, the dropdown's chapters, the guarded hard switch and refused effect paths,
// the random stages with their button and tips, the stage-drop bonus button and the left bar's signal.
#include "game/stages/maps/stage_map_view.h"

#include <nlohmann/json.hpp>

#include "config/stage_data_db.h"
#include "config/tables/activity_tables.h"
#include "config/tables/chapter_tables.h"
#include "config/tables/stage_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/object/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/rect_util.h"
#include "game/activities/activity_state_service.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/chapter_service.h"
#include "game/stages/maps/stage_map_node_view.h"
#include "game/stages/maps/stage_treasure.h"
#include "game/stages/random_stage_manager.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/stages_joins.h"
#include "game/stages/tests/stage_test_support.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"
#include "tests/support/game_fixture.h"
#include "tools/replace_join.h"
#include "tests/support/view_holders.h"
#include "ui/widgets/count_time_ui.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;

// Shows the whole main map from its template and checks the nodes it lays out, then its buttons,
// tips and reactions to messages. Tests file stage records and offers first and call Open after
// them, since these helpers write the data without telling a shown map. Server pushes and
// dispatched notifications are the other way in, and those must change the map without a new Open.
class StageMapViewTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    canvas = UseGameResources();
    StageDataDB::Create();
    // Stages 101 and 102 unlock the mini-game spots, 103 belongs to a character and 151 is the
    // hard one, so each filter of the map has a stage to let through or hold back.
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
    random = RandomStageManager::Create(true);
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
  // Each call makes a new model but keeps the same view, so a second Open also checks that nothing
  // of the earlier map is left.
  void Open(int chapter, bool hard = false) {
    auto model = VModel::New<StageMapViewModel>();
    model->Set(StageMapType::Main, chapter, hard, 0);
    view->SetData(std::any(model));
    driver.Step();
  }
  // The keys come in ascending order: mini-game spots have negative keys and stand before offers
  // and stages, which use their own ids.
  std::vector<int> Keys() const { return KeysOf(view->showingNodes); }
  // An offer placed in a chapter at a place of its layout.
  void Offer(int id, int chapter, int place, int secs) {
    // The first int_param is the chapter, the second the index of a place in the layout. The offer
    // goes straight into the list with no notification, so call this before Open.
    RandomStageInfo info;
    info.set_id(id);
    info.set_cur_secs(secs);
    info.add_int_param(chapter);
    info.add_int_param(place);
    random->dataList.push_back(std::make_shared<RandomStageClientInfo>(info));
  }

  engine::Ref<StageMapManager> maps;
  engine::Ref<RandomStageManager> random;
  engine::GameObject* canvas = nullptr;
  StageMapView* view = nullptr;
};

TEST_F(StageMapViewTest, ShowsTheDifficultysChapterStagesAndTheSpotsPassedStagesUnlock) {
  Record(101, StageState::Finish);
  Record(102, StageState::Finish);
  Record(103, StageState::Finish);  // a character's stage: not on the chapter map
  // The hard stage has a record too, so its absence from the normal map below is due to its
  // difficulty.
  Record(151, StageState::Open);
  Open(1);
  // Fishing spots take FishPos in order, the claw machine comes after them.
  EXPECT_EQ(Keys(), (std::vector<int>{-4, -3, -2, 101, 102}));
  // Spot keys count down from -2: fishing spot 7 of stage 101 gets -2, spot 8 of stage 102 gets
  // -3, and the claw machine -4.
  EXPECT_EQ(view->showingNodes[-2]->model->funcId, 7);
  EXPECT_EQ(view->showingNodes[-3]->model->pos.x, 500);
  EXPECT_EQ(view->showingNodes[-4]->model->pos.y, 3040);
  EXPECT_EQ(view->showingNodes[-4]->model->state, StageMapNodeState::ClawMachine);
  // The effect path leaves the resources: refused, nothing made.
  EXPECT_TRUE(view->ScreenEffsCache.empty());
  Open(1, true);
  EXPECT_EQ(Keys(), (std::vector<int>{151}));
  // The count starts again with each map: the three spots of the normal map must not carry over to
  // the hard one.
  EXPECT_EQ(view->miniGameCount, 0);
}

TEST_F(StageMapViewTest, ContentHeightsFollowTheChapterTableOrTheBackground) {
  view->Init();  // the table is filled at set-up
  EXPECT_FLOAT_EQ(view->mapHeight.at(1), 5820);
  EXPECT_FLOAT_EQ(view->mapHeight.at(3), 4872);
  // count() asks without adding an entry, and chapters 4 and 8 are expected to have none; code
  // that reads the table must be ready for a missing chapter.
  EXPECT_EQ(view->mapHeight.count(4), 0u);
  EXPECT_EQ(view->mapHeight.count(8), 0u);
}

TEST_F(StageMapViewTest, TheDropdownListsReachedChaptersOfTheSameGroup) {
  // Raises the reached chapter to 4, so that chapter 3 is left out for its group and not because
  // it is still ahead.
  ChapterService::gi()->MaxNormalChapter(4);
  Open(2);
  ASSERT_EQ(view->ShowingChapterInfos.size(), 3u);  // 1, 2 and 4; 3 belongs to characters
  // An entry's index is not its chapter: with 3 skipped, index 2 means chapter 4. Chapter 2 is
  // selected as value 1, as entries count from 0.
  EXPECT_EQ(view->ShowingChapterInfos[2]->Id, 4);
  EXPECT_EQ(view->chapterSelector->value(), 1);
  // The list has three entries, so 7 is past its end, and the current chapter has to stay 2.
  view->ListSwitchChapter(7);  // no such entry: logged, nothing opens
  EXPECT_EQ(maps->CurChapterID, 2);
}

TEST_F(StageMapViewTest, TheHardSwitchStaysShutUntilHardChapterOneIsOpen) {
  Open(1);
  // No hard stage has a record here, so the switch is refused with text 2154, its placeholder
  // filled with 1.
  view->OnClickBtn2Hard();
  EXPECT_EQ(TakeLastTip(), "hard 1 shut");
  // The refusal has to come before the manager's state changes, or the next map would open as
  // hard.
  EXPECT_FALSE(maps->CurIsHard);
}

// The layout's places count from the map's bottom, as the content's height and the tips do: a node placed
// from anywhere else could stand past the content's top, where no scroll brings it.
TEST_F(StageMapViewTest, EveryNodeStandsAtItsPlaceAboveTheMapsBottomWithinTheContent) {
  Record(101, StageState::Finish);
  Record(102, StageState::Finish);
  Offer(12, 1, 2, 30);  // RandomStagePos[2]: y 3400, the highest
  Open(1);
  ASSERT_EQ(Keys(), (std::vector<int>{-4, -3, -2, 12, 101, 102}));
  const engine::Rect content = engine::RectTransformUtil::GetScreenRect(view->mapContent.get());
  // Screen rectangles include the canvas scaling while model positions are in the content's own
  // units. This ratio converts between them, so the check holds at whatever size the canvas is
  // drawn.
  const float scale = content.height / engine::RectTransformUtil::GetRect(view->mapContent.get()).height;
  ASSERT_GT(scale, 0);
  for (const auto& [key, node] : view->showingNodes) {
    auto* rt = dynamic_cast<engine::RectTransform*>(node->transform());
    ASSERT_NE(rt, nullptr);
    const engine::Rect at = engine::RectTransformUtil::GetScreenRect(rt);
    // Measures from the content's bottom edge to the node's centre: offer 12 must come out at 3400
    // units, within half a unit.
    EXPECT_NEAR((at.center().y - content.yMin()) / scale, node->model->pos.y, 0.5f) << "node " << key;
    // Here the node's edges count, not its centre: a node whose centre fits can still be cut off
    // at the top or bottom.
    EXPECT_LE(at.yMax(), content.yMax() + 0.5f) << "node " << key << " stands past the content's top";
    EXPECT_GE(at.yMin(), content.yMin() - 0.5f) << "node " << key;
  }
}

TEST_F(StageMapViewTest, RandomStagesStandAtTheirPlacesOfANormalMapWithTipsTowardThoseOutOfView) {
  Record(101, StageState::Open);
  Offer(11, 1, 0, 90);  // RandomStagePos[0]: y 1000
  Offer(12, 1, 2, 30);  // RandomStagePos[2]: y 3400
  Offer(13, 2, 1, 60);  // another chapter
  Offer(14, 1, 7, 60);  // a place the layout lacks
  Open(1);
  // 13 is dropped for its chapter and 14 for its missing place, without harm to the others. Stage
  // 102 has no record, so it is not shown either.
  EXPECT_EQ(Keys(), (std::vector<int>{11, 12, 101}));
  EXPECT_EQ(view->showingNodes[12]->model->state, StageMapNodeState::RandomStage);
  EXPECT_EQ(view->showingNodes[12]->model->nodeIndex, 0);
  EXPECT_TRUE(view->randomStageBtn->activeSelf());
  // Offers with 90, 30, 60 and 60 s are in the list, so the countdown starts from 30; the
  // tolerance of 1 s allows for time already run off.
  EXPECT_NEAR(view->randomStageTime->countTime, 30, 1) << "the least time left of all offers";

  // The window from 2000 up: 11 lies below it, 12 above.
  view->mapContent->offsetMin({view->mapContent->offsetMin().x, -2000});
  // The content was moved by hand, so the tips are refreshed by a direct call with the argument a
  // scroll event would bring.
  view->RefreshRandomStageTip(engine::Vector2{0, 0});
  EXPECT_TRUE(view->randomStageUpflag->gameObject()->activeSelf());
  EXPECT_TRUE(view->randomStageDownflag->gameObject()->activeSelf());
  // Each tip remembers the height of the stage it points to, which the jump on a click uses later.
  EXPECT_FLOAT_EQ(view->yUpPosition, 3400);
  EXPECT_FLOAT_EQ(view->yDownPosition, 1000);

  // Stage 151 has no record in this test, so with the offers held back the hard map is empty.
  Open(1, true);
  EXPECT_EQ(Keys(), std::vector<int>{}) << "a hard map has no random stages";
  // Emptied without a message, so only the new Open makes the button and the tip disappear.
  random->dataList.clear();
  Open(1);
  EXPECT_FALSE(view->randomStageBtn->activeSelf());
  EXPECT_FALSE(view->randomStageUpflag->gameObject()->activeSelf());
}

// The server withdraws or adds offers at any time, the map shown or not: a shown map follows at once.
TEST_F(StageMapViewTest, AShownMapFollowsTheOffersTheServerWithdrawsAndAdds) {
  Record(101, StageState::Open);
  Offer(11, 1, 0, 90);
  Offer(12, 1, 2, 30);
  Open(1);
  ASSERT_EQ(Keys(), (std::vector<int>{11, 12, 101}));
  // Remembers which node object shows stage 101, to prove later that the new offers did not take
  // it over.
  StageMapNodeView* story = view->showingNodes[101].get();
  // Hands the message to the manager's own handler, as if it had come from the server, and runs
  // one frame. Open is not called again, so any change on the map comes from the push.
  auto push = [&](RandomStageOptType opt, int id, int place) {
    l2c_random_stage_upd msg;
    msg.set_opts(opt);
    msg.mutable_info()->set_id(id);
    msg.mutable_info()->set_cur_secs(60);
    msg.mutable_info()->add_int_param(1);
    msg.mutable_info()->add_int_param(place);
    random->S2C_UpdateRandomStageData(msg);
    driver.Step();
  };
  // Finding the key is not enough: nodes are pooled, so an entry could be hidden or already show
  // something else. The node must be active, be a random stage and carry this offer's id.
  auto shown = [&](int id) {
    auto node = view->showingNodes.find(id);
    return node != view->showingNodes.end() && node->second && node->second->gameObject()->activeInHierarchy() &&
           node->second->model->state == StageMapNodeState::RandomStage && node->second->model->funcId == id;
  };

  // Offer 12 stood at the highest place, so its going must also clear the tip that points up,
  // while 11 keeps the button alive.
  push(RANDOM_STAGE_OPT_T_DEL, 12, 2);
  EXPECT_FALSE(shown(12)) << "the withdrawn offer's node is gone";
  EXPECT_TRUE(shown(11));
  EXPECT_TRUE(view->randomStageBtn->activeSelf()) << "an offer is left";
  EXPECT_FALSE(view->randomStageUpflag->gameObject()->activeSelf()) << "no tip toward a withdrawn offer";

  push(RANDOM_STAGE_OPT_T_DEL, 11, 0);
  EXPECT_FALSE(shown(11));
  EXPECT_FALSE(view->randomStageBtn->activeSelf()) << "no offers, no button";

  // Two offers arrive one after the other, with 12 returning under an id that was withdrawn
  // before.
  push(RANDOM_STAGE_OPT_T_ADD, 13, 1);
  push(RANDOM_STAGE_OPT_T_ADD, 12, 2);
  EXPECT_TRUE(shown(13)) << "a new offer stands on the shown map";
  EXPECT_TRUE(shown(12)) << "an offer made again stands again";
  EXPECT_EQ(view->showingNodes[12]->model->pos.y, 3400);
  EXPECT_TRUE(view->randomStageBtn->activeSelf());
  // The new nodes took free ones of the pool: the stage's node is still the stage's.
  EXPECT_EQ(view->showingNodes[101].get(), story);
  EXPECT_TRUE(story->gameObject()->activeInHierarchy());
  EXPECT_EQ(story->model->state == StageMapNodeState::RandomStage, false);
  // Two added offers need two nodes: if the second took the first one's, only the last offer would
  // be seen.
  EXPECT_NE(view->showingNodes[13].get(), view->showingNodes[12].get());
}

TEST_F(StageMapViewTest, TheTipsJumpToTheirStageSnappingNearTheEnds) {
  Open(1);
  const float height = engine::RectTransformUtil::GetRect(view->mapContent.get()).height;
  ASSERT_GT(height, 0);
  struct Case {
    bool up;
    float at, scrolled;
  } cases[] = {{true, 0.85f, 1}, {true, 0.5f, 0.5f}, {false, 0.15f, 0}, {false, 0.5f, 0.5f}, {true, 1.5f, 1}};
  for (const auto& c : cases) {
    // Starts from 0.3, which no row expects as its result, so a click that scrolls nothing fails.
    view->MapScrollRect->verticalNormalizedPosition(0.3f);
    (c.up ? view->yUpPosition : view->yDownPosition) = c.at * height;
    c.up ? view->ClickJumpToUpPosition() : view->ClickJumpToDownPosition();
    EXPECT_NEAR(view->MapScrollRect->verticalNormalizedPosition(), c.scrolled, 1e-3) << c.up << " " << c.at;
  }
}

TEST_F(StageMapViewTest, TheBonusButtonFollowsTheMatchingEnterableBonusActivities) {
  StageDropActivityDB::Create();
  // Activity 40 is for StageType 1 in chapters 2 and 3 only; 41 is for StageType 2 and names no
  // chapter.
  StageDropActivityDB::gi()->Init(json{{"StageDropActivity",
      {{{"Id", 1}, {"ActivityId", 40}, {"StageType", 1}, {"Param", "6_2500"}, {"Chapter", "2|3"}},
       {{"Id", 2}, {"ActivityId", 41}, {"StageType", 2}, {"Param", "6_2500"}}}}});
  ActivitySummaryDB::Create();
  ActivitySummaryDB::gi()->Init(json{{"ActivitySummary",
      {{{"Id", 40}, {"ActivityType", 4}}, {{"Id", 41}, {"ActivityType", 4}}, {{"Id", 50}, {"ActivityType", 11}}}}});
  ActivityStateService::Create();
  // Enterable by default: the end lies 9000 s ahead and the conditions are met, so a test has to
  // spoil just one of these.
  auto activity = [](int id) {
    auto info = std::make_shared<ActivityInfo>();
    info->Id = id;
    info->EndTimeStamp = Utils::SecondsTimeStamp() + 9000;
    info->HasMetConditions = true;
    return info;
  };
  auto& bonuses = ActivityStateService::gi()->ActivityStates[static_cast<int>(ActivityType::StageDropAdd)];
  bonuses = {activity(40), activity(41)};
  struct Case {
    int chapter;
    bool hard, shown;
  } cases[] = {{2, false, true}, {1, false, false}, {1, true, true}};
  for (const auto& c : cases) {
    Open(c.chapter, c.hard);
    EXPECT_EQ(view->btnStageBuff->gameObject()->activeSelf(), c.shown) << c.chapter << " " << c.hard;
  }
  Open(2);
  // An update of another type leaves the button; one of the bonuses' type decides it.
  Messenger::DispatchEvent(Notif::ACTIVITY_INFOS_UPDATE, std::vector<std::shared_ptr<ActivityInfo>>{activity(50)});
  EXPECT_TRUE(view->btnStageBuff->gameObject()->activeSelf());
  // Only the end time is moved to the past. Activity 41 is still running in the same update but
  // belongs to hard maps, so it cannot keep the button on normal chapter 2.
  auto ended = activity(40);
  ended->EndTimeStamp = Utils::SecondsTimeStamp() - 1;
  Messenger::DispatchEvent(Notif::ACTIVITY_INFOS_UPDATE, std::vector<std::shared_ptr<ActivityInfo>>{ended, activity(41)});
  EXPECT_FALSE(view->btnStageBuff->gameObject()->activeSelf());
}

TEST_F(StageMapViewTest, TheLeftBarsSlideInSignalsTheTutorial) {
  std::vector<int> signals;
  // Added before Open, so that a signal sent early in the slide-in is not missed.
  Messenger::AddEventListener(Notif::PLAYER_GUIDE_UI_ANIME_FINISH, CallBack<int>([&](int s) { signals.push_back(s); }));
  Open(1);
  // Waits for the animation by frames and stops at the first signal; the limit of 60 makes a
  // missing signal fail the test instead of hanging it.
  for (int i = 0; i < 60 && signals.empty(); ++i) driver.Step();
  EXPECT_EQ(signals, std::vector<int>{1});
}

TEST_F(StageMapViewTest, TheGiftBagButtonShowsWhileItsChaptersPackageIsOnSale) {
  varel::testing::JoinReplacements replaced;
  std::vector<int> asked;
  int opened = 0;
  // Notes each chapter it is asked about and sells only chapter 2's package, so both the question
  // and the answer can be checked.
  replaced.Replace(StagesJoins::Get().chapterGiftBagOnSale, [&](int chapter) {
    asked.push_back(chapter);
    return chapter == 2;
  });
  replaced.Replace(StagesJoins::Get().openGiftBagList, [&] { ++opened; });
  Record(101, StageState::Open);
  Open(1);
  EXPECT_FALSE(view->chapterGiftBagBtn->activeSelf());
  // A package update names its chapter.
  Messenger::DispatchEvent(Notif::CHAPTERGIFTBAG_UPDATE, 2);
  EXPECT_TRUE(view->chapterGiftBagBtn->activeSelf());
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  view->EnterChapterGiftBagView();
  EXPECT_EQ(opened, 1);
  // Without the packages' feature: hidden, logged.
  replaced.Replace(StagesJoins::Get().chapterGiftBagOnSale, nullptr);
  replaced.Replace(StagesJoins::Get().openGiftBagList, nullptr);
  engine::LogCapture log;
  // The same update that showed the button a moment ago must now hide it, as there is nobody left
  // to ask about the package.
  Messenger::DispatchEvent(Notif::CHAPTERGIFTBAG_UPDATE, 2);
  EXPECT_FALSE(view->chapterGiftBagBtn->activeSelf());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no chapter gift bags"));
}

// While another screen is on its way the map's own panels stay shut: one tap opens one screen.
TEST_F(StageMapViewTest, ThePanelButtonsWaitForAScreenOnItsWay) {
  varel::testing::MakeViewHolders();
  Open(1);
  // The chapter's records are answered, with a frame run in the callback, before the treasure
  // panel is used below.
  AnswerChapterRecords([this] { driver.Step(); });
  ASSERT_NE(view->stageTreasure, nullptr);
  // Shut by hand first, so that finding it open later can only be the button's doing.
  view->stageTreasure->gameObject()->SetActive(false);
  // Claims the opening as a screen on its way would, without making one; until the release both
  // taps must come to nothing.
  ASSERT_TRUE(ViewMgr::ClaimOpening("UIPreBattle"));
  view->treasureBtn->onClick.Invoke();
  view->btnStageBuff->onClick.Invoke();
  EXPECT_FALSE(view->stageTreasure->gameObject()->activeSelf());
  EXPECT_FALSE(Showing("StageBuffPanel"));
  ViewMgr::ReleaseOpening("UIPreBattle");
  view->treasureBtn->onClick.Invoke();
  view->btnStageBuff->onClick.Invoke();
  EXPECT_TRUE(view->stageTreasure->gameObject()->activeSelf());
  EXPECT_TRUE(Showing("StageBuffPanel"));
}

}  // namespace
}  // namespace varel::game::ui
