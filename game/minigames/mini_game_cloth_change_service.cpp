#include "game/minigames/mini_game_cloth_change_service.h"

#include <string>

#include "config/tables/minigame_tables.h"
#include "core/messenger.h"
#include "engine/base/log.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

void MiniGameClothChangeService::GetMiniGameClothChangeReward(unsigned stageId, const std::vector<int>& clothIds,
                                                              unsigned fallbackStar,
                                                              CallBack<RewardTable, unsigned, bool> onResult) {
  auto network = NetworkManager::gi();
  if (!network) {
    if (onResult) onResult({}, fallbackStar, false);
    return;
  }
  c2l_minigame_cloth_star req;
  req.set_id(stageId);
  for (int cloth : clothIds) req.add_cloth_id(cloth);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR, req, LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS,
      NetworkManager::Handler([fallbackStar, onResult](TcpClientEventArgs e) {
        // An error body would read as a reply with no rewards and score 0; the challenge still gets its one
        // answer, with the score it had.
        l2c_send_minigame_cloth_success reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("换装游戏结果: no answer from the server");
          if (onResult) onResult({}, fallbackStar, false);
          return;
        }
        RewardTable table;
        for (const auto& reward : reply.rewards()) {
          if (reward.etype() == GAME_ELE_T_ITEM) table[reward.nid()] += reward.ncount();
          else if (reward.etype() == GAME_ELE_T_COIN) table[0] += reward.ncount();
        }
        engine::console::Log("换装游戏结果:" + std::to_string(reply.star()));
        engine::console::Log("奖励：" + std::to_string(table.size()));
        if (onResult) onResult(std::move(table), reply.star(), true);
      }));
}

void MiniGameClothChangeManager::EndGame(int stageId, const std::vector<int>& clothIds) {
  auto service = MiniGameClothChangeService::gi();
  if (!service) return;
  curStageId = stageId;
  service->GetMiniGameClothChangeReward(
      static_cast<unsigned>(stageId), clothIds, serverRank,
      CallBack<MiniGameClothChangeService::RewardTable, unsigned, bool>(
          [stageId](MiniGameClothChangeService::RewardTable table, unsigned score, bool answered) {
            auto self = MiniGameClothChangeManager::gi();
            if (!self) return;
            self->rewardTable = std::move(table);
            self->star = score;
            if (answered) self->serverRank = score;
            auto stages = DressStageDataDB::gi();
            auto row = stages ? stages->GetDataById(stageId) : nullptr;
            if (!row) {
              engine::console::Error("MiniGameClothChangeManager: challenge " + std::to_string(stageId) + " has no row");
              return;
            }
            if (row->Type == 0) Messenger::DispatchEvent("MINIGAME_CLOTHCHANGE_FINISH");
            else if (row->Type == 1) Messenger::DispatchEvent("MINIGAME_CLOTHCHANGE_FINISHNORESULT");
          }));
}

}  // namespace varel::game
