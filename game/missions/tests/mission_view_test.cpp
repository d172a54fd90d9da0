// The mission screen from its shipped templates: pages and tabs fitted to the open activities, the page
// gates, the activity pages' bar, banner and shop, the collect-all buttons and the activeness boxes.
#include "game/missions/mission_view.h"

#include <nlohmann/json.hpp>

#include "config/tables/activity_tables.h"
#include "config/tables/function_tables.h"
#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "config/tables/store_tables.h"
#include "config/tables/text_tables.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "core/utils/time_text.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/frame_joins.h"
#include "frame/function/function_service.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/activities/activity_state_service.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_item_renderer.h"
#include "game/missions/trophy_effect.h"
#include "game/notices/tests/screen_support.h"
#include "net/net_joins.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "resources/resources_joins.h"
#include "tools/replace_join.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game::ui {
namespace {

using nlohmann::json;
// The activity type as a plain int, because both the table rows below and the key into
// ActivityStates take it in that form.
constexpr int kQuest = static_cast<int>(ActivityType::ActivityQuest);

// Builds the whole surroundings of the mission screen in memory. A test first sets the activities
// or task states it needs, then opens the view, since the view fits its pages and tabs to them
// when it is shown.
class MissionViewTest : public varel::testing::NetTest {
 protected:
  // The tables are filled before the services are created and initialised, and the screen root
  // comes last, so a view opened by a test finds all of them in place. A table row added later in
  // a test has to be in place before the call that reads it.
  void SetUp() override {
    NetTest::SetUp();
    PopupMessageManager::needShows.clear();
    FunctionService::Create();
    for (int f : {1700, 2601, 3501}) FunctionService::gi()->ServerFunctionStatus[f] = true;
    TextDB::Create();
    TextDB::gi()->Init(json{{"Text", {{{"Id", 2418}, {"Text", "left "}}, {{"Id", 2801}, {"Text", "Rewards"}},
                                      {{"Id", 31}, {"Text", "Spring"}}, {{"Id", 32}, {"Text", "Summer"}}}}});
    ActivitySummaryDB::Create();
    // The three rows differ in Param3, which holds the id of the activity's store as text; that
    // difference is what the shop checks compare. The names 31 and 32 point into the text table
    // above, so activity 8 has the tab text "Summer".
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary",
                                        {{{"Id", 7}, {"ActivityType", kQuest}, {"ActivityName", 31}, {"Param3", "900"}},
                                         {{"Id", 8}, {"ActivityType", kQuest}, {"ActivityName", 32}, {"Param3", "9x"}},
                                         {{"Id", 9}, {"ActivityType", kQuest}, {"ActivityName", 32}, {"Param3", "901"}}}}});
    StoreDB::Create();
    StoreDB::gi()->Init(json{{"Store", {{{"Id", 900}, {"MoneyDisplay", "1_55|2_3"}}, {{"Id", 901}, {"MoneyDisplay", ""}}}}});
    DailyQuestDB::Create();
    DailyQuestDB::gi()->Init(json{{"DailyQuest", {{{"Id", 1}, {"Type", 1}, {"Reward", 100}}, {{"Id", 2}, {"Type", 2}, {"Reward", 100}}}}});
    TaskClassActivityDB::Create();
    TaskClassActivityDB::gi()->Init(json{{"TaskClassActivity", {{{"Id", 40}, {"ActivityId", 7}, {"Reward", 100}}}}});
    DailyActiveValueRewardDB::Create();
    // The daily boxes stand at 30, 60 and 100, so against the last one they sit at 0.3, 0.6 and
    // 1.0 of the bar. Row 4 belongs to activity 7 alone; activities 8 and 9 therefore have no box,
    // and their pages take the other layout.
    DailyActiveValueRewardDB::gi()->Init(json{{"DailyActiveValueReward",
                                               {{{"Id", 1}, {"Type", 1}, {"ActiveValue", 30}, {"Reward", 100}},
                                                {{"Id", 2}, {"Type", 1}, {"ActiveValue", 60}, {"Reward", 100}},
                                                {{"Id", 3}, {"Type", 1}, {"ActiveValue", 100}, {"Reward", 100},
                                                 {"SpecialReward", 101}, {"SpecialStartTime", 1000}, {"SpecialEndTime", 3000}},
                                                {{"Id", 4}, {"Type", 2}, {"ActiveId", 7}, {"ActiveValue", 10}}}}});
    RewardGroupDB::Create();
    // Group 100 holds one reward and group 101 two, so the length of a previewed list is enough to
    // tell which group was shown.
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 100}, {"RewardId", "1"}}, {{"Id", 101}, {"RewardId", "1|2"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(json{{"Reward", {{{"Id", 1}, {"Type", 1}, {"Num", 1}}, {{"Id", 2}, {"Type", 1}, {"Num", 2}}}}});
    AchievementDB::Create();
    AchievementDB::gi()->Init(json{{"Achievement", json::array()}});
    ActivityStateService::Create();
    MissionService::Create();
    MissionService::gi()->Init();
    AchievementService::Create();
    AchievementService::gi()->Init();
    game::testing::MakeScreenRoot();
  }
  // The popup queue is static and outlives a test, so it is emptied on both sides: a panel left
  // waiting would be counted by the next test.
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  // Replaces the open quest activities with the given ids, in that order; an empty list closes
  // them all. No event is sent, so a view that is already open takes the change at its next
  // Reopen. The end lies 90000 seconds (25 hours) ahead, well clear of the few seconds a test
  // runs.
  void OpenActivities(std::vector<int> ids) {
    auto& list = ActivityStateService::gi()->ActivityStates[kQuest];
    list.clear();
    for (int id : ids) {
      auto info = std::make_shared<ActivityInfo>();
      info->Id = id;
      info->EndTimeStamp = Utils::SecondsTimeStamp() + 90000;
      info->HasMetConditions = true;
      list.push_back(info);
    }
  }
  // ShowView may give null, so the frame is stepped only for a real view and each caller asserts
  // the result before using it. The step lets the view do its first frame of work.
  MissionView* Open() {
    auto* view = ViewMgr::ShowView<MissionView>();
    if (view) driver.Step();
    return view;
  }
  // Switching the object off and on runs the opening again on the same view, which is how the
  // tests see pages and tabs being added or dropped rather than built anew.
  void Reopen(MissionView* view) {
    view->gameObject()->SetActive(false);
    view->gameObject()->SetActive(true);
    driver.Step();
  }
  // Reads the tabs by child position, hidden ones included, so the result can be longer than the
  // list of pages. It takes activeSelf, the tab's own switch, whatever the state of its parents.
  static std::vector<bool> TabsShown(const MissionView& view) {
    std::vector<bool> out;
    for (int i = 0; i < view.tapRoot->childCount(); ++i) out.push_back(view.tapRoot->GetChild(i)->gameObject()->activeSelf());
    return out;
  }
  // The page number indexes view.pages: activity pages come first, so the daily page is 1 when
  // there is no activity or just one. The result of Find is handed on unchecked, and a path that
  // does not exist shows up where the caller uses it.
  static engine::Transform* At(MissionView& view, int page, const char* path) {
    return view.pages[page]->transform()->Find(path);
  }
  // Two seconds are enough for a running tab switch to end; the tests rely on the lock being
  // released and the page order being final afterwards.
  void Settle() { Seconds(2); }
};

