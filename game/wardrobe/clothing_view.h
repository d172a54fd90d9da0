#pragma once
// The wardrobe screen: one character at a time in its battle or story set, the character chooser, the mode
// switch, the attribute and skill panels, the zoom of the player's own character and the cut-in preview.
// Outfit changes stay local until the saving step (SendDressInfo) sends them on a character switch or a
// way out.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Material;
class RawImage;
class Sprite;
class Text;
}  // namespace engine

namespace varel::game {

class BarSwap;
class ClothSkillBtn;
class RoleSkillBtn;
class SendDressInfo;
class SpawnAttrChangeBar;
class SpawnDetailedStatsChanging;
class SpawnPassiveSkill;
class PanelController;

// Sets up the screen for the character `ClothingChangeRoleID` names, in the set the mode names.
class InitClothingGender : public engine::Component {
 public:
  int roleID = 1;
  engine::Ref<ClothSkillBtn> clothskill;
  engine::Ref<RoleSkillBtn> roleskill;
  engine::Ref<SpawnAttrChangeBar> stats;
  engine::Ref<SpawnDetailedStatsChanging> DetailedStats;
  engine::Ref<SpawnPassiveSkill> spawnPassiveSkill;
  engine::Ref<BarSwap> barSwap;
  engine::Ref<engine::GameObject> ZoomBtn;  // its parent group is what is shown or hidden
  engine::Ref<engine::GameObject> SkillStats, ItemStats;
  engine::Ref<engine::Text> TitleText;

  // `resetPosition` only matters to the player's own character, whose zoom it puts back to near.
  void InitGender(bool resetPosition);
  void SwitchToRole(int roleID);
  // Hides the character's model holder two frames later.
  void CloseLiveLater(int roleID);
};

class ClothingViewModel : public VModel {};

class ClothingView : public View {
  ENGINE_REFLECT(ClothingView)

 public:
  static constexpr float ZOOMTRANSITIONTIME = 0.8f;
  static constexpr float kCutInTimeScale = 1.3f;
  static constexpr const char* kTipsSeenKey = "ClothingChangeTipsView";
  static constexpr const char* kSharePrefab = "Prefabs/UI/Share/Share.prefab";

  bool isBattleModeState = false;
  bool ZoomState = false;
  std::vector<engine::TweenRef> tweeners;
  engine::Ref<SendDressInfo> m_sendDressInfo;
  engine::Ref<InitClothingGender> initClothingGender;
  std::string AnimationTesTName = "R2 sikao2";
  int AnimationTesTroleNum = 2;

  engine::Ref<engine::Button> ToUpgradeBtn;
  engine::Ref<engine::Button> ZoomBtn;
  engine::Ref<engine::Sprite> ZoomIn1, ZoomIn2, ZoomOut1, ZoomOut2;
  engine::Ref<PanelController> RoleSelectPanel;
  engine::Ref<engine::CanvasGroup> RoleSelectPanelBlackBg;
  engine::Ref<engine::Transform> RoleSelectPanelWindow;
  engine::Ref<engine::Transform> RoleSelectLoadTarget;
  engine::Ref<engine::GameObject> RoleSelectBtnPrefab;  // a ClothingRoleSelectBtn
  engine::Ref<engine::GameObject> TriangleStats;
  engine::Ref<engine::Material> grayScale;
  engine::Ref<engine::GameObject> SpecialClothParticle;
  engine::Ref<engine::GameObject> BattleBottomLeft, AVGBottomLeft;
  engine::Ref<engine::GameObject> BattleBtn, AVGBtn;
  engine::Ref<engine::GameObject> BaseStats, DetailStats;
  engine::Ref<engine::GameObject> PassiveSkillPanel;
  engine::Ref<engine::CanvasGroup> PassiveSkillPanelBlackBg;
  engine::Ref<engine::Transform> PassiveSkillPanelWindow;
  engine::Ref<engine::Transform> passiveSkillContent;
  engine::Ref<engine::GameObject> TestBtn;
  engine::Ref<engine::GameObject> InitTimeline;
  engine::Ref<engine::GameObject> ShowCutInBtn, CutInPanel;
  engine::Ref<engine::RawImage> CutinRawImage;
  engine::Ref<engine::GameObject> HelpBtn, BtnTipsGlow;

  void InitClothingMode();
  void OnModeSwitchBtnClick();
  void OnRoleSelectBtnClick();
  void OnRoleSelectClicked(int roleID);
  void OnZoomClicked();
  void SwitchToBaseStats();
  void SwitchToDetailStats();
  void OnPassiveSkillBtnClick();
  void ShowCutIn();
  void HideCutIn();
  void ShowClothingChangeTips();
  void OnBgBtnClicked();
  void OnCameraBtnClicked() {}
  void BackToUpgradeView();
  void SpecialClothEffect();
  void ShowTestBtn();
  void OnTestBtnClicked();
  // The end of the opening animation.
  void OnInitTimelineEnd();

  void Init() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void SetModeIndicators(bool battle);
  void AddChooserButton(int roleID, int selected);
  void AddShareButton();
  void SetZoomSprites(engine::Sprite* image, engine::Sprite* pressed);

  std::shared_ptr<ClothingViewModel> model;
  // The time scale the cut-in preview replaced; restored as it closes.
  float savedTimeScale = 1;
  bool cutInOpen = false;
};

class ClothingViewController : public UIController<ClothingView, ClothingViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// Navigation actions for buttons; none closes anything.
class BackToMain : public engine::Component {
 public:
  void back();
  void ToUpgrade();
  void ToClothing();
};

class SwitchScene : public engine::Component {
 public:
  void SwitchToUpgrade() {}
  void SwitchToStar() {}
};

// Redraws every character that has a model in its story set as it starts.
class InitClothes : public engine::Component {
 protected:
  void OnFirstFrame() override;
};

}  // namespace varel::game
