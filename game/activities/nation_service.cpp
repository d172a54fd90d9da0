/*
 * Mirrors the server's nation records: login data rebuild Countrys, and a push overwrites one
 * record and is then passed on as a Messenger event, which PublicOpinionManager listens to.
 */
#include "game/activities/nation_service.h"

#include <string>

#include "core/messenger.h"
#include "engine/base/log.h"
#include "net/frame.h"
#include "proto/logic.pb.h"

namespace varel::game {

void NationService::InitializeData(const l2c_initialize& data) {
  // Emptied first, since a record left from an earlier login would keep its nation unlocked.
  Countrys.clear();
  for (const auto& nation : data.nation_exp()) Countrys[nation.id()] = {nation.id(), nation.exp(), nation.level()};
  auto network = NetworkManager::gi();
  if (!network) return;
  // Joins the other listeners of the push, but only once however many logins there are.
  if (handler) network->RemoveMsgHandler(LOGIC_MSG_L2C_UPD_NATION, handler);
  handler = network->RegisterMsgHandler(LOGIC_MSG_L2C_UPD_NATION, ENGINE_BIND(this, NationService::LogicMsgL2CUpdNation),
                                        false);
}

void NationService::LogicMsgL2CUpdNation(TcpClientEventArgs e) {
  auto msg = std::make_shared<l2c_upd_nation>();
  if (e.hasErrors || !msg->ParseFromString(e.msg)) {
    engine::console::Error("NationService: an unreadable nation push dropped");
    return;
  }
  engine::console::Log("l2c_upd_nation id:" + std::to_string(msg->id()) + " exp:" + std::to_string(msg->exp()) +
                       " level:" + std::to_string(msg->level()));
  Countrys[msg->id()] = {msg->id(), msg->exp(), msg->level()};
  // Sent after the map is updated, so a listener that reads Countrys gets the new values.
  Messenger::DispatchEvent("PUBLICOPINION_UPDATECOUNTRYNATIVE", msg);
}

}  // namespace varel::game