// With no activity there are four tab children over three pages: the first child is hidden and
// pages are numbered without it. The screen then opens on 1, the daily page, instead of the
// activity page at 0.
TEST_F(MissionViewTest, WithoutActivitiesTheHiddenTabTakesNoIndexAndTheDailyPageOpens) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->pages.size(), 3u);
  EXPECT_EQ(TabsShown(*view), (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(view->currentTap, 1);
  EXPECT_EQ((std::vector<int>{view->FindTapType(0), view->FindTapType(1), view->FindTapType(2)}), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(view->GetTapIndex(0), 1);
  // The page order is read after the switch has run out. The last child of the root is the one
  // drawn over the others, so the test compares that child with the current page.
  Settle();
  // The daily page is drawn on top.
  EXPECT_EQ(view->pageRoot->GetChild(view->pageRoot->childCount() - 1), view->pages[1]->transform());
}

// Two activities make 2 + 3 = 5 pages, one makes 4 and none makes 3. The tabs shrink along with
// the pages down to four children; without activities the first of those stays as a hidden child
// instead of being removed.
TEST_F(MissionViewTest, TabsAndPagesFollowTheActivityCountWithoutAStrayTab) {
  OpenActivities({7, 8});
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->pages.size(), 5u);
  EXPECT_EQ(view->tapRoot->childCount(), 5);
  EXPECT_EQ(view->FindTapType(1), 3);
  EXPECT_EQ(view->FindTapType(2), 0);
  EXPECT_EQ(view->currentTap, 0);
  EXPECT_EQ(view->tapRoot->GetChild(1)->Find("Text")->gameObject()->GetComponent<engine::Text>()->text(), "Summer");
  Settle();
  OpenActivities({7});
  Reopen(view);
  EXPECT_EQ(view->pages.size(), 4u);
  EXPECT_EQ(view->tapRoot->childCount(), 4);
  EXPECT_EQ(TabsShown(*view), (std::vector<bool>{true, true, true, true}));
  Settle();
  OpenActivities({});
  Reopen(view);
  EXPECT_EQ(view->pages.size(), 3u);
  EXPECT_EQ(TabsShown(*view), (std::vector<bool>{false, true, true, true}));
}

// Two separate reasons for a tab tap to have no effect: a switch still running, which drops the
// tap silently, and a closed function, which shows one tip and leaves the view unlocked.
TEST_F(MissionViewTest, ASwitchIgnoresTapsWhileRunningAndAClosedFunctionChangesNothing) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  Settle();
  view->SetTap(2, true);
  EXPECT_TRUE(view->isLocked());
  // This tap is dropped, not kept for later: after Settle the page on top is still that of tab 2.
  view->SetTap(0, true);
  EXPECT_EQ(view->currentTap, 2);
  Settle();
  EXPECT_FALSE(view->isLocked());
  EXPECT_EQ(view->pageRoot->GetChild(view->pageRoot->childCount() - 1), view->pages[2]->transform());

  int tips = 0;
  // A tip can go out by text or by id. Both ways feed the same counter, so the check for exactly
  // one tip holds whichever way the refusal takes.
  varel::testing::ReplaceJoin byText{NetJoins::Get().showTip, [&tips](const std::string&) { ++tips; }};
  varel::testing::ReplaceJoin byId{ResourcesJoins::Get().tip, [&tips](int) { ++tips; }};
  FunctionOpenDB::Create();
  // The row asks for level 99 on function 1700, which closes the daily tab although SetUp marked
  // the function as open on the server's side.
  FunctionOpenDB::gi()->Init(json{{"FunctionOpen", {{{"Id", 1700}, {"Level", 99}}}}});
  view->SetTap(1, true);
  EXPECT_EQ(view->currentTap, 2);
  EXPECT_FALSE(view->isLocked());
  EXPECT_EQ(tips, 1);
}

