// The activity registry and the reputation feature over the network manager's receive path.
#include <nlohmann/json.hpp>

#include "config/activity_summary_db.h"
#include "config/tables/nation_tables.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/activities/activity_state_service.h"
#include "game/activities/public_opinion_manager.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class ActivitiesTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    ActivitySummaryDB::Create();
    ActivitySummaryDB::gi()->Init(json{{"ActivitySummary",
                                        {{{"Id", 1}, {"ActivityType", 1}},
                                         {{"Id", 2}, {"ActivityType", 1}},
                                         {{"Id", 3}, {"ActivityType", 2}}}}});
    ActivityStateService::Create();
    service = ActivityStateService::gi();
    Messenger::AddEventListener("MODULE_INIT_FINISHED", CallBack<>([this] { ++finished; }));
  }
  void Push(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  static l2c_activity_upd State(int id, bool open, int secs) {
    l2c_activity_upd upd;
    upd.set_id(id);
    upd.set_is_open(open);
    upd.set_remains_secs(secs);
    return upd;
  }
  std::vector<int> Ids(int type) {
    std::vector<int> ids;
    if (auto* list = service->ActivityStates.Find(type))
      for (const auto& info : *list) ids.push_back(info->Id);
    return ids;
  }

  engine::Ref<NetworkManager> net;
  std::shared_ptr<ActivityStateService> service;
  int finished = 0;
};

TEST_F(ActivitiesTest, TheLoadFilesActivitiesByKindAndSkipsUnknownIds) {
  engine::LogCapture log;
  service->InitializeData();
  l2c_activity_init reply;
  *reply.add_infos() = State(2, true, 100);
  *reply.add_infos() = State(99, true, 100);  // no summary row
  *reply.add_infos() = State(3, false, 100);
  *reply.add_infos() = State(1, true, 0);  // ended already
  auto* trigger = reply.mutable_infos(0)->add_front_triggers();
  trigger->set_trigger_type(1);
  trigger->add_trigger_param(1001);
  trigger = reply.mutable_infos(0)->add_limit_triggers();
  trigger->set_trigger_type(2);
  trigger->add_trigger_param(3);
  trigger->add_trigger_param(5);
  Push(LOGIC_MSG_L2C_ACTIVITY_INIT, reply);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Ids(1), (std::vector<int>{2, 1}));
  EXPECT_EQ(Ids(2), (std::vector<int>{3}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "activity 99 has no summary row"));
  auto two = service->GetActivity(2);
  EXPECT_EQ(two->LockCodes(), (std::vector<std::string>{"1_1001", "2_3_5"}));
  EXPECT_TRUE(two->CanEnter);
  EXPECT_FALSE(service->GetActivity(3)->CanEnter);  // conditions unmet
  EXPECT_FALSE(service->GetActivity(1)->CanEnter);  // ended, whatever is_open says
  EXPECT_TRUE(service->GetActivity(1)->IsEnded());
  EXPECT_FALSE(service->GetActivity(99));
  Messenger::DispatchEvent("LOG_OUT");  // the registry lives until the log-out
  EXPECT_TRUE(service->ActivityStates.empty());
}

TEST_F(ActivitiesTest, AnErrorAnswerIsLoggedKeepsTheRegistryAndStillReportsFinished) {
  service->ActivityStates[1].push_back(std::make_shared<ActivityInfo>());
  engine::LogCapture log;
  service->InitializeData();
  net->ReceiveError(LOGIC_MSG_C2L_ACTIVITY_INIT);
  driver.Step();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(service->ActivityStates.Find(1)->size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "activity states did not load"));
}

TEST_F(ActivitiesTest, APushReplacesItsRecordAtTheEndOfItsKindAndAnnouncesIt) {
  service->InitializeData();
  l2c_activity_init reply;
  *reply.add_infos() = State(1, true, 100);
  *reply.add_infos() = State(2, true, 100);
  Push(LOGIC_MSG_L2C_ACTIVITY_INIT, reply);
  std::vector<size_t> lists;
  std::vector<int> refreshed;
  Messenger::AddEventListener("ACTIVITY_INFOS_UPDATE", CallBack<std::vector<std::shared_ptr<ActivityInfo>>>(
                                                           [&](auto list) { lists.push_back(list.size()); }));
  Messenger::AddEventListener("ACTIVITY_INFO_REFRESH", CallBack<std::shared_ptr<ActivityInfo>>(
                                                           [&](auto info) { refreshed.push_back(info->Id); }));
  Push(LOGIC_MSG_L2C_ACTIVITY_UPD, State(1, false, 50));
  Push(LOGIC_MSG_L2C_ACTIVITY_UPD, State(42, true, 50));  // no row: skipped, nothing announced
  EXPECT_EQ(Ids(1), (std::vector<int>{2, 1}));
  EXPECT_FALSE(service->GetActivity(1)->IsOpen);
  EXPECT_EQ(lists, (std::vector<size_t>{2}));
  EXPECT_EQ(refreshed, (std::vector<int>{1}));
}

TEST_F(ActivitiesTest, ReputationKeepsHeldActivitiesAtLoginAndAsksForTheWeekOnlyWhenDue) {
  CountryExpDB::Create();
  CountryExpDB::gi()->Init(json{{"CountryExp", {{{"Id", 1}, {"CountryId", 3}, {"Level", 2}}}}});
  auto opinion = PublicOpinionManager::Create(true);
  opinion->InitializeData();
  l2c_reputation_activity_upd upd;
  auto* activity = upd.add_activity_info();
  activity->set_id(1);
  activity->set_remain_cnts(2);
  Push(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD, upd);  // the push may come before the reply
  l2c_reputation_activity_init reply;
  activity = reply.add_activity_info();
  activity->set_id(1);
  activity->set_remain_cnts(9);
  reply.add_activity_info()->set_id(2);
  Push(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_INIT, reply);
  EXPECT_EQ(opinion->activities.Find(1)->remainCount, 2);  // held: left as it is
  EXPECT_TRUE(opinion->activities.Contains(2));
  upd.set_is_init(true);
  upd.clear_activity_info();
  Push(LOGIC_MSG_L2C_REPUTATION_ACTIVITY_UPD, upd);
  EXPECT_TRUE(opinion->activities.empty());

  int panels = 0;
  auto show = CallBack<std::vector<PTGameElement>>([&](std::vector<PTGameElement>) { ++panels; });
  opinion->RequestWeeklyReward(show);
  l2c_reputation_init week;
  auto* nation = week.add_last_week_reputation();
  nation->set_id(3);
  nation->set_level(2);
  nation = week.add_last_week_reputation();
  nation->set_id(4);
  nation->set_level(9);  // no such level: skipped
  week.set_counter_tick(60);
  week.add_awards()->set_nid(1);
  Push(LOGIC_MSG_L2C_REPUTATION_INIT, week);
  EXPECT_EQ(panels, 0);  // not awarded this week
  EXPECT_EQ(opinion->lastWeekLevels.Keys(), (std::vector<int>{3}));
  const auto sent = net->sentPackets.size();
  opinion->RequestWeeklyReward(show);  // the count-down runs
  EXPECT_EQ(net->sentPackets.size(), sent);
}

}  // namespace
}  // namespace varel::game
