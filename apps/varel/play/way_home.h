#pragma once
// The way home a finger takes from whatever stands over the home screen: a tap a frame at most on the topmost
// screen's way out (a battle's result left, a close, back, cancel or skip button, the battle's pause and its
// quit), or the gacha dial's turn where the draw waits for it.
// A question the way out raises (leave the game under way?) is confirmed; one that stood before is cancelled.
// The play-through takes it after a failed walk, the explorer to learn whether a screen lets the player go.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/varel/play/hands.h"

namespace varel::client::play {

// The gacha's draw intro waits for its dial's needle to be dragged round with a finger from its rest, past a
// full turn (a circular drag, not a control): a frame of that drag. Done once no dial waits, failed when the
// needle did not follow the finger.
class DialTurn {
 public:
  static bool Shown();
  static bool Waiting();
  Outcome Frame();
  bool FingerIsDown() const { return angle_ >= 0; }
  void Lift();

 private:
  float angle_ = -1;  // of the finger round the dial, in degrees; below 0 before it is down
  int finger_ = 0;
};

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
  // Ways out that did not lead anywhere after kTapsOfADeadWayOut taps in a row, or home after
  // kTapsOfAWayOutInAll taps on this way, by their objects' ids.
  static constexpr int kTapsOfADeadWayOut = 4;
  static constexpr int kTapsOfAWayOutInAll = 12;
  bool masks_;
  DialTurn dial_;
  bool dialFailed_ = false;
  bool askedOnTheWay_ = false;  // the last tap was on a way out: a question now is its own
  std::vector<int32_t> spent_;
  std::map<int32_t, int> taps_;  // of each way out on this way home
  int32_t last_ = 0;
  int same_ = 0;
};

// What the login leaves over the home screen goes away as a player sends it, a tap a frame at most: the
// ringing call declined, a reward popup a bulletin page raised (or a single reward's tip) closed before the
// bulletin under it, the bulletin closed by a tap beside its pages.
void ClearTheHomeScreen(Hand& hand);

// Every screen closed and the home screen shown (not over the login screen): where no finger reaches a way home.
void CloseEveryScreen();

}  // namespace varel::client::play