// The tab hold belongs to the opening whose switch set it: a close mid-switch stops the switch before its end.
TEST_F(MissionViewTest, AScreenClosedMidSwitchOpensOnItsTabAndTakesTabTaps) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  Settle();
  view->SetTap(2, true);
  ASSERT_TRUE(view->isLocked());
  // Leaving without Settle cuts the switch off while the lock is set. Open then returns the same
  // object, so a lock that survived the close would still block its tabs.
  view->BackToMain();
  ASSERT_EQ(Open(), view) << "the screen is kept";
  ASSERT_TRUE(view->isActiveAndEnabled());
  EXPECT_FALSE(view->isLocked());
  EXPECT_EQ(view->currentTap, 1) << "the opening's own tab is set";
  view->SetTap(2, true);
  EXPECT_EQ(view->currentTap, 2) << "a tab tap is taken";
  Settle();
  EXPECT_FALSE(view->isLocked());
  EXPECT_EQ(view->pageRoot->GetChild(view->pageRoot->childCount() - 1), view->pages[2]->transform());
}

// The mask over the screen holds off taps while a take-all is out; nothing on opening hides it, so the
// answer takes it down whenever it comes.
TEST_F(MissionViewTest, ATakeAllAnsweredAfterBackLeavesTheNextOpeningUnmaskedWithItsListWhole) {
  auto task = [](int id, int status) {
    l2c_daily_task_upd push;
    push.set_task_id(id);
    push.set_status(static_cast<DailyTaskStatus>(status));
    return push;
  };
  auto missions = MissionService::gi();
  // Task 1 has to be claimable and the red dot recomputed before the screen opens. Without that
  // the collect-all button is not interactable and the Press below would not go through.
  missions->GetModel().UpdateStatus(task(1, TASK_STATUS_UNAWARD));
  missions->CheckRedDot();
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  Settle();
  engine::Transform* mask = view->transform()->Find("AllCollectMask");
  ASSERT_NE(mask, nullptr);
  ASSERT_TRUE(At(*view, 1, "Button")->gameObject()->GetComponent<engine::Button>()->Press());
  ASSERT_TRUE(mask->gameObject()->activeSelf());

  view->BackToMain();
  ASSERT_FALSE(view->gameObject()->activeSelf());
  // While the screen is closed the task moves to claimed and both answers arrive. A collect-all
  // sends two requests and finishes with the second answer, so both have to be delivered for the
  // mask to come down.
  missions->GetModel().UpdateStatus(task(1, TASK_STATUS_END));
  missions->CheckRedDot();
  net->Receive(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_REWARD, l2c_daily_task_get_all_reward().SerializeAsString());
  net->Receive(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD,
               l2c_daily_task_get_all_active_value_reward().SerializeAsString());
  driver.Step();

  ASSERT_EQ(Open(), view) << "the screen is kept";
  // Checked before Settle, right after the opening's first frame: the mask has to be gone by then,
  // not fade out with the tab switch.
  EXPECT_FALSE(mask->gameObject()->activeSelf());
  Settle();
  ASSERT_EQ(view->model->modelList_1.size(), 1u);
  const auto& cells = view->itemListArray[1];
  ASSERT_EQ(cells.size(), 1u);
  ASSERT_TRUE(cells[0]);
  EXPECT_TRUE(cells[0]->gameObject()->activeInHierarchy());
  EXPECT_FALSE(cells[0]->ShowsClaimable()) << "claimed";
  EXPECT_EQ(view->currentTap, 1);
  view->SetTap(2, true);
  EXPECT_EQ(view->currentTap, 2) << "the tabs take taps";
}

