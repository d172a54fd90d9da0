/*
 * Turns an outfit into a packet, and the answer into a table of rewards and a score for the
 * caller's callback. Both failure paths hand back an empty table with the score the manager
 * already holds, so the caller gets the same shape of result either way.
 */
#include "game/minigames/mini_game_cloth_change_service.h"

#include <string>

#include "config/level_walk.h"
#include "engine/base/log.h"
#include "game/minigames/mini_game_cloth_change_manager.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

void MiniGameClothChangeService::GetMiniGameClothChangeReward(const MiniGameClothChangeServiceData& serviceData,
                                                              CallBack<RewardTable, unsigned> callback) {
  // Reads the manager when it is called, not when the request is made, and gives 0 if there is no
  // manager by then.
  auto stored = [] {
    auto manager = MiniGameClothChangeManager::gi();
    return manager ? manager->ServerRank() : 0u;
  };
  auto network = NetworkManager::gi();
  if (!network) {
    engine::console::Error("MiniGameClothChangeService: no network for challenge " + std::to_string(serviceData.id));
    if (callback) callback({}, stored());
    return;
  }
  // Entered only after the network check, so the early return above leaves the gate untouched.
  if (!requests.Enter("challenge")) return;
  c2l_minigame_cloth_star req;
  req.set_id(static_cast<uint32_t>(serviceData.id));
  for (int cloth : serviceData.equips) req.add_cloth_id(cloth);
  network->SendPktWithCallback(
      LOGIC_MSG_C2L_MINIGAME_CLOTHCHANGING_STAR, req, LOGIC_MSG_L2C_MINIGAME_CLOTHCHANGING_SUCCESS,
      NetworkManager::Handler(requests.Answered("challenge", [callback, stored](TcpClientEventArgs e) {
        l2c_send_minigame_cloth_success reply;
        if (e.hasErrors || !reply.ParseFromString(e.msg)) {
          engine::console::Error("换装游戏结果: no answer from the server, the stored rank stays");
          if (callback) callback({}, stored());
          return;
        }
        // Entries with the same id are added together, starting from the 0 that operator[]
        // inserts. Reward types other than item and coin are dropped.
        RewardTable table;
        for (const auto& reward : reply.rewards()) {
          if (reward.etype() == GAME_ELE_T_ITEM)
            table[reward.nid()] = level_walk::Plus(table[reward.nid()], reward.ncount());
          else if (reward.etype() == GAME_ELE_T_COIN)
            table[0] = level_walk::Plus(table[0], reward.ncount());
        }
        if (callback) callback(std::move(table), reply.star());
      })));
}

}  // namespace varel::game
