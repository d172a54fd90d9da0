#pragma once
// The way home a finger takes from whatever stands over the home screen: a tap a frame at most on the topmost
// screen's way out (a battle's result left, a close, back or cancel button, the battle's pause and its quit).
// A question the way out raises (leave the game under way?) is confirmed; one that stood before is cancelled.
// The play-through takes it after a failed walk, the explorer to learn whether a screen lets the player go.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/varel/play/hands.h"

namespace varel::client::play {

class WayHome {
 public:
  // `masks`: a mask a finger reaches, or a backdrop of half the screen or more that listens to a tap (a popup
  // that closes when tapped beside its window or anywhere on it), counts as a way out too, after the buttons.
  explicit WayHome(bool masks = false) : masks_(masks) {}

  // A frame's tap toward home with `hand`; false when no way out is in reach. A way out tapped again and
  // again without leaving is said once through `print` and left alone until Reset.
  bool Take(Hand& hand, const std::function<void(const std::string&)>& print);
  // A new way home begins: every way out counts again.
  void Reset();

 private:
  // Ways out that did not lead anywhere after kTapsOfADeadWayOut taps in a row, by their objects' ids.
  static constexpr int kTapsOfADeadWayOut = 4;
  bool masks_;
  bool askedOnTheWay_ = false;  // the last tap was on a way out: a question now is its own
  std::vector<int32_t> spent_;
  int32_t last_ = 0;
  int same_ = 0;
};

// What the login leaves over the home screen goes away as a player sends it, a tap a frame at most: the
// ringing call declined, a reward popup a bulletin page raised (or a single reward's tip) closed before the
// bulletin under it, the bulletin closed by a tap beside its pages.
void ClearTheHomeScreen(Hand& hand);

// Every screen closed and the home screen shown: where no finger reaches a way home.
void CloseEveryScreen();

}  // namespace varel::client::play