TEST_F(MissionViewTest, AnActivityPageLaysOutByItsBoxesAndShowsItsShopOnlyForAStore) {
  OpenActivities({7, 8, 9});
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  // These parts are shown and hidden through the alpha of their canvas group, so activeSelf would
  // not tell the two states apart. The ticket further down is different and is switched by its
  // active flag.
  auto alpha = [&](int page, const char* path) {
    return At(*view, page, path)->gameObject()->GetComponent<engine::CanvasGroup>()->alpha();
  };
  // Activity 7 has a box: the bar, the banner lower and the shorter list.
  EXPECT_FLOAT_EQ(alpha(0, "ActiveValue"), 1.f);
  // With boxes the banner stands 140 lower (460 instead of 600) and the list is 150 shorter (950
  // instead of 1100), which makes room for the bar.
  EXPECT_EQ(At(*view, 0, "banner")->gameObject()->rectTransform()->anchoredPosition(), engine::Vector2(0, 460));
  EXPECT_EQ(At(*view, 0, "Scroll View")->gameObject()->rectTransform()->sizeDelta(), engine::Vector2(900, 950));
  EXPECT_FLOAT_EQ(alpha(1, "ActiveValue"), 0.f);
  EXPECT_EQ(At(*view, 1, "banner")->gameObject()->rectTransform()->anchoredPosition(), engine::Vector2(0, 600));
  EXPECT_EQ(At(*view, 1, "Scroll View")->gameObject()->rectTransform()->sizeDelta(), engine::Vector2(900, 1100));
  // 7: a store with a ticket; 8: a store id that is no number; 9: a store without a ticket.
  EXPECT_FLOAT_EQ(alpha(0, "Shop"), 1.f);
  // Only the store with a ticket gets an entry here. Store 901 shows its shop without one, and
  // activity 8 adds nothing because its store id cannot be read as a number.
  EXPECT_EQ(view->shopItemRefreshDic, (std::map<int, int>{{900, 0}}));
  EXPECT_EQ(At(*view, 0, "Shop/Ticket/Text")->gameObject()->GetComponent<engine::Text>()->text(), "0");
  EXPECT_FLOAT_EQ(alpha(1, "Shop"), 0.f);
  EXPECT_FLOAT_EQ(alpha(2, "Shop"), 1.f);
  EXPECT_FALSE(At(*view, 2, "Shop/Ticket")->gameObject()->activeSelf());
  // The count-down goes on each frame and stops at 0 once the activity has ended.
  auto* endTime = At(*view, 0, "banner/endTime")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(endTime->text().rfind("left ", 0), 0u);
  // An end 100 seconds in the past would leave a negative rest; the text has to read as 0 seconds
  // after a single frame, without the page being opened again.
  view->activities[0]->EndTimeStamp = Utils::SecondsTimeStamp() - 100;
  driver.Step();
  EXPECT_EQ(endTime->text(), "left " + Utils::SecondsToCN(0));
}

