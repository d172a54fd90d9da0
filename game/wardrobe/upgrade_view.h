#pragma once
// The workshop screen's frame: the hand-over from the screen that opened it, the bottom tabs' looks, the
// help glow, the star rewards window and the two ways out. Its working part is the workshop's
// `UpgradeController`, adopted from the screen's template whenever the screen is shown.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

class UpgradeBottomBtnHighlight;
class PanelControlWithActive;
class UpgradeController;

class UpgradeViewModel : public VModel {};

class UpgradeView : public View {
  ENGINE_REFLECT(UpgradeView)

 public:
  enum UpgradeViewPanel { UpgradePanel = 0, StarPanel = 1, SkillLevelUp = 2, Empty = 3 };
  static constexpr const char* kHelpSeenKey = "UpgradeViewHelp";

  // The character filter; told "InitRoleSelected" as the screen takes its hand-over.
  engine::Ref<engine::GameObject> upgradeRoleSelect;
  engine::Ref<UpgradeController> upgradeController;
  engine::Ref<UpgradeBottomBtnHighlight> SwitchToUpgradeBtn, SwitchToStarBtn, SwitchToSkillLevelUpBtn;
  engine::Ref<engine::TimelinePlayer> InitTimeline;
  engine::Ref<PanelControlWithActive> UpgradeStarJibanPanel;
  engine::Ref<engine::CanvasGroup> UpgradeStarJibanBlackBgCanvasGroup;
  engine::Ref<engine::RectTransform> UpgradeStarJibanWindow;
  engine::Ref<engine::GameObject> BtnTipsGlow;

  void InitUpgradeView();
  void inventoryInitSuccessCallback() { InitUpgradeView(); }
  void BackToMainView();
  void BackToClothingView();
  void ShowUpgradeTipsView();
  void HighlightTheSwitchBtn(int panel);
  void OnShowRewardContentBtnClick();
  void hideRewardContent();

  void Init() override;
  void OnSetData(std::any value) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void OnInitTimelineStopped(engine::TimelinePlayer*);
  std::shared_ptr<UpgradeViewModel> model;
};

class UpgradeViewController : public UIController<UpgradeView, UpgradeViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
