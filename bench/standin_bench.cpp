// Request round trips on loopback in one run: a bare socket ping-pong as the floor, a request answered by the
// stand-in logic server through a bare frame client (frame, envelope, the server's dispatch and writer), and
// the same request through the client itself (its send queue and writer, reader, receive pass and the
// main-thread dispatch to the request's callback).
#include <benchmark/benchmark.h>

#include <thread>

#include "core/main_thread_dispatcher.h"
#include "core/singleton.h"
#include "engine/loop/loop.h"
#include "engine/runtime/runtime.h"
#include "engine/sys/guid.h"
#include "net/game_tcp_client.h"
#include "net/net_joins.h"
#include "net/network_manager.h"
#include "engine/sys/socket.h"
#include "net/srp6.h"
#include "proto/logic.pb.h"
#include "tools/replace_join.h"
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

// The client logged on to the stand-in by hand (the proof from a session put into the store), then one
// request with a callback at a time, frames stepped until its reply has been handled.
void BM_ClientRequestRoundTrip(benchmark::State& state) {
  using namespace varel::game;
  engine::ResetEngine();
  ResetSingletons();
  engine::InstallEngineHooks();
  varel::testing::ReplaceJoin scene(NetJoins::Get().sceneName, [] { return std::string("Main"); });
  engine::ManualDriver driver{0.001f};
  MainThreadDispatcher::Create(true);
  auto net = NetworkManager::Create(true);
  auto client = GameTcpClient::gi();

  varel::standin::StandIn standIn("", SRP6::MakeGroup(std::string(64, 'f'), 2));
  standIn.Start();
  const Bytes key(40, 7);
  standIn.sessions.Put(10001, {"BENCH", key});
  net->RegisterMsgHandler(LOGIC_MSG_L2C_LOGON_ASK, NetworkManager::Handler([&](TcpClientEventArgs a) {
    l2c_logon_ask ask;
    ask.ParseFromString(a.msg);
    c2l_logon_proof proof;
    proof.set_account_id(10001);
    proof.set_username("BENCH");
    proof.set_proof(SRP6::LogicProof("BENCH", 0, ask.key_seed(), key));
    net->SendPkt(LOGIC_MSG_C2L_LOGON_PROOF, proof);
  }));
  net->RegisterMsgHandler(LOGIC_MSG_L2C_READY, NetworkManager::Handler([&](TcpClientEventArgs) {
    client->isInitReady = true;
    client->SendWaitingMsg();
  }));
  auto pump = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
      driver.StepDelta(0.001f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  };
  client->Connect("127.0.0.1", standIn.logic.Port());
  if (!pump([&] { return client->isInitReady.load(); })) {
    state.SkipWithError("the client did not log on to the stand-in");
    return;
  }
  c2l_func_lock_init request;
  for (auto _ : state) {
    bool answered = false;
    net->SendPktWithCallback(LOGIC_MSG_C2L_FUNC_LOCK_INIT, request, LOGIC_MSG_L2C_FUNC_LOCK_INIT,
                             NetworkManager::Handler([&](TcpClientEventArgs) { answered = true; }));
    if (!pump([&] { return answered; })) {
      state.SkipWithError("no answer");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  client->OnDestroy();
  client.reset();
  standIn.Stop();
  engine::ResetEngine();
  ResetSingletons();
}
BENCHMARK(BM_ClientRequestRoundTrip)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
