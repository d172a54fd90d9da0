// The mission screen through the real login on the stand-in: the tasks arrive in pages as a login step, a
// cell claims one task and the push marks it claimed, and the daily collect-all shows one panel of both
// replies' rewards even when the activeness reply comes first.
#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "config/tables/mission_tables.h"
#include "config/tables/reward_tables.h"
#include "core/messenger.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "frame/function/function_service.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_item_renderer.h"
#include "game/missions/mission_service.h"
#include "game/missions/mission_view.h"
#include "game/notices/tests/screen_support.h"
#include "proto/logic.pb.h"
#include "tests/standin_roads/bulletin_standin_support.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

using nlohmann::json;

class MissionStandInTest : public testing::NoticesStandInTest {
 protected:
  void SetUp() override {
    NoticesStandInTest::SetUp();
    FunctionService::Create();
    for (int f : {1700, 2601}) FunctionService::gi()->ServerFunctionStatus[f] = true;
    DailyQuestDB::Create();
    DailyQuestDB::gi()->Init(json{{"DailyQuest", {{{"Id", 1}, {"Type", 1}, {"Reward", 1}, {"ActiveValue", 10}},
                                                  {{"Id", 2}, {"Type", 2}, {"Reward", 1}}}}});
    DailyActiveValueRewardDB::Create();
    DailyActiveValueRewardDB::gi()->Init(json{{"DailyActiveValueReward",
                                               {{{"Id", 1}, {"Type", 1}, {"ActiveValue", 20}, {"Reward", 1}},
                                                {{"Id", 2}, {"Type", 1}, {"ActiveValue", 40}, {"Reward", 1}}}}});
    RewardGroupDB::Create();
    RewardGroupDB::gi()->Init(json{{"RewardGroup", {{{"Id", 1}, {"RewardId", "1"}}}}});
    RewardDB::Create();
    RewardDB::gi()->Init(json{{"Reward", {{{"Id", 1}, {"Type", 3}, {"Num", 500}}}}});
    AchievementDB::Create();
    AchievementDB::gi()->Init(json{{"Achievement", json::array()}});
    MissionService::Create();
    AchievementService::Create();
  }
  // Logged on with the tasks loaded and the screen open on the daily page.
  ui::MissionView* LogInAndOpen(const std::string& name) {
    auto missions = MissionService::gi();
    if (!LogInNew(name, [&] { return missions->GetModel().statusList.size() >= 3; })) return nullptr;
    testing::MakeScreenRoot();
    auto* view = ViewMgr::ShowView<ui::MissionView>();
    if (view) Seconds(2);
    PopupMessageManager::needShows.clear();
    return view;
  }
  ui::MissionItemRenderer* DailyCell(ui::MissionView& view) {
    auto& cells = view.itemListArray[1];
    return cells.empty() ? nullptr : cells.front().get();
  }
  // The reward panels queued, each as its number of rewards.
  static std::vector<size_t> Panels() {
    std::vector<size_t> out;
    for (const auto& info : PopupMessageManager::needShows)
      if (info->type == PanelType::RewardPanel) {
        const auto* list = info->Get<std::vector<std::shared_ptr<Resource>>>(0);
        out.push_back(list ? list->size() : 0);
      }
    return out;
  }
};

TEST_F(MissionStandInTest, ACellClaimsItsTaskOnceAndThePushShowsItClaimed) {
  auto* view = LogInAndOpen("mei");
  ASSERT_NE(view, nullptr);
  auto* cell = DailyCell(*view);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(cell->ShowsClaimable());
  EXPECT_TRUE(view->tapRoot->GetChild(view->tapRoot->childCount() - 2)->Find("reddot")->gameObject()->activeSelf());
  cell->TryGetReward();
  cell->TryGetReward();
  auto missions = MissionService::gi();
  ASSERT_TRUE(Pump([&] { return missions->GetModel().statusList.Find(1)->status == 3 && Panels().size() == 1; }));
  Seconds(0.5f);
  EXPECT_EQ(Panels(), std::vector<size_t>{1});
  cell = DailyCell(*view);
  EXPECT_FALSE(cell->ShowsClaimable());
  EXPECT_FLOAT_EQ(cell->canvas->alpha(), 0.3f);
}

TEST_F(MissionStandInTest, TheDailyCollectAllJoinsBothRepliesInOnePanelWhenTheyComeReversed) {
  auto* view = LogInAndOpen("max");
  ASSERT_NE(view, nullptr);
  standIn->logic.script().Delay(LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD, std::chrono::milliseconds(300));
  view->CollectAll(1, 0);
  auto* mask = view->transform()->Find("AllCollectMask")->gameObject();
  EXPECT_TRUE(mask->activeSelf());
  ASSERT_TRUE(Pump([&] { return !mask->activeSelf(); }));
  EXPECT_EQ(Panels(), std::vector<size_t>{2}) << "the task's coins and the boxes' diamonds";
  // The server took box 2, reached before the claim (and box 3 when it counted the tasks' activeness first);
  // the delayed reply's activeness push, made before, may come last, so the client's view is not asked.
  const json player = json::parse(standIn->accounts.Find("max")->player);
  const json& boxes = player["dailyTasks"]["activeValueReward"];
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), 2), boxes.end()) << boxes.dump();
}

}  // namespace
}  // namespace varel::game
