#pragma once
// The wall clock, for waits on a peer: the game clock may run many times as fast as the wall (a headless
// run's --speed), and a server does not answer any sooner for it.
#include <chrono>
#include <functional>

#include "engine/loop/routine.h"

namespace engine {

// Where WallSeconds reads its time; empty, the system's steady clock. Tests set it to drive waits by hand.
inline std::function<double()>& WallClockSource() {
  static std::function<double()> source;
  return source;
}

// Seconds on a steady clock that the game clock's speed does not touch.
inline double WallSeconds() {
  if (const auto& source = WallClockSource()) return source();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resumes in the first frame at least `seconds` of wall time after the call.
inline auto WaitWallSeconds(double seconds) {
  const double until = WallSeconds() + seconds;
  return WaitUntil([until] { return WallSeconds() >= until; });
}

}  // namespace engine
