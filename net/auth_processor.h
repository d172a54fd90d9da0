#pragma once
// The auth-server login processor.
#include <map>
#include <string>

#include "engine/loop/loop.h"
#include "net/network_manager.h"

namespace varel::game {

class AuthProcessor {
 public:
  // The account name of the current auth login; it changes only at the next login.
  static inline std::string Account;
  // The account id the auth server gave at login.
  static inline unsigned int ID = 0;

  // The auth server's replies this processor handles: register, logon ask, logon reply, logon region, bind.
  static constexpr int kReplyIds[] = {61002, 62002, 62004, 62005, 62015};
  // The last reply of each id, as it arrived (the logon exchange that reads them is the login's own).
  static inline std::map<int, TcpClientEventArgs> lastReply;

  // Registers the reply handlers with the network manager (which must exist), replacing earlier ones.
  static void Init() {
    auto network = NetworkManager::gi();
    if (!network) return;
    for (int id : kReplyIds)
      network->RegisterMsgHandler(id, NetworkManager::Handler([id](TcpClientEventArgs args) {
                                    args.msgId = id;
                                    lastReply[id] = std::move(args);
                                  }),
                                  true);
  }
};

namespace detail {
// A reset engine starts without replies, so that tests stay independent.
inline const int kResetAuthProcessor = engine::loop::AddResetHandler([] { AuthProcessor::lastReply.clear(); });
}  // namespace detail

}  // namespace varel::game
