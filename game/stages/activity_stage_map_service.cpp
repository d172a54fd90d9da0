#include "game/stages/activity_stage_map_service.h"

#include "engine/base/log.h"
#include "game/stages/sweep_response.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

bool ActivityStageMapService::StageCanEnter(int stageId, bool showTips) const {
  auto data = GetStageData(stageId);
  if (data && (data->State == StageState::Open || data->State == StageState::Finish)) return true;
  engine::console::Warning("ActivityStageMapService: stage " + std::to_string(stageId) + " can't be entered" +
                           (showTips ? " (no activity tips yet)" : ""));
  return false;
}

void ActivityStageMapService::SweepStage(int stageId, int sweepNum,
                                         CallBack<std::shared_ptr<SweepResponseData>> callback, bool showSweepView) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_activity_story_fast request;
  request.set_stage_id(stageId);
  request.set_times(sweepNum);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_ACTIVITY_STORY_FAST, request, LOGIC_MSG_L2C_ACTIVITY_STORY_FAST,
      NetworkManager::Handler([stageId, sweepNum, callback, showSweepView](TcpClientEventArgs e) {
        l2c_activity_story_fast reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("ActivityStageMapService: the sweep of stage " + std::to_string(stageId) +
                                 " was refused");
          return;
        }
        auto data = std::make_shared<SweepResponseData>();
        data->Init(reply);
        if (showSweepView)
          engine::console::Warning("ActivityStageMapService: no sweep result view to show " +
                                   std::to_string(sweepNum) + " sweeps of stage " + std::to_string(stageId));
        callback(data);
      }));
}

}  // namespace varel::game
