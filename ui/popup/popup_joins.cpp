#include "ui/popup/popup_joins.h"

#include "core/utils/helpers.h"
#include "engine/base/join.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

void WirePopupJoins() {
  const engine::joins::WiringStep step("WirePopupJoins");
  // The utilities' loads behind the loading overlay show this queue's overlay.
  Utils::SetWaitingOverlay(
      {[](float waitTime, int priority) { PopupMessageManager::Wait(waitTime, priority); },
       [](int priority) { PopupMessageManager::StopWait(priority); }});
}

}  // namespace varel::game
