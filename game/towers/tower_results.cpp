// The towers' battle results: the requests the battle screen sends after a won tower fight. An error answer,
// an unreadable reply or no network reaches the caller as (true, null), so the battle shows its fail screen
// rather than an empty reward.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/log.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

namespace {

template <class Reply>
void SendTowerResult(int requestId, const google::protobuf::Message& req, int replyId,
                CallBack<bool, std::shared_ptr<const Reply>> callback, std::function<void(const Reply&)> apply = {}) {
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("GotBattleResult: no network");
    if (callback) callback(true, nullptr);
    return;
  }
  const std::string name = req.GetTypeName();
  network->SendPktWithCallback(requestId, req, replyId, NetworkManager::Handler([callback, apply, name](TcpClientEventArgs e) {
    auto reply = std::make_shared<Reply>();
    if (e.hasErrors || !reply->ParseFromString(e.msg)) {
      engine::console::Error(name + ": no result");
      if (callback) callback(true, nullptr);
      return;
    }
    engine::console::Log(reply->GetTypeName() + ": " + reply->ShortDebugString());
    if (apply) apply(*reply);
    if (callback) callback(false, reply);
  }));
}

}  // namespace

void IndividualTowerService::GotBattleResult(int stageId, bool result, ResultCallback callback) {
  c2l_single_combat_result req;
  req.set_stage_id(stageId);
  req.set_result(result);
  SendTowerResult<l2c_single_combat_result>(LOGIC_MSG_C2L_SINGLE_COMBAT_RESULT, req, LOGIC_MSG_L2C_SINGLE_COMBAT_RESULT,
                                       std::move(callback));
}

void MultiTowerService::GotBattleResult(int stageId, bool result, const std::vector<MultiTowerRoleInfo>& roles,
                                        ResultCallback callback) {
  c2l_multi_tower_result req;
  req.set_stage_id(stageId);
  req.set_result(result);
  for (const auto& role : roles) *req.add_role_info() = role;
  SendTowerResult<l2c_multi_tower_result>(
      LOGIC_MSG_C2L_MULTI_TOWER_RESULT, req, LOGIC_MSG_L2C_MULTI_TOWER_RESULT, std::move(callback),
      [](const l2c_multi_tower_result& reply) {
        auto self = MultiTowerService::gi();
        if (!self) return;
        // The next init brings the furthest stage, the held wishes and the one-stage wish.
        if (reply.has_stage_info())
          self->CurLevelInfo = std::make_shared<TowerLevelInfo>(
              &reply.stage_info(), reply.stage_info().is_finish() ? TowerLevelState::Win : TowerLevelState::Open);
        if (reply.has_buff_info())
          self->StageBuffInfoDict[reply.buff_info().stage_id()] = std::make_shared<MultiTowerStageBuffInfo>(reply.buff_info());
        self->StoreRoles(reply.role_info());
        self->StoreClothes(reply.cloth_info());
        Messenger::DispatchEvent(Notif::REFRESH_MULTI_TOWER_CLOTHES);
      });
}

}  // namespace varel::game
