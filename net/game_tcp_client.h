#pragma once
// The game server connection's client object.
#include "core/singleton.h"

namespace varel::game {

class GameTcpClient : public SingleClass<GameTcpClient> {
 public:
  // The game's time scale, kept current by TimerManager::TimeScale; the connection itself does not read it.
  float timeScale = 1;
};

}  // namespace varel::game
