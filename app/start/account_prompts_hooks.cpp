// The account's prompts and panels reach the popup queue, the popup frame and the tutorial through these.
#include "account/account_prompts.h"
#include "engine/anim/timeline.h"
#include "game/guide/player_guide_manager.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/ui_popup_panel.h"

namespace varel::game {
namespace {

const bool g_installed = [] {
  AccountPrompts& prompts = AccountPrompts::Get();
  prompts.smallTip = [](const std::string& text, CallBack<> confirm, bool exclusive) {
    // Four parameters: the tip shows its middle button alone, which runs the fourth.
    PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, exclusive,
                                                 {text, CallBack<>(), CallBack<>(), std::move(confirm)});
  };
  prompts.confirmNow = [](const std::string& text, CallBack<> confirm) {
    PopupMessageManager::ShowSmallTip(text, CallBack<>(), std::move(confirm));
  };
  prompts.guideRunning = [] {
    auto guide = PlayerGuideManager::gi();
    return guide && guide->isInGuideProgressing();
  };
  prompts.rewindPopupFrame = [](engine::Component* frame) {
    auto* panel = dynamic_cast<ui::UIPopupPanel*>(frame);
    if (!panel || !panel->playableDirector) return;
    panel->playableDirector->time(0);
    panel->playableDirector->Evaluate();
  };
  prompts.setPopupFrameClose = [](engine::Component* frame, CallBack<> onClose) {
    auto* panel = dynamic_cast<ui::UIPopupPanel*>(frame);
    if (!panel) return;
    panel->OnClose.Clear();
    panel->OnClose.Add(std::move(onClose));
  };
  return true;
}();

}  // namespace
}  // namespace varel::game
