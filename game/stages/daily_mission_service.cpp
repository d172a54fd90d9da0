#include "game/stages/daily_mission_service.h"

#include "config/tables/daily_stage_tables.h"
#include "engine/base/log.h"
#include "game/stages/sweep_response.h"
#include "game/stages/sweep_view.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

void DailyMissionService::GetMissionResult(int dailyId, const std::vector<int>& stars,
                                           const std::vector<int>& killNpcIds, const std::vector<int>& team,
                                           ResultCallback callback) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("DailyMissionService: no network to report daily stage " + std::to_string(dailyId));
    callback(true, nullptr);
    return;
  }
  c2l_daily_result request;
  request.set_daily_id(dailyId);
  auto table = DailyStageDB::gi();
  if (auto row = table ? table->GetDataById(dailyId) : nullptr) request.set_type(row->Type);
  for (int s : stars) request.add_stars(s);
  for (int id : killNpcIds) request.add_killnpcid(id);
  for (int id : team) request.add_phalanx(id);
  network->SendPktWithCallback(LOGIC_MSG_C2L_DAILY_RESULT, request, LOGIC_MSG_L2C_DAILY_RESULT,
                               NetworkManager::Handler([dailyId, callback](TcpClientEventArgs e) {
                                 auto reply = std::make_shared<l2c_daily_result>();
                                 if (e.hasErrors || !reply->ParseFromString(e.msg)) {
                                   engine::console::Error("DailyMissionService: the result of daily stage " +
                                                          std::to_string(dailyId) + " was refused");
                                   callback(true, nullptr);
                                   return;
                                 }
                                 callback(false, reply);
                               }));
}

void DailyMissionService::SweepDailyMission(int dailyId, int times, CallBack<> callback) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_daily_fast request;
  request.set_daily_id(dailyId);
  request.set_times(times);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_DAILY_FAST, request, LOGIC_MSG_L2C_DAILY_FAST,
      NetworkManager::Handler([dailyId, times, callback](TcpClientEventArgs e) {
        l2c_daily_fast reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("DailyMissionService: the sweep of daily stage " + std::to_string(dailyId) +
                                 " was refused");
          return;
        }
        SweepResponseData data;
        data.Init(reply);
        ui::ShowSweepView(times, data);
        callback();
      }));
}

}  // namespace varel::game