TEST_F(MissionViewTest, TheDailyCollectAllIsDimmedUntilSomethingCanBeClaimed) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  auto* button = At(*view, 1, "Button");
  EXPECT_FLOAT_EQ(button->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 0.5f);
  EXPECT_FALSE(button->gameObject()->GetComponent<engine::Button>()->interactable());
  // The flag is set by hand and raises no event, so the button keeps its old look until a refresh
  // is asked for. Two marks before one frame amount to one raised flag, which the next step clears
  // while it redraws the button.
  MissionService::gi()->dayRedDot = true;
  view->MarkRefreash();
  view->MarkRefreash();
  driver.Step();
  EXPECT_FALSE(view->needToRefreash);
  EXPECT_FLOAT_EQ(button->gameObject()->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
  EXPECT_TRUE(button->gameObject()->GetComponent<engine::Button>()->interactable());
}

class MissionTipsTest : public MissionViewTest {
 protected:
  MissionTips* DailyBar(MissionView& view) {
    return At(view, 1, "ActiveValue")->gameObject()->GetComponent<MissionTips>();
  }
  // The first three children of a box are its state marks, read as 0 or 1. Exactly one is on in
  // each expectation: the first for claimed, the second for claimable, the third for not reached.
  static std::vector<int> Marks(engine::GameObject* box) {
    std::vector<int> out;
    for (int i = 0; i < 3; ++i) out.push_back(box->transform()->GetChild(i)->gameObject()->activeSelf());
    return out;
  }
};

