// The account reaches the popup queue, the popup frame, the tutorial and the stages through these.
#include "account/account_reach.h"
#include "engine/anim/timeline.h"
#include "game/guide/player_guide_manager.h"
#include "game/stages/chapter_service.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/ui_popup_panel.h"

namespace varel::game {
namespace {

const bool g_accountReachInstalled = [] {
  AccountReach& reach = AccountReach::Get();
  reach.smallTip = [](const std::string& text, CallBack<> confirm, bool exclusive) {
    // Four parameters: the tip shows its middle button alone, which runs the fourth.
    PopupMessageManager::ShowInfoContainOnlyPara(PanelType::SmallTip, exclusive,
                                                 {text, CallBack<>(), CallBack<>(), std::move(confirm)});
  };
  reach.confirmNow = [](const std::string& text, CallBack<> confirm) {
    PopupMessageManager::ShowSmallTip(text, CallBack<>(), std::move(confirm));
  };
  reach.guideRunning = [] {
    auto guide = PlayerGuideManager::gi();
    return guide && guide->isInGuideProgressing();
  };
  reach.rewindPopupFrame = [](engine::Component* frame) {
    auto* panel = dynamic_cast<ui::UIPopupPanel*>(frame);
    if (!panel || !panel->playableDirector) return;
    panel->playableDirector->time(0);
    panel->playableDirector->Evaluate();
  };
  reach.setPopupFrameClose = [](engine::Component* frame, CallBack<> onClose) {
    auto* panel = dynamic_cast<ui::UIPopupPanel*>(frame);
    if (!panel) return;
    panel->OnClose.Clear();
    panel->OnClose.Add(std::move(onClose));
  };
  reach.stageIdOf = [](const StageData* stage) { return stage ? stage->StageID : 0; };
  return true;
}();

}  // namespace
}  // namespace varel::game
