#pragma once
// Waits for a peer count on the wall clock (engine/loop/wall_clock.h): the game clock may run many times as
// fast as the wall (a headless run's --speed), and a server does not answer any sooner for it.
#include <atomic>

#include "engine/loop/wall_clock.h"

namespace varel::game {

// Game-clock seconds per wall second: 1, or more in a headless run whose game clock runs faster (--speed).
// A wait that the protocol counts on the game clock to stand for a server's answer time is stretched by it,
// so that it still lasts its wall-clock length.
inline std::atomic<double> gameClockSpeed{1.0};

// The game-clock seconds that last `wallSeconds` on the wall clock.
inline float GameSecondsFor(float wallSeconds) { return wallSeconds * static_cast<float>(gameClockSpeed.load()); }

using engine::WaitWallSeconds;

}  // namespace varel::game
