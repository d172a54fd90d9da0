// The multi tower's battle result: the request the battle screen sends after a won tower fight.
#include <algorithm>
#include <string>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "game/towers/multi_tower_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

void MultiTowerService::GotBattleResult(int stageId, bool result, const std::vector<MultiTowerRoleInfo>& roles,
                                        ResultCallback callback) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("GotBattleResult: no network");
    if (callback) callback(true, nullptr);
    return;
  }
  c2l_multi_tower_result req;
  req.set_stage_id(stageId);
  req.set_result(result);
  for (const auto& role : roles) *req.add_role_info() = role;
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MULTI_TOWER_RESULT, req, LOGIC_MSG_L2C_MULTI_TOWER_RESULT,
      NetworkManager::Handler([callback](TcpClientEventArgs e) {
        auto reply = std::make_shared<l2c_multi_tower_result>();
        if (e.hasErrors || !reply->ParseFromString(e.msg)) {
          engine::console::Error("c2l_multi_tower_result: no result");
          if (callback) callback(true, nullptr);
          return;
        }
        if (auto self = MultiTowerService::gi()) {
          if (reply->has_stage_info()) self->MaxStageId = std::max(self->MaxStageId, reply->stage_info().stage_id());
          for (const auto& role : reply->role_info())
            self->RoleInfoDict[role.role_id()] = std::make_shared<MultiTowerRoleInfo>(role);
        }
        Messenger::DispatchEvent(Notif::REFRESH_MULTI_TOWER_CLOTHES);
        if (callback) callback(false, reply);
      }));
}

}  // namespace varel::game
