#pragma once
// The play-through (--play-through): once the login has reached the home screen, plays each registered walk
// in turn through the real screens and prints one line per walk ("play: <name> ok" or "play: <name> failed:
// <why>") and a last one with the count. A walk that hangs fails at its step's or its own time limit; the
// player is then taken home and the next one begins from the home screen.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/varel/play/walk.h"
#include "apps/varel/play/way_home.h"

namespace varel::client {

class PlayThrough {
 public:
  // `on` off: Step is done at once and Finish returns 0. `only` names the walks to play, in the order to
  // play them (all, in the registry's order, when empty).
  PlayThrough(bool on, const std::vector<std::string>& only, std::function<void(const std::string&)> print);
  ~PlayThrough();
  PlayThrough(const PlayThrough&) = delete;
  PlayThrough& operator=(const PlayThrough&) = delete;

  // A name of `only` that no walk has, or empty; the run should not start with one.
  const std::string& UnknownWalk() const { return unknown_; }

  // Once a frame after the login has reached the home screen; true once every walk has ended.
  bool Step();
  // At the end of the run: the walk under way and those not begun fail (a run cut short), the count is
  // printed. The exit status: 0 when every walk was ok, else 1.
  int Finish();

  // The longest a walk may take, start to home screen, in seconds of wall-clock time.
  static constexpr double kWalkSeconds = 240;
  // A frame of the walks that runs longer than this, in seconds of wall-clock time, is named as it returns
  // ("play: a frame ran ..."): a client held up by what a server sent. One that never returns ends the run at
  // its limit.
  static constexpr double kFrameSeconds = 3;

 private:
  using Clock = std::chrono::steady_clock;
  void Begin();
  void End(const std::string& failure);
  double Since(Clock::time_point t) const;
  // After a failed walk: a tap on the topmost screen's way out; false when none is in reach.
  bool TakeTheWayHome();
  void ForceHome();
  // Called as each frame ends (the frame loop's last phase).
  void FrameEnded();

  bool on_;
  std::function<void(const std::string&)> print_;
  std::vector<play::Walk> walks_;
  std::string unknown_;
  size_t walk_ = 0, step_ = 0;
  bool began_ = false;  // the current walk's steps are under way (after the home screen was seen)
  bool goHome_ = false;  // the last walk failed where it stood: the next one first takes the player home
  play::WayHome wayHome_;
  int ok_ = 0;
  bool finished_ = false;
  Clock::time_point walkSince_{}, stepSince_{};
  // The frame loop's handlers that time each frame, from its first phase to its last.
  int frameBegins_ = -1, frameEnds_ = -1;
  Clock::time_point frameSince_{};
  double longestFrame_ = 0;
  // The player's hand between walks.
  std::shared_ptr<play::Hand> hand_ = std::make_shared<play::Hand>();
};

}  // namespace varel::client
