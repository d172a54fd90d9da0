// Achievements and tasks against the network manager: paged loads, pushes, claims and joined claims.
#include <nlohmann/json.hpp>

#include "config/tables/mission_tables.h"
#include "game/missions/achievement_service.h"
#include "game/missions/mission_service.h"
#include "net/tests/net_fixture.h"
#include "proto/logic.pb.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {
namespace {

class MissionsTest : public testing::NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    PopupMessageManager::needShows.clear();
  }
  void TearDown() override {
    PopupMessageManager::needShows.clear();
    NetTest::TearDown();
  }
  // A frame as the receive path hands it over, under an op id.
  void Deliver(int id, const google::protobuf::Message& msg, const std::string& opId) {
    TcpClientEventArgs args(Envelope{id, opId, 0, msg.SerializeAsString()});
    for (auto& handler : client->HandlersOf(id))
      if (handler) handler(args);
  }
  void Reply(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  std::string LastOpId(int proto) {
    for (auto it = net->sentPackets.rbegin(); it != net->sentPackets.rend(); ++it)
      if (it->proto == proto) return it->guid;
    ADD_FAILURE() << "nothing sent under " << proto;
    return {};
  }
  // The reward panels queued, each as its number of rewards.
  std::vector<size_t> Panels() const {
    std::vector<size_t> out;
    for (const auto& r : PopupMessageManager::needShows)
      if (r->type == PanelType::RewardPanel) {
        const auto* list = r->Get<std::vector<std::shared_ptr<Resource>>>(0);
        out.push_back(list ? list->size() : 0);
      }
    return out;
  }
  static PTGameElement Gold(int n) {
    PTGameElement e;
    e.set_etype(GAME_ELE_T_COIN);
    e.set_nid(0);
    e.set_ncount(n);
    return e;
  }
  static l2c_achievement_stage_init StagePage(int index, int total, std::vector<int> ids) {
    l2c_achievement_stage_init page;
    page.set_page_num(index);
    page.set_total_page(total);
    for (int id : ids) {
      auto* s = page.add_stage();
      s->set_stage_id(id);
      s->set_complete_count(1);
      s->set_progress_target(2);
    }
    return page;
  }
  static l2c_achievement_upd Level(int level, int exp) {
    l2c_achievement_upd m;
    m.set_now_level(level);
    m.set_exp(exp);
    return m;
  }
};

TEST_F(MissionsTest, AchievementPagesAndLevelCompleteInAnyOrderAndAPushIsNoPage) {
  AchievementService::Create();
  auto service = AchievementService::gi();
  service->Load();
  const std::string op = LastOpId(LOGIC_MSG_C2L_ACHIEVEMENT_INIT);
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, StagePage(1, 2, {11, 12}), op);
  // A level push overtaking the answer is neither its page nor a failure.
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(9, 900), "");
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, StagePage(0, 2, {10}), op);
  EXPECT_EQ(service->loads, 0) << "the level part is still missing";
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(3, 120), op);
  ASSERT_EQ(service->loads, 1);
  EXPECT_EQ(service->level, 3);
  EXPECT_EQ(service->exp, 120);
  std::vector<int> ids;
  for (const auto& [id, s] : service->statuses) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int>{11, 12, 10})) << "pages in the order they arrived";
  EXPECT_FALSE(service->statuses.Find(10)->Claimable());

  // After the answer the two ids are pushes.
  l2c_achievement_stage_upd done;
  done.set_stage_id(10);
  done.set_complete_count(2);
  done.set_progress_target(2);
  Reply(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_UPD, done);
  Reply(LOGIC_MSG_L2C_ACHIEVEMENT_UPD, Level(4, 130));
  EXPECT_TRUE(service->statuses.Find(10)->Claimable());
  EXPECT_EQ(service->level, 4);
}

