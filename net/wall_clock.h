#pragma once
// Waits for a peer count on the wall clock: the game clock may run many times as fast as the wall (a
// headless run's --speed), and a server does not answer any sooner for it.
#include <atomic>
#include <chrono>

#include "engine/loop/routine.h"

namespace varel::game {

// Game-clock seconds per wall second: 1, or more in a headless run whose game clock runs faster (--speed).
// A wait that the protocol counts on the game clock to stand for a server's answer time is stretched by it,
// so that it still lasts its wall-clock length.
inline std::atomic<double> gameClockSpeed{1.0};

// Resumes in the first frame at least `seconds` of wall time after the call.
inline auto WaitWallSeconds(double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  return engine::WaitUntil([until] { return Clock::now() >= until; });
}

}  // namespace varel::game
