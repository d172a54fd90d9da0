#pragma once
// The client's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/app.h"

namespace varel::client {

extern const char* const kUsage;

// The longest run --seconds may ask for (about 11.5 days): far beyond any use, and well inside what the
// loop's clock can count.
inline constexpr double kMaxSeconds = 1e6;
inline constexpr double kMaxSpeed = 1000;

struct Options {
  engine::AppSettings settings;
  // Below 0: no limit.
  int64_t frames = -1;
  double seconds = -1;
  double speed = 4;
  engine::LogLevel level = engine::LogLevel::Info;
  bool help = false;
  // Prints the play-through's walk names and quits.
  bool listWalks = false;
  // When set: the content host in place of the built-in one, and the game settings step and the hot update
  // are run against it once the start-up has run.
  std::string contentHost;
  // When set: the auth server in place of the game settings' (the auth server names the logic server).
  std::string authHost;
  uint32_t authPort = 0;
  // The preset development account's settings file (development builds only).
  std::string devAccount;
  // Drives the login screens headless with the preset account: the agreement, the start control, the test
  // panel, the name panel (with `newName`), then prints the home screen's player and quits.
  bool autoLogin = false;
  std::string newName = "Varel";
  // With autoLogin: plays the features through their screens from the home screen (apps/varel/play).
  bool playThrough = false;
  // With playThrough: only the walks of these names, each once, in this order (all when empty).
  std::vector<std::string> walks;
  // With autoLogin: roams the screens from the home screen with random touches picked by this seed
  // (apps/varel/play/explore.h).
  std::optional<uint64_t> explore;
  // With explore: the run ends after this many steps (0: at its limit only), so that a seed plays the same
  // touches on a fast machine and a slow one.
  int64_t exploreSteps = 0;
};

// Fills `out` from the command line (`--flag value` or `--flag=value`). A value must be the whole argument:
// --frames a whole number above 0, --seconds and --speed finite numbers above 0 and at most kMaxSeconds /
// kMaxSpeed. Returns the error text for an unknown flag, a missing value or a bad one.
std::optional<std::string> ParseFlags(int argc, const char* const* argv, Options& out);

// How the game clock follows the wall clock at --speed: a stretch of wall time owes `speed` times its length
// of game time, paid in frames of at most kMaxFrameSeconds each, run back to back while a whole frame is
// owed. A frame stays as short in game time as a slow phone's whatever the speed, so a moment the game gives
// a player (a catch, a timed tap) lasts as many frames. Game time the frames cannot keep up with, more than
// kMaxOwedSeconds behind, is dropped: the game then runs slower than asked, never in longer frames.
class FrameClock {
 public:
  static constexpr double kMaxFrameSeconds = 0.1;
  static constexpr double kMaxOwedSeconds = 1.0;

  explicit FrameClock(double speed) : speed_(speed) {}
  // Wall-clock seconds gone by since the last call.
  void Pass(double wallSeconds);
  // The next frame's game seconds, taken from what is owed.
  float NextFrame();
  // A whole frame is still owed: the next one runs at once, without waiting for the wall clock.
  bool Behind() const { return owed_ + 1e-9 >= kMaxFrameSeconds; }
  double Owed() const { return owed_; }

 private:
  double speed_;
  double owed_ = 0;
};

}  // namespace varel::client
