#include "ui/popup/popup_joins.h"

#include "core/core_joins.h"
#include "engine/base/join.h"
#include "net/net_joins.h"
#include "resources/resource_manager.h"
#include "resources/resources_joins.h"
#include "ui/popup/popup_message_manager.h"

namespace varel::game {

PopupJoins& PopupJoins::Get() {
  static PopupJoins joins;
  return joins;
}

void WirePopupJoins() {
  const engine::joins::WiringStep step("WirePopupJoins");
  // The utilities' loads behind the loading overlay show this queue's overlay.
  CoreJoins& core = CoreJoins::Get();
  core.waitingOverlayWait = [](float waitTime, int priority) {
    PopupMessageManager::Wait(waitTime, priority);
  };
  core.waitingOverlayStopWait = [](int priority) { PopupMessageManager::StopWait(priority); };
  // A tip by text or by text id, asked by every layer below (the frame and the account read these too).
  NetJoins::Get().showTip = [](const std::string& text) { PopupMessageManager::ShowInfo(text); };
  ResourcesJoins::Get().tip = [](int textId) { PopupMessageManager::ShowInfo(textId); };
  // The one two-button confirmation and the one-button notice of every layer below (the resource code's and
  // the login screen's), at the head of the queue; a headless run takes them as given and reports them.
  ResourcesJoins::Get().confirm = [](const std::string& tips, CallBack<> ok, CallBack<> cancel) {
    if (const auto& unattended = ResourceManager::unattended) {
      unattended("confirm: " + tips);
      if (ok) ok();
      return;
    }
    PopupMessageManager::ShowInfoDelayAtFirst(PanelType::SmallTip, true, {tips, std::move(cancel), std::move(ok)});
  };
  ResourcesJoins::Get().notice = [](const std::string& tips, CallBack<> ok) {
    if (const auto& unattended = ResourceManager::unattended) {
      unattended("notice: " + tips);
      if (ok) ok();
      return;
    }
    PopupMessageManager::ShowInfoDelayAtFirst(PanelType::SmallTip, true,
                                              {tips, CallBack<>(), CallBack<>(), std::move(ok)});
  };
}

}  // namespace varel::game
