#pragma once
// The headless player of the login screens: nobody taps in a headless run, so this plays the part through
// the real controls — the agreement toggle, the start control, the test panel with the preset account,
// the voice-pack offer (the Japanese pack), the name panel for a new character — and reads the home screen's
// player box once it is shown, then waits there for a new call to ring (a new player reads the first story
// to its end instead, its first line told). A login that ends short of the game ends the run: the preset account refused three times,
// or the return-to-login dialog (a lost connection, a refused logon, the name panel's third refused name),
// whose way back it takes first. It also prints the loading chain's stages, its progress line as it changes,
// and each tip the game shows.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varel::game {
class LoginView;
class PanelTipInfo;
}  // namespace varel::game

namespace varel::client {

namespace play {
struct Step;
}  // namespace play

class AutoLogin {
 public:
  // `print` takes one line; `autoLogin` off only prints the chain's progress.
  AutoLogin(bool autoLogin, std::string newName, std::function<void(const std::string&)> print);
  ~AutoLogin();
  AutoLogin(const AutoLogin&) = delete;
  AutoLogin& operator=(const AutoLogin&) = delete;

  // Once a frame, after the frame has run. True once the run is over: the first story was read to its end,
  // or the home screen's player box and then the ringing of a new call (or that none rang);
  // or the login ended short of the game (see Failure).
  bool Step();
  // The run reached the game: the first story or the home screen (also while it still waits there for the
  // call).
  bool ReachedTheGame() const { return (done_ || homeShown_) && failure_.empty(); }
  // The run ended by its limit or a quit request before Step was through: says what it still waited for.
  void RunEnded();
  // Why the run ended short of the game; empty otherwise.
  const std::string& Failure() const { return failure_; }

 private:
  void FlushStages();
  void NoteTips();
  bool TakeTheWayBack(game::LoginView* view);
  void TryAName(game::LoginView* view);
  void NoteRefusal();
  void End(std::string failure);
  void WaitForTheCall();
  bool ReadTheFirstStory();

  // The call waits for the content host's files and the server's state: wall-clock seconds.
  static constexpr std::chrono::seconds kSecondsForTheCall{60};

  bool autoLogin_;
  std::string newName_;
  std::function<void(const std::string&)> print_;
  size_t stagesShown_ = 0;
  int lastStep_ = -1;
  int lastTenth_ = -1;
  bool started_ = false;
  bool submitted_ = false;
  int attempts_ = 0;
  std::vector<std::string> namesTried_;
  bool nameSent_ = false;
  size_t namesRefused_ = 0;
  bool done_ = false;
  std::string failure_;
  // The tips of the popup queue seen last frame, and the newest tip's text.
  std::vector<std::shared_ptr<game::PanelTipInfo>> tipsSeen_;
  std::string lastTip_;
  // The return-to-login dialog's text once its button was pressed.
  std::optional<std::string> wayBack_;
  std::string voiceHeard_;
  bool voiceAnswered_ = false;
  // The first story's reading once its first line was told: the story's id, the reading's step and what it
  // waited for last.
  int storyRead_ = 0;
  std::unique_ptr<play::Step> reading_;
  std::string readingWhy_;
  int homeFrames_ = 0;
  bool homeShown_ = false;
  std::optional<std::chrono::steady_clock::time_point> homeSince_;
  float lastTap_ = 0;
  // The login chain's progress, watched while this lives; last, so it stops before the state it prints goes.
  struct ProgressWatch;
  std::unique_ptr<ProgressWatch> progress_;
};

}  // namespace varel::client