TEST_F(MissionsTest, AFailedAchievementLoadKeepsTheStateHeld) {
  AchievementService::Create();
  auto service = AchievementService::gi();
  service->level = 5;
  service->statuses.Set(1, {1, 2, 1, 0, 0, 2});
  service->Load();
  Deliver(LOGIC_MSG_L2C_ACHIEVEMENT_STAGE_INIT, StagePage(0, 2, {7}), LastOpId(LOGIC_MSG_C2L_ACHIEVEMENT_INIT));
  net->ReceiveError(LOGIC_MSG_C2L_ACHIEVEMENT_INIT);
  driver.Step();
  EXPECT_EQ(service->loads, 0);
  EXPECT_EQ(service->level, 5);
  ASSERT_EQ(service->statuses.size(), 1u);
  EXPECT_TRUE(service->statuses.Contains(1));
}

TEST_F(MissionsTest, ClaimRepliesShowRewardsAndErrorsShowNothing) {
  AchievementService::Create();
  auto service = AchievementService::gi();
  service->statuses.Set(4, {4, 2, 1, 0, 0, 2});
  int done = 0;
  service->GetReward(4, CallBack<>([&] { ++done; }));
  l2c_achievement_get_reward reply;
  *reply.add_rewards() = Gold(5);
  *reply.add_rewards() = Gold(6);
  Reply(LOGIC_MSG_L2C_ACHIEVEMENT_GET_REWARD, reply);
  EXPECT_EQ(Panels(), std::vector<size_t>{2}) << "one panel of both rewards";
  EXPECT_EQ(done, 1);
  EXPECT_EQ(service->statuses.Find(4)->status, 1) << "only a push changes a status";

  service->LevelUp(CallBack<>([&] { ++done; }));
  net->ReceiveError(LOGIC_MSG_C2L_ACHIEVEMENT_LEVEL_UP);
  driver.Step();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Panels().size(), 1u);
  l2c_achievement_level_up up;
  up.set_new_level(2);
  service->LevelUp();
  Reply(LOGIC_MSG_L2C_ACHIEVEMENT_LEVEL_UP, up);
  EXPECT_EQ(service->level, 2);
}

TEST_F(MissionsTest, DailyPagesJoinTheirClaimedListsAndAPushReplacesIt) {
  MissionService::Create();
  auto service = MissionService::gi();
  service->InitializeData();
  auto page = [](int index, int total, int task, int active, std::vector<int> claimed) {
    l2c_daily_task_init p;
    p.set_page_num(index);
    p.set_total_page(total);
    auto* t = p.add_task();
    t->set_task_id(task);
    t->set_status(TASK_STATUS_UNAWARD);
    t->set_remain_time(100);
    p.set_active_num(active);
    for (int c : claimed) p.add_active_value_reward(c);
    return p;
  };
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, page(2, 2, 21, 30, {1}));
  EXPECT_TRUE(service->dailyTasks.empty()) << "one page of two";
  Reply(LOGIC_MSG_L2C_DAILY_TASK_INIT, page(1, 2, 22, 40, {2}));
  EXPECT_EQ(service->dailyTasks.size(), 2u);
  EXPECT_EQ(service->todayActiveNum, 40) << "the last page taken wins";
  EXPECT_EQ(service->claimedActiveRewards, (std::vector<int>{1, 2}));
  EXPECT_TRUE(service->ActiveRewardClaimable(3, 40));
  EXPECT_FALSE(service->ActiveRewardClaimable(2, 40));
  EXPECT_FALSE(service->ActiveRewardClaimable(3, 41));

  l2c_daily_task_upd_active_value push;
  push.set_today_active_num(10);
  push.add_active_value_reward(5);
  Reply(LOGIC_MSG_L2C_DAILY_TASK_UPD_ACTIVE_VALUE, push);
  EXPECT_EQ(service->todayActiveNum, 10);
  EXPECT_EQ(service->claimedActiveRewards, std::vector<int>{5});

  l2c_task_activity_init activity;
  auto* locked = activity.add_progress_infos();
  locked->set_task_id(31);
  auto* open = activity.add_progress_infos();
  open->set_task_id(32);
  open->set_status(TASK_ACTIVITY_STATUS_OPEN);
  auto* active = activity.add_active_value_infos();
  active->set_active_id(7);
  active->set_today_active_num(15);
  active->add_active_value_reward(70);
  Reply(LOGIC_MSG_L2C_TASK_ACTIVITY_INIT, activity);
  EXPECT_EQ(service->activityTasks.size(), 1u) << "a locked task is not listed";
  EXPECT_EQ(service->activityActive[7].claimed, std::set<int>{70});
  l2c_task_activity_upd_active_value lower;
  lower.mutable_active_value_info()->set_active_id(7);
  lower.mutable_active_value_info()->set_today_active_num(3);
  Reply(LOGIC_MSG_L2C_TASK_ACTIVITY_UPD_ACTIVE_VALUE, lower);
  EXPECT_EQ(service->activityActive[7].todayActiveNum, 3);
  EXPECT_TRUE(service->activityActive[7].claimed.empty());
}

