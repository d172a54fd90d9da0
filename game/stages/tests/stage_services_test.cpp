// What the battle and the pre-battle screen use of the daily, activity and map services before those
// features are built: the daily result report, the sweeps and the way back to the last map.
#include <nlohmann/json.hpp>

#include "config/tables/daily_stage_tables.h"
#include "core/main_thread_dispatcher.h"
#include "game/stages/activity_stage_map_service.h"
#include "game/stages/daily_mission_manager.h"
#include "game/stages/daily_mission_service.h"
#include "game/stages/stage_map_manager.h"
#include "game/stages/sweep_response.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using nlohmann::json;

class StageServicesTest : public varel::testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    net = NetworkManager::Create(true);
    MainThreadDispatcher::Create(true);
    DailyStageDB::Create();
    DailyStageDB::gi()->Init(json{{"DailyStage", {{{"Id", 201}, {"Type", 2}}}}});
    DailyMissionService::Create();
    ActivityStageMapService::Create();
  }
  void Receive(int id, const google::protobuf::Message& msg) {
    net->Receive(id, msg.SerializeAsString());
    driver.Step();
  }
  void Error(int request) {
    net->ReceiveError(request);
    driver.Step();
  }
  template <class M>
  M LastSent() const {
    M msg;
    msg.ParseFromString(net->sentPackets.back().bytes);
    return msg;
  }
  engine::Ref<NetworkManager> net;
};

TEST_F(StageServicesTest, TheDailyResultIsSentAndAnErrorAnswerArrivesAsAnErrorMark) {
  std::vector<std::pair<bool, std::shared_ptr<const l2c_daily_result>>> got;
  DailyMissionService::ResultCallback record([&](bool error, std::shared_ptr<const l2c_daily_result> r) {
    got.emplace_back(error, r);
  });
  DailyMissionService::gi()->GetMissionResult(201, {1, 3}, {50, 51}, {1, 0, 2}, record);
  auto sent = LastSent<c2l_daily_result>();
  EXPECT_EQ(net->sentPackets.back().proto, LOGIC_MSG_C2L_DAILY_RESULT);
  EXPECT_EQ(sent.daily_id(), 201);
  EXPECT_EQ(sent.type(), 2);
  EXPECT_EQ(std::vector<int>(sent.stars().begin(), sent.stars().end()), (std::vector<int>{1, 3}));
  EXPECT_EQ(std::vector<int>(sent.killnpcid().begin(), sent.killnpcid().end()), (std::vector<int>{50, 51}));
  EXPECT_EQ(std::vector<int>(sent.phalanx().begin(), sent.phalanx().end()), (std::vector<int>{1, 0, 2}));
  l2c_daily_result reply;
  reply.add_character_level()->set_id(1);
  Receive(LOGIC_MSG_L2C_DAILY_RESULT, reply);
  DailyMissionService::gi()->GetMissionResult(201, {}, {}, {}, record);
  Error(LOGIC_MSG_C2L_DAILY_RESULT);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].first);
  ASSERT_TRUE(got[0].second);
  EXPECT_EQ(got[0].second->character_level_size(), 1);
  EXPECT_TRUE(got[1].first);
  EXPECT_FALSE(got[1].second);
}

TEST_F(StageServicesTest, DailyAndActivitySweepsCallBackOnlyOnAGoodReply) {
  int daily = 0;
  DailyMissionService::gi()->SweepDailyMission(201, 2, CallBack<>([&] { ++daily; }));
  auto request = LastSent<c2l_daily_fast>();
  EXPECT_EQ(request.daily_id(), 201);
  EXPECT_EQ(request.times(), 2);
  Receive(LOGIC_MSG_L2C_DAILY_FAST, l2c_daily_fast());
  DailyMissionService::gi()->SweepDailyMission(201, 1, CallBack<>([&] { ++daily; }));
  Error(LOGIC_MSG_C2L_DAILY_FAST);
  EXPECT_EQ(daily, 1);

  std::vector<std::shared_ptr<SweepResponseData>> swept;
  CallBack<std::shared_ptr<SweepResponseData>> keep([&](auto d) { swept.push_back(d); });
  ActivityStageMapService::gi()->SweepStage(8001, 2, keep, false);
  EXPECT_EQ(LastSent<c2l_activity_story_fast>().stage_id(), 8001);
  l2c_activity_story_fast reply;
  reply.add_reward();
  reply.add_reward();
  Receive(LOGIC_MSG_L2C_ACTIVITY_STORY_FAST, reply);
  ActivityStageMapService::gi()->SweepStage(8001, 1, keep, false);
  Error(LOGIC_MSG_C2L_ACTIVITY_STORY_FAST);
  ASSERT_EQ(swept.size(), 1u);
  EXPECT_EQ(swept[0]->results.size(), 2u);
}

TEST_F(StageServicesTest, WaysBackKeepWhatTheyWereAskedFor) {
  StageMapManager::Create(true);
  auto maps = StageMapManager::gi();
  maps->SetCurData(StageMapType::Main, 3, true, 7);
  maps->EnterLastStageMap(true);
  ASSERT_EQ(maps->mapRequests.size(), 1u);
  EXPECT_EQ(maps->mapRequests[0].chapterID, 3);
  EXPECT_TRUE(maps->mapRequests[0].isHard);
  EXPECT_EQ(maps->mapRequests[0].roleId, 7);

  DailyMissionManager::Create(true);
  int back = 0;
  DailyMissionManager::gi()->BackToMainDaily(2, CallBack<>([&] { ++back; }));
  EXPECT_EQ(back, 1);
  EXPECT_EQ(DailyMissionManager::gi()->backRequests, std::vector<int>{2});
}

}  // namespace
}  // namespace varel::game
