#include "net/game_tcp_client.h"

#include "core/timer_manager.h"

namespace varel::game {

namespace {
// TimerManager::TimeScale writes the client's copy whenever the client exists.
const bool g_sinkInstalled = [] {
  TimerManager::SetNetworkTimeScaleSink([](float value) {
    if (auto client = GameTcpClient::gi()) client->timeScale = value;
  });
  return true;
}();
}  // namespace

void GameTcpClient::Close() {
  std::lock_guard<std::mutex> hold(socketLock);
  // No socket is held yet: only the marks change.
  isInitReady = false;
  closed = true;
  close_call = true;
}

}  // namespace varel::game