TEST_F(MissionsTest, AClaimAllWaitsForBothRepliesInEitherOrderAndAnErrorCountsAsNone) {
  DailyQuestDB::Create();
  DailyQuestDB::gi()->Init(nlohmann::json{{"DailyQuest", {{{"Id", 1}, {"Type", 1}}, {{"Id", 2}, {"Type", 2}}}}});
  MissionService::Create();
  auto service = MissionService::gi();
  for (int id : {1, 2, 3}) service->dailyTasks[id] = {id, 1, TASK_STATUS_UNAWARD, 0, 1, 0};

  l2c_daily_task_get_all_reward tasks;
  auto* paid = tasks.add_reward();
  *paid->add_rewards() = Gold(1);
  PTGameElement item;
  item.set_etype(GAME_ELE_T_ITEM);
  item.set_nid(5);
  item.set_ncount(1);
  *paid->add_rewards() = item;
  l2c_daily_task_get_all_active_value_reward active;
  PTGameElement diamond;
  diamond.set_etype(GAME_ELE_T_DIAMOND);
  diamond.set_ncount(3);
  *active.add_rewards() = diamond;

  struct Case {
    const char* name;
    bool activeFirst, tasksError, activeError;
    size_t shown;
  };
  for (const Case& c : {Case{"in order", false, false, false, 3}, Case{"reversed", true, false, false, 3},
                        Case{"task error", false, true, false, 1}, Case{"activeness error first", true, false, true, 2},
                        Case{"both errors", false, true, true, 0}}) {
    SCOPED_TRACE(c.name);
    PopupMessageManager::needShows.clear();
    int done = 0;
    service->GetAllDailyReward(CallBack<>([&] { ++done; }));
    c2l_daily_task_get_all_reward sent;
    ASSERT_GE(net->sentPackets.size(), 2u);
    sent.ParseFromString(net->sentPackets[net->sentPackets.size() - 2].bytes);
    EXPECT_EQ(std::vector<int>(sent.task_id().begin(), sent.task_id().end()), std::vector<int>{1})
        << "daily tasks with a row of type 1 only";
    EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD);
    auto answerTasks = [&] {
      if (c.tasksError) net->ReceiveError(LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_REWARD);
      else net->Receive(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_REWARD, tasks.SerializeAsString());
      driver.Step();
    };
    auto answerActive = [&] {
      if (c.activeError) net->ReceiveError(LOGIC_MSG_C2L_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD);
      else net->Receive(LOGIC_MSG_L2C_DAILY_TASK_GET_ALL_ACTIVE_VALUE_REWARD, active.SerializeAsString());
      driver.Step();
    };
    if (c.activeFirst) answerActive();
    else answerTasks();
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Panels().empty());
    if (c.activeFirst) answerTasks();
    else answerActive();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Panels(), std::vector<size_t>{c.shown});
  }
}

}  // namespace
}  // namespace varel::game
