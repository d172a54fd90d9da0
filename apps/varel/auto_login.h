#pragma once
// The headless player of the login screens: nobody taps in a headless run, so this plays the part through
// the real controls — the agreement toggle, the start control, the test panel with the preset account,
// the voice-pack offer (the Japanese pack), the name panel for a new character — and reads the home screen's player box once it is shown, then waits there for a new
// call to ring (a new player's first story's first line instead). It also prints the loading chain's stages and its progress
// line as they change.
#include <functional>
#include <string>

namespace varel::client {

class AutoLogin {
 public:
  // `print` takes one line; `autoLogin` off only prints the chain's progress.
  AutoLogin(bool autoLogin, std::string newName, std::function<void(const std::string&)> print);
  ~AutoLogin();
  AutoLogin(const AutoLogin&) = delete;
  AutoLogin& operator=(const AutoLogin&) = delete;

  // Once a frame, after the frame has run. True once the first story's first typed line was printed, or
  // the home screen's player box and then the ringing of a new call (or that none rang).
  bool Step();

 private:
  void FlushStages();
  void WaitForTheCall();

  static constexpr float kSecondsForTheCall = 60;

  bool autoLogin_;
  std::string newName_;
  std::function<void(const std::string&)> print_;
  size_t stagesShown_ = 0;
  int lastStep_ = -1;
  int lastTenth_ = -1;
  bool started_ = false;
  bool submitted_ = false;
  int attempts_ = 0;
  int namesTried_ = 0;
  bool done_ = false;
  std::string voiceHeard_;
  bool voiceAnswered_ = false;
  int homeFrames_ = 0;
  bool homeShown_ = false;
  float homeSince_ = -1, lastTap_ = 0;
};

}  // namespace varel::client
