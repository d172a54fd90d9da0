#pragma once
// The logic-server login processor.
#include <map>

#include "engine/loop/loop.h"
#include "net/network_manager.h"

namespace varel::game {

class LogicProcessor {
 public:
  // The logic login's messages: logon ask, logon reply, no character, ready, initialize.
  static constexpr int kLoginIds[] = {59901, 59903, 59913, 59921, 59923};
  // The last message of each id, as it arrived (the login flow that reads them is the login's own).
  static inline std::map<int, TcpClientEventArgs> lastMessage;

  // Registers the logic-login handlers with the network manager (which must exist), replacing earlier ones.
  static void Init() {
    auto network = NetworkManager::gi();
    if (!network) return;
    for (int id : kLoginIds)
      network->RegisterMsgHandler(id, NetworkManager::Handler([id](TcpClientEventArgs args) {
                                    args.msgId = id;
                                    lastMessage[id] = std::move(args);
                                  }),
                                  true);
  }
};

namespace detail {
// A reset engine starts without replies, so that tests stay independent.
inline const int kResetLogicProcessor = engine::loop::AddResetHandler([] { LogicProcessor::lastMessage.clear(); });
}  // namespace detail

}  // namespace varel::game