TEST_F(MissionTipsTest, BoxesSitByTheirShareOfTheLastValueAndShowTheirState) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  auto* tips = DailyBar(*view);
  ASSERT_NE(tips, nullptr);
  // 60 points with box 1 already collected put the three boxes in three different states: 30 is
  // claimed, 60 is reached and open, 100 is out of reach.
  tips->UpdateData(0, 60, {1});
  auto* fill = tips->progressBar->bar->rectTransform();
  // From the fill's left end: the last box stands at its right end, over the bar, not past it.
  const float w = fill->sizeDelta().x, x0 = fill->anchoredPosition().x - fill->pivot().x * w;
  ASSERT_EQ(tips->cfgs.size(), 3u);
  const float shares[] = {0.3f, 0.6f, 1.f};
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tips->rewards[i]->rectTransform()->anchoredPosition().x, x0 + w * shares[i]);
  // The bar has more box objects than the table has rows for it; the fourth is a spare and has to
  // stay hidden.
  EXPECT_FALSE(tips->rewards[3]->activeSelf());
  EXPECT_EQ(Marks(tips->rewards[0].get()), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Marks(tips->rewards[1].get()), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(Marks(tips->rewards[2].get()), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(tips->numberText->text(), "60");

  // Only the claimable box takes a tap, and it claims once until the answer comes.
  auto takesTaps = [&](int box) { return tips->rewards[box]->GetComponent<engine::Button>()->interactable(); };
  EXPECT_FALSE(takesTaps(0)) << "claimed";
  EXPECT_TRUE(takesTaps(1));
  EXPECT_FALSE(takesTaps(2)) << "not reached";
  tips->TryCollect(1);
  tips->TryCollect(1);
  tips->TryCollect(0);
  tips->TryCollect(2);
  // Index 7 lies beyond the three rows and is ignored. Of the five calls only the first sends a
  // packet: the second waits for its answer, and the others name a box that is claimed, not
  // reached or absent.
  tips->TryCollect(7);
  int sent = 0;
  for (const auto& p : net->sentPackets) sent += p.proto == LOGIC_MSG_C2L_DAILY_TASK_GET_ACTIVE_VALUE_REWARD;
  EXPECT_EQ(sent, 1);
}

TEST_F(MissionTipsTest, ALastBoxWithoutAValueHidesTheBoxesInsteadOfDividingByZero) {
  if (auto rows = DailyActiveValueRewardDB::gi()) rows->Reset();
  DailyActiveValueRewardDB::Create();
  // The single row is also the last one, so its value of 0 is what each share would be divided by.
  // All boxes are hidden in that case, and no position is worked out.
  DailyActiveValueRewardDB::gi()->Init(json{{"DailyActiveValueReward", {{{"Id", 1}, {"Type", 1}, {"ActiveValue", 0}}}}});
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  auto* tips = DailyBar(*view);
  for (const auto& box : tips->rewards) EXPECT_FALSE(box->activeSelf());
}

TEST_F(MissionTipsTest, APreviewInsideTheSpecialPeriodShowsTheSpecialRewards) {
  auto* view = Open();
  ASSERT_NE(view, nullptr);
  auto* tips = DailyBar(*view);
  struct Case {
    int64_t now;
    size_t rewards;
  };
  // The third box pays group 101 from 1000 up to, but not at, 3000. So 2000 gives its two rewards,
  // while 3000 and 500 fall back to the one reward of group 100.
  for (const Case& c : {Case{2000, 2}, Case{3000, 1}, Case{500, 1}}) {
    SCOPED_TRACE(c.now);
    TimeService::Create();
    TimeService::gi()->SetServerTime(c.now);
    PopupMessageManager::needShows.clear();
    tips->PreviewReward(2);
    ASSERT_EQ(PopupMessageManager::needShows.size(), 1u);
    const auto* list = PopupMessageManager::needShows.front()->Get<std::vector<std::shared_ptr<Resource>>>(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), c.rewards);
  }
  PopupMessageManager::needShows.clear();
  // An index without a row queues no panel at all, rather than an empty one.
  tips->PreviewReward(9);
  EXPECT_TRUE(PopupMessageManager::needShows.empty());
}

}  // namespace
}  // namespace varel::game::ui
