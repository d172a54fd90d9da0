#pragma once
// The game server connection's client object.
#include <mutex>

#include "core/singleton.h"

namespace varel::game {

class GameTcpClient : public SingleClass<GameTcpClient> {
 public:
  // The game's time scale, kept current by TimerManager::TimeScale; the connection itself does not read it.
  float timeScale = 1;

  bool isInitReady = false;
  bool closed = false;
  bool close_call = false;
  // The client waits for the player's choice in the reconnect dialog.
  bool reconnectWaitForSel = false;

  // Closes the current socket unless the client is already marked closed, then marks the client not ready
  // and closed. Without a socket it only sets the marks.
  void Close();

  // At app quit: the connection is closed for good. This client holds no timers or threads of its own
  // yet, so closing and the mark are all there is to stop.
  bool destroyed = false;
  void OnDestroy() {
    Close();
    destroyed = true;
  }

 private:
  std::mutex socketLock;
};

}  // namespace varel::game
