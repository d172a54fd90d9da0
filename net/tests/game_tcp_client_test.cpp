#include "net/game_tcp_client.h"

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

}  // namespace
}  // namespace varel::game
