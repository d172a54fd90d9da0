#pragma once
// What the client has sent while no server is connected: every key message waits in the TCP client's
// hold list, so plain sends and requests alike can be read back in order.
#include <string>
#include <vector>

#include "net/frame.h"
#include "net/game_tcp_client.h"

namespace varel::testing {

inline std::vector<game::Envelope> HeldSends() {
  std::vector<game::Envelope> out;
  auto client = game::GameTcpClient::gi();
  if (!client) return out;
  for (const auto& frame : client->WaitForSendSnapshot()) {
    game::Envelope env;
    if (frame && game::DecodeEnvelope(frame->Body(), env)) out.push_back(std::move(env));
  }
  return out;
}

inline int HeldCount(int id) {
  int n = 0;
  for (const auto& env : HeldSends()) n += env.id == id;
  return n;
}

// The body of the last message sent under `id`, empty when none.
inline std::string LastHeld(int id) {
  std::string body;
  for (const auto& env : HeldSends())
    if (env.id == id) body = env.msg;
  return body;
}

}  // namespace varel::testing
