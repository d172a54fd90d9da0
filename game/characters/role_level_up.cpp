// The character level-up request of the growth service (its only request that the roster's screens use).
#include "engine/base/log.h"
#include "game/workshop/upgrade_service.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"

namespace varel::game {

// Sends the chosen consumables for one character and reports the server's answer through one of
// the two callbacks, either of which may be empty. A missing network fails at once.
void UpgradeService::RoleLevelUp(const RoleLevelUpServiceData& serviceData, CallBack<> successCallBack,
                                 CallBack<> failCallBack) {
  c2l_character_uplevel request;
  request.set_character_id(serviceData.roleid);
  for (const auto& food : serviceData.foods) {
    // An entry with an amount of zero or less is left out of the request and does not stop the
    // rest.
    if (food.amount < 1) continue;
    auto* consumable = request.add_consumables();
    consumable->set_item_id(food.id);
    consumable->set_item_count(food.amount);
  }
  auto network = NetworkManager::gi();
  // Checked before the key is entered, so this early failure leaves no key behind that would block
  // a later attempt.
  if (!network) {
    if (failCallBack) failCallBack();
    return;
  }
  const std::string key = "level:" + std::to_string(serviceData.roleid);
  // The key is per character, "level:3" for role 3. When it is refused, nothing is sent and
  // neither callback runs.
  if (!requests.Enter(key)) return;
  network->SendPktWithCallback(LOGIC_MSG_C2L_CHARACTER_UPLEVEL, request, LOGIC_MSG_L2C_CHARACTER_UPLEVEL,
                               NetworkManager::Handler(requests.Answered(key, [successCallBack, failCallBack](
                                                                                  TcpClientEventArgs args) {
                                 l2c_character_uplevel reply;
                                 if (args.hasErrors || !reply.ParseFromString(args.msg)) {
                                   if (failCallBack) failCallBack();
                                   return;
                                 }
                                 if (reply.result() == l2c_character_uplevel::CHARACTER_UPLEVEL_SUCCEED) {
                                   if (successCallBack) successCallBack();
                                   return;
                                 }
                                 // A shortage of consumables is an expected refusal and is not
                                 // logged; other results are. Both end in the failure callback.
                                 if (reply.result() != l2c_character_uplevel::CHARACTER_UPLEVEL_CONSUMABLES_DEFICIENCY)
                                   engine::console::Error("返回值不符合预期");
                                 if (failCallBack) failCallBack();
                               })));
}

}  // namespace varel::game
