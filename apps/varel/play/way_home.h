#pragma once
// The way home a finger takes from whatever stands over the home screen: a tap a frame at most on the topmost
// screen's way out (a battle's result left, a close, back, cancel or skip button, the battle's pause and its
// quit), or the gacha dial's turn where the draw waits for it.
// A question the way out raises (leave the game under way?) is confirmed; one that stood before is cancelled.
// Where none of these is in reach, the controls that are (a full-screen picture whose tap brings its buttons
// back) are tried one by one before the screen counts as a trap; never one that buys or spends.
// The play-through takes it after a failed walk, the explorer to learn whether a screen lets the player go.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "apps/varel/play/hands.h"

namespace varel::client::play {

// What no player's tap of the play touches: the settings' log-out ends the game's session, and the login
// screen's repair wipes the downloaded content and ends the app.
bool LeftAlone(const std::string& name);
// A selected tab: tapping it again is meant to change nothing. A tab, a card or an option drawn as a button
// shows it is the chosen one by a mark of its own: "Select", "Mark" or "Tick".
bool SelectedTab(engine::GameObject* go);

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
  // again without leaving is said once through `print` and left alone until Reset. With none in reach for
  // kLookSeconds, a control that is (kTriesOfAWayHome at most, each once, said through `print`) is tapped, and
  // the player looks as long again before the next; false once none is left to try, or when the story or the
  // home screen's own leftovers show (the callers' ways on: StoryWayOn, ClearTheHomeScreen).
  bool Take(Hand& hand, const std::function<void(const std::string&)>& print);
  // A new way home begins: every way out counts again.
  void Reset();

 private:
  // Ways out that did not lead anywhere after kTapsOfADeadWayOut taps in a row, or home after
  // kTapsOfAWayOutInAll taps on this way, by their objects' ids.
  static constexpr int kTapsOfADeadWayOut = 4;
  static constexpr int kTapsOfAWayOutInAll = 12;
  // Controls tried where no way out is in reach, and the game seconds the player looks for one before each.
  static constexpr int kTriesOfAWayHome = 16;
  static constexpr float kLookSeconds = 1;
  // The next untried control in reach that is safe to tap, or null.
  engine::GameObject* NextToTry() const;
  bool masks_;
  DialTurn dial_;
  bool dialFailed_ = false;
  bool askedOnTheWay_ = false;  // the last tap was on a way out: a question now is its own
  std::vector<int32_t> spent_;
  std::map<int32_t, int> taps_;  // of each way out on this way home
  int32_t last_ = 0;
  int same_ = 0;
  std::vector<int32_t> tried_;  // controls tapped for want of a way out, by their objects' ids
  bool looking_ = false;        // for a way out since the last tap, until lookUntil_ (unscaled game time)
  float lookUntil_ = -1;
};

// What the login leaves over the home screen goes away as a player sends it, a tap a frame at most: the
// ringing call declined, a reward popup a bulletin page raised (or a single reward's tip) closed before the
// bulletin under it, the bulletin closed by a tap beside its pages.
void ClearTheHomeScreen(Hand& hand);

// Every screen closed and the home screen shown (not over the login screen): where no finger reaches a way home.
void CloseEveryScreen();

}  // namespace varel::client::play
