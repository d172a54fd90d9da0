#include "game/minigames/jia_wawa_service.h"

#include <string>

#include "engine/base/log.h"
#include "net/frame.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

bool JiaWawaService::Catchable(const Dolls& catchable, int dollId) {
  for (const auto& doll : catchable)
    if (doll && doll->doll_id() == dollId) return true;
  return false;
}

void JiaWawaService::StartGame(int machineId, CallBack<int, Dolls, Dolls> onStart) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_grab_doll_start req;
  req.set_machine_id(machineId);
  network->SendPktWithCallback(LOGIC_MSG_C2L_GRAB_DOLL_START, req, LOGIC_MSG_L2C_GRAB_DOLL_START,
                               NetworkManager::Handler([onStart](TcpClientEventArgs e) {
                                 l2c_grab_doll_start reply;
                                 if (e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("夹娃娃开始回调错误");
                                   return;
                                 }
                                 Dolls catchable, shown;
                                 for (const auto& doll : reply.success_doll_id())
                                   catchable.push_back(std::make_shared<Doll>(doll));
                                 for (const auto& doll : reply.show_doll_id()) shown.push_back(std::make_shared<Doll>(doll));
                                 if (onStart) onStart(reply.remain_time(), std::move(catchable), std::move(shown));
                               }));
}

void JiaWawaService::EndGame(int machineId, const Dolls& catchable, const std::vector<int>& caughtDollIds,
                             CallBack<std::vector<PTGameElement>> onAwards) {
  auto network = NetworkManager::gi();
  if (!network) return;
  c2l_grab_doll_result req;
  req.set_machine_id(machineId);
  for (int dollId : caughtDollIds) {
    const Doll* first = nullptr;
    for (const auto& doll : catchable)
      if (doll && doll->doll_id() == dollId) {
        first = doll.get();
        break;
      }
    if (!first) {
      engine::console::Error("JiaWawaService: doll " + std::to_string(dollId) + " was not catchable, not reported");
      continue;
    }
    *req.add_grabbed_doll_id() = *first;
    engine::console::Log("id: " + std::to_string(first->doll_id()) + "index" + std::to_string(first->index()) +
                         "type " + std::to_string(first->type()) + " itemid:" + std::to_string(first->id()) +
                         " count: " + std::to_string(first->count()));
  }
  network->SendPktWithCallback(LOGIC_MSG_C2L_GRAB_DOLL_RESULT, req, LOGIC_MSG_L2C_GRAB_DOLL_RESULT,
                               NetworkManager::Handler([onAwards](TcpClientEventArgs e) {
                                 l2c_grab_doll_result reply;
                                 if (e.hasErrors || !reply.ParseFromString(e.msg)) {
                                   engine::console::Error("夹娃娃游戏结束回调错误");
                                   return;
                                 }
                                 if (reply.awards_size() == 0 || !onAwards) return;
                                 onAwards(std::vector<PTGameElement>(reply.awards().begin(), reply.awards().end()));
                               }));
}

void JiaWawaService::BuyJiaWawaTicket(CallBack<> onBought) {
  auto network = NetworkManager::gi();
  if (!network) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_BUY_GRAB_DOLL_TICKET, c2l_buy_grab_doll_ticket(),
                               LOGIC_MSG_L2C_BUY_GRAB_DOLL_TICKET, NetworkManager::Handler([onBought](TcpClientEventArgs e) {
                                 if (e.hasErrors) {
                                   engine::console::Error("购买夹娃娃门票回调错误");
                                   return;
                                 }
                                 if (onBought) onBought();
                               }));
}

}  // namespace varel::game
