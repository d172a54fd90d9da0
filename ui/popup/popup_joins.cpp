#include "ui/popup/popup_joins.h"

#include "core/utils/helpers.h"
#include "engine/base/join.h"
#include "net/net_hooks.h"
#include "resources/resource_manager.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void WirePopupJoins() {
  const engine::joins::WiringStep step("WirePopupJoins");
  // The utilities' loads behind the loading overlay show this queue's overlay.
  Utils::SetWaitingOverlay(
      {[](float waitTime, int priority) { PopupMessageManager::Wait(waitTime, priority); },
       [](int priority) { PopupMessageManager::StopWait(priority); }});
  // A tip by text or by text id, asked by every layer below (the frame and the account read these too).
  NetHooks::Get().showTip = [](const std::string& text) { PopupMessageManager::ShowInfo(text); };
  ResourceManager::Hooks().tip = [](int textId) { PopupMessageManager::ShowInfo(textId); };
}

}  // namespace varel::game
