// Request round trips on loopback: a bare socket ping-pong as the floor, and a request answered by the
// stand-in logic server (frame, envelope, the server's dispatch and its writer thread) in the same run.
#include <benchmark/benchmark.h>

#include <thread>

#include "engine/sys/guid.h"
#include "engine/sys/socket.h"
#include "net/srp6.h"
#include "proto/logic.pb.h"
#include "tools/standin/raw_client.h"
#include "tools/standin/servers.h"

namespace {

using namespace std::chrono_literals;
using engine::sys::TcpListener;
using engine::sys::TcpSocket;
using varel::game::SRP6;

// Echoes fixed-size messages back until the peer leaves.
void Echo(TcpSocket socket, size_t size) {
  std::string buffer(size, '\0');
  try {
    for (;;) {
      socket.ReadExact(buffer.data(), size);
      socket.WriteAll(buffer.data(), size);
    }
  } catch (const engine::sys::SocketError&) {
  }
}

void BM_LoopbackPingPong(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  TcpListener listener = TcpListener::Loopback();
  TcpSocket client = TcpSocket::Connect("127.0.0.1", listener.Port(), 2s);
  client.SetNoDelay(true);
  TcpSocket served = listener.Accept(2s);
  served.SetNoDelay(true);
  std::thread echo(Echo, std::move(served), size);
  std::string message(size, 'x');
  for (auto _ : state) {
    client.WriteAll(message.data(), size);
    client.ReadExact(message.data(), size);
  }
  client.Close();
  echo.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoopbackPingPong)->Arg(64)->UseRealTime();

// A logged-on frame client of the stand-in. The auth logon is not measured: the session goes into the
// store directly.
void BM_StandInRequestRoundTrip(benchmark::State& state) {
  // Any valid group serves: no SRP-6 exchange runs here.
  varel::standin::StandIn standIn("", SRP6::MakeGroup(std::string(64, 'f'), 2));
  standIn.Start();
  const varel::game::Bytes key(40, 7);
  standIn.sessions.Put(10001, {"BENCH", key});
  varel::standin::RawClient client(standIn.logic.Port());
  const auto ask = client.ExpectMessage<l2c_logon_ask>(LOGIC_MSG_L2C_LOGON_ASK);
  c2l_logon_proof proof;
  proof.set_account_id(10001);
  proof.set_username("BENCH");
  proof.set_proof(SRP6::LogicProof("BENCH", 0, ask.key_seed(), key));
  client.SendMessage(LOGIC_MSG_C2L_LOGON_PROOF, proof);
  client.Expect(LOGIC_MSG_L2C_LOGON_REP);
  client.Expect(LOGIC_MSG_L2C_READY);

  const std::string opId = engine::sys::NewGuid();
  const std::string request(static_cast<size_t>(state.range(0)), 'r');
  for (auto _ : state) {
    client.Send(LOGIC_MSG_C2L_EXPLORATION_START, request, opId);
    benchmark::DoNotOptimize(client.Expect(LOGIC_MSG_L2C_EXPLORATION_START));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandInRequestRoundTrip)->Arg(16)->Arg(1024)->UseRealTime();

}  // namespace
