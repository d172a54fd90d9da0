#pragma once
// Asks the logic server for the current client version each time the home screen shows, and sends the
// player of an older client back to the login screen (new content) or to the app download (new package).
#include <memory>
#include <string>

#include "core/callback.h"
#include "net/frame.h"

namespace varel::game {

class VersionCheckService {
 public:
  static constexpr const char* kShowMainView = "SHOW_MAIN_VIEW";
  static constexpr int kUpdateText = 2586;
  static constexpr int kEnforceUpdateText = 2587;

  VersionCheckService();
  VersionCheckService(const VersionCheckService&) = delete;
  VersionCheckService& operator=(const VersionCheckService&) = delete;

  // Made on first use.
  static std::shared_ptr<VersionCheckService> gi();
  // Drops the instance (tests, engine reset).
  static void Clear();

  // True from creation; nothing turns it off.
  bool IsOpen() const { return isOpen_; }

  // Once per login: follows "SHOW_MAIN_VIEW", a single time however many logins there were. Not in the
  // editors.
  void InitializeData();
  // One request, shared with a check still out; the reply is compared with the local version and the player
  // told when it is older.
  void Check();
  // The reply's handling: the version before any "|", trimmed.
  void OnVersion(const std::string& version);

 private:
  void OnReply(TcpClientEventArgs args);
  bool isOpen_ = true;
  int showings_ = 0;  // the checks asked, the latest the one whose answer applies
  // The bus outlives no service safely: the listener checks this token instead of being removed, and keeps
  // one identity so that each login replaces it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  CallBack<> onShowMainView_;
};

}  // namespace varel::game
