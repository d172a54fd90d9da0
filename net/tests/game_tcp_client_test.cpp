#include "net/game_tcp_client.h"

#include "core/dev_panels.h"
#include "core/main_thread_dispatcher.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/timer_manager.h"
#include "engine/loop/time.h"
#include "tests/support/game_fixture.h"

namespace varel::game {
namespace {

using GameTcpClientTest = varel::testing::GameTest;

TEST_F(GameTcpClientTest, TimeScaleReachesTheClientWithTheEngine) {
  auto manager = TimerManager::Create(true);
  GameTcpClient::Create();
  manager->TimeScale(1.3f);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  EXPECT_FLOAT_EQ(GameTcpClient::gi()->timeScale, 1.3f);
  manager->Init();
  EXPECT_FLOAT_EQ(GameTcpClient::gi()->timeScale, 1.0f);
}

TEST_F(GameTcpClientTest, TheDebugPanelCutsTheConnectionInTheFrameAfterAMessageWasWritten) {
  MainThreadDispatcher::Create(true);
  GameTcpClient::Create();
  auto client = GameTcpClient::gi();
  client->isInitReady = true;
  auto* view = engine::GameObject::Create("Debug")->AddComponent<DebugView>();
  view->testSendMsgTcpClose = true;

  // What the write thread does after each message it wrote.
  auto written = [](int id) {
    MainThreadDispatcher::Enqueue(CallBack<>([id] { Messenger::DispatchEvent<int>(Notif::TEST_SEND_MSG_TCP_CLOSE, id); }));
  };
  written(0);  // not a message id: ignored
  driver.Step();
  EXPECT_FALSE(client->closed);
  written(53900);
  EXPECT_FALSE(client->closed);
  driver.Step();
  EXPECT_TRUE(client->closed);
  EXPECT_TRUE(client->close_call);
  EXPECT_FALSE(client->isInitReady);
  EXPECT_FALSE(view->testSendMsgTcpClose);

  client->closed = false;
  written(53903);
  driver.Step();
  EXPECT_FALSE(client->closed);  // once only
}

}  // namespace
}  // namespace varel::game
