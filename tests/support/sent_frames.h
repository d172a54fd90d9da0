#pragma once
// What the client has sent while no server is connected: every key message waits in the TCP client's
// hold list, so plain sends and requests alike can be read back in order.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// A control whose request changes something, tapped twice, sends one request; a refusal, then an answer, each
// let the next tap through (the last is refused again, leaving nothing awaited). `net` is the NetworkManager
// the test receives on; `settle` runs the frame that hands what was received to its callbacks.
template <class Net>
void ExpectOneRequestUntilAnswered(Net& net, const std::function<void()>& settle, int request, int reply,
                                   const std::function<void()>& tap) {
  const int before = HeldCount(request);
  tap();
  tap();
  EXPECT_EQ(HeldCount(request), before + 1) << "the second tap";
  net.ReceiveError(request);
  settle();
  tap();
  EXPECT_EQ(HeldCount(request), before + 2) << "after a refusal";
  net.Receive(reply, "");
  settle();
  tap();
  EXPECT_EQ(HeldCount(request), before + 3) << "after the answer";
  net.ReceiveError(request);
  settle();
}

}  // namespace varel::testing
