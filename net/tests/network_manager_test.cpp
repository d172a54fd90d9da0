#include "net/network_manager.h"

#include "core/main_thread_dispatcher.h"
#include "proto/logic.pb.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using NetworkManagerTest = varel::testing::GameTest;

TEST_F(NetworkManagerTest, RepliesReachTheirRequestOnTheMainThreadAndPushesTheirHandlers) {
  MainThreadDispatcher::Create(true);
  auto net = NetworkManager::Create(true);
  std::vector<std::string> seen;
  auto note = [&seen](const std::string& who) {
    return NetworkManager::Handler([&seen, who](TcpClientEventArgs a) {
      seen.push_back(who + ":" + std::to_string(a.msgId) + (a.hasErrors ? "!" : ""));
    });
  };
  l2c_func_lock_init_guonei body;
  body.set_func_status_command("1_1");
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, note("first"));
  net->SendPktWithCallback(53903, c2l_func_lock_init_guonei(), 53904, note("second"));
  ASSERT_EQ(net->sentPackets.size(), 2u);
  EXPECT_EQ(net->sentPackets[1].callbackProto, 53904);

  net->RegisterMsgHandler(53905, note("old"), false);
  net->RegisterMsgHandler(53905, note("a"), true);  // replaces "old"
  net->RegisterMsgHandler(53905, note("b"), false);

  net->Receive(53904, body.SerializeAsString());
  net->Receive(53905, "");
  EXPECT_TRUE(seen.empty());  // nothing runs before the main thread's next frame
  driver.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"first:53904", "a:53905", "b:53905"}));

  net->ReceiveError(53903, 7);
  net->Receive(53904, "");  // no request left: a push without handlers, logged
  driver.Step();
  EXPECT_EQ(seen.back(), "second:53904!");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no handler for message 53904"));
}

}  // namespace
}  // namespace varel::game
