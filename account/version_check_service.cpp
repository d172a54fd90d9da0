/*
 * Compares the client's version with the one the logic server names and offers an outdated player
 * a way to update. InitializeData subscribes to the home screen's event, each event runs Check,
 * and the reply passes through OnReply to OnVersion, which picks the tip. One shared instance
 * lives until Clear or an engine reset drops it; callbacks still held elsewhere then find the
 * alive_ token gone and do nothing. InitializeData has to run again on the next instance, because
 * the constructor builds the listener without subscribing it.
 */
#include "account/version_check_service.h"

#include <cctype>

#include "account/account_joins.h"
#include "account/account_resets.h"
#include "account/open_link.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/utils/helpers.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/loop/loop.h"
#include "engine/platform/app.h"
#include "net/game_tcp_client.h"
#include "net/network_manager.h"
#include "proto/logic.pb.h"
#include "resources/resource_manager.h"

namespace varel::game {
namespace {

using CheckResult = ResourceManager::VersionCheckResult;

std::shared_ptr<VersionCheckService>& VersionCheckInstance() {
  static std::shared_ptr<VersionCheckService> instance;
  return instance;
}

bool VersionCheckInEditor() {
  const std::string platform = engine::app::Platform();
  return platform == "WindowsEditor" || platform == "OSXEditor";
}

// Three whole numbers joined by ".": anything else the comparison would misread.
bool WholeVersionParts(const std::string& version) {
  for (const std::string& part : engine::Split(version, '.')) {
    if (part.empty()) return false;
    for (char c : part)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Nine digits reach at most 999999999, which fits a 32-bit int; a ten-digit part such as
    // 4294967296 would not.
    if (part.size() > 9) return false;
  }
  return true;
}

// With no table or no such row the player still gets a text carrying the id, for example "One
// Tip:2586".
std::string VersionTextOf(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : "One Tip:" + std::to_string(id);
}

// The tip is a hook filled in elsewhere. While it is unset nothing shows and confirm is dropped,
// so its action does not happen.
void VersionSmallTip(const std::string& text, CallBack<> confirm, bool exclusive) {
  if (auto& tip = AccountJoins::Get().smallTip) tip(text, std::move(confirm), exclusive);
}

}  // namespace

std::shared_ptr<VersionCheckService> VersionCheckService::gi() {
  if (!VersionCheckInstance()) VersionCheckInstance() = std::make_shared<VersionCheckService>();
  return VersionCheckInstance();
}

void VersionCheckService::Clear() { VersionCheckInstance().reset(); }

VersionCheckService::VersionCheckService() {
  // The callback holds the token weakly: a strong copy would keep it alive after the service is
  // gone, and the raw this would then be used.
  std::weak_ptr<bool> token = alive_;
  onShowMainView_ = CallBack<>([token, this] {
    if (token.lock()) Check();
  });
}

void VersionCheckService::InitializeData() {
  if (VersionCheckInEditor() || !isOpen_) return;
  Messenger::RemoveEventListener(kShowMainView, onShowMainView_);
  Messenger::AddEventListener(kShowMainView, onShowMainView_);
}

void VersionCheckService::Check() {
  if (!isOpen_) return;
  auto network = NetworkManager::gi();
  if (!network) return;
  // Home shown again while the check is out shares its answer: only the latest showing's callback tells it.
  const int showing = ++showings_;
  // A second Check raises showings_ to 2, so the callback that captured 1 is ignored even if it is
  // run as well. The token is tested first, since reading showings_ needs a live service.
  std::weak_ptr<bool> token = alive_;
  network->AskWithCallback(LOGIC_MSG_C2L_VERSION_INIT, c2l_version_init(), LOGIC_MSG_L2C_VERSION_INIT,
                           NetworkManager::Handler([token, this, showing](TcpClientEventArgs args) {
                             if (token.lock() && showing == showings_) OnReply(std::move(args));
                           }));
}

void VersionCheckService::OnReply(TcpClientEventArgs args) {
  // Errors and time-outs are the request's own business.
  if (args.hasErrors) return;
  l2c_version_init reply;
  if (!reply.ParseFromString(args.msg)) {
    engine::console::Error("VersionCheckService: unreadable l2c_version_init");
    return;
  }
  OnVersion(reply.version());
}

void VersionCheckService::OnVersion(const std::string& version) {
  // Without a "|" find gives npos and substr keeps the whole text; "1.2.3 |x" becomes "1.2.3".
  const std::string server = engine::Trim(version.substr(0, version.find('|')));
  auto resources = ResourceManager::gi();
  if (!resources) return;
  const CheckResult result = resources->UpdateVerionCheck(server);
  // Not_Match passes without the digit check because it shows no tip below. Any other result is
  // used only if the text was numeric.
  if (result != CheckResult::Not_Match && !WholeVersionParts(server)) {
    engine::console::Error("VersionCheckService: not a version: " + server);
    return;
  }
  switch (result) {
    case CheckResult::Need_Update:
    case CheckResult::Selectivity_Update:
      // Neither confirm action captures the service, so it still works when the player answers
      // after a reset; the singletons are looked up at that moment.
      VersionSmallTip(VersionTextOf(kUpdateText), CallBack<>([] {
                 if (auto client = GameTcpClient::gi()) client->DoReturnLogin();
               }),
               false);
      break;
    case CheckResult::Enforce_Update: {
      VersionSmallTip(VersionTextOf(kEnforceUpdateText), CallBack<>([] {
                 auto resources = ResourceManager::gi();
                 const std::string url = resources ? resources->downLoadUrl : "";
                 // The link has to be opened before the quit request. With no address known the
                 // app just quits.
                 if (!url.empty()) OpenLink(url);
                 Utils::QuitApp();
               }),
               true);
      break;
    }
    default:
      break;
  }
}

}  // namespace varel::game

namespace varel::game::resets {
// The check starts again with the engine.
void VersionCheck() { engine::loop::AddResetHandler([] { VersionCheckInstance().reset(); }); }
}  // namespace varel::game::resets
