#pragma once
// The towers' one screen: the fan of characters, a character's ladder with its enhanced clothes, drop
// preview, weekly count-down and last week's rewards, and the carousel to switch characters. The ladder
// maps any number of levels onto a fixed set of items.
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/callback.h"
#include "engine/base/math.h"
#include "engine/object/object.h"
#include "engine/tween/tween.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
class Transform;
}  // namespace engine

class UIPositionEffect;
class UIRotateEffect;
class MultiTowerStageBuffInfo;

namespace varel::game {
class TailorScrollRectSnap;
}  // namespace varel::game

namespace varel::game::ui {

class TowerLevelView;
class TowerClothes;
class MultiTowerBuff;
class UIGameItem;

class IndividualTowerViewModel : public VModel {
 public:
  int CurRoleID = 0;
  int SeletedNewBuffId = 0;
  int SeletedOldBuffId = 0;
  engine::Ref<TowerLevelView> closeOpenLevelView;
};

class IndividualTowerView : public View {
  ENGINE_REFLECT(IndividualTowerView)

 public:
  static constexpr float kItemStep = 250;  // layout units between two ladder items
  static constexpr int kFirstRole = 2, kLastRole = 8;

  int startBgLevelCount = 6;
  int viewReviewLevelCount = 10;

  // ---- ladder window (also the multi tower's)
  int GetItemCurIdx(int curLevelIdx) const;
  int GetItemStartIdx(int curLevelIdx, int itemCurIdx) const;
  int GetItemEndIdx(int totalLevelCount, int curLevelIdx, int itemCurIdx) const;
  engine::Vector3 GetIndividualLevelPos(int levelIndex) const;

  // ---- from outside
  void OnSetData(std::any value) override;
  void SwitchToLevels(int roleID);
  void AlphaSwitch(bool isOpen);
  // Asks before a character's first level unless the player said not to, the character is chosen already or
  // the week's choices are full; `onClose` runs once the question is answered (or at once).
  void TryShowConfirmTips(int roleID, CallBack<> onClose);

  // ---- internal, public for the tests
  void Refresh(int speRole);
  void RefreshResetTime();
  void RefreshBtnShaking();
  void RefreshChooseBtns();
  void RefreshBottomRoleBtns();
  int RefreshChoosedRoleUI(int roleID, bool playAnim, bool toTowerTop);
  int RefreshLevelNew(int roleId);
  void RefreshEnhancedEquips(int roleID);
  void RefreshDrops(int roleID);
  void OnClickRole(int roleID);
  void OnFocusRole(int roleID);
  void OnClickBack();
  void OpenClothesPanel();
  void CloseClothesPanel();

  // ---- the multi tower
  void EnterMultiTower();
  void SwitchToCurMultiLevel();
  int RefreshMultiTowerLevels();
  void RrefreshMultiTowerCurBuffs();
  engine::Vector3 GetMultiLevelPos(int levelIndex) const;
  void CheckOpenSelectBuffPanel();
  // A lasting wish takes a slot.
  static bool MultiTowerStageBuffIsConst(int buffId);
  void OpenSeletedPanel(std::shared_ptr<MultiTowerStageBuffInfo> buffInfo, TowerLevelView* closeOpenLevelView);
  void OnTglNewBuff(bool isOn, int buffId);
  void OnTglOldBuff(bool isOn, int buffId);
  void OnClickSelectConfrim();
  void OnClickSelectCancle();
  void OnClickSelectDrop();
  void OnClickSelectClose(bool seleted);
  void SetCurBuffItemOnSeleting();
  void ResetSelectCurBuffItems();
  void ResetSelectNewBuffItems();
  void OpenMultiTowerShop();

  void Init() override;
  void InitListener() override;
  void RemoveListener() override;
  void CloseCompleted() override;
  void OnLateFrame() override;

  const std::shared_ptr<IndividualTowerViewModel>& Model() const { return model; }
  // The scroll bounds the ladder clamps to, as vertical normalized positions.
  float minRatio = 0, maxRatio = 1;

  struct RoleButton {
    engine::Ref<engine::GameObject> root, lizi, showEff, passed, selected;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> head;
    engine::Ref<UIRotateEffect> rotate;
  };
  struct BottomButton {
    engine::Ref<engine::GameObject> root, passed, seleted;
  };

  // Widgets.
  engine::Ref<engine::Button> btnBack, btnRewards, btnRewardsCanGet, bgBtn, btnClothes, btnTipsConfirm, btnTipsMask;
  engine::Ref<engine::GameObject> selectUI, redDot, refreshTimeTips, bottom, choose, tipsView, towerUI, dropsPanel,
      dropsContent, roleView, totalPanel, centerEff;
  engine::Ref<engine::Text> selectNum, title, restDay, totalValue;
  engine::Ref<engine::RectTransform> bgRect, bgBottom, bgTop, content, clothesPanel, rolePanel;
  engine::Ref<UIPositionEffect> bgPosEff, dropsPosEff, clothesPosEff, rolePosEff;
  engine::Ref<engine::CanvasGroup> chooseGroup, levelGroup, rootGroup;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<TailorScrollRectSnap> roleSnap;
  engine::Ref<engine::Toggle> stopShowTgl;

  std::map<int, RoleButton> roleChooseBtn;
  std::map<int, BottomButton> bottomRoleBtns;
  std::vector<engine::Ref<TowerLevelView>> levelItems;
  std::vector<engine::Ref<TowerClothes>> enhancedClothes;
  std::map<int, std::vector<int>> roleDropsDict;
  std::vector<engine::Ref<UIGameItem>> dropItems;
  CallBack<> tipsViewCloseAction;
  engine::TweenRef resetTimeTween;

  // The multi tower's widgets.
  engine::Ref<engine::Button> multiEntryBtn, btnMultiTips, btnMultiRoles, btnMultiShop, btnMultiClothes, btnSelectConfirm,
      btnSelectCancle, btnSelectDrop;
  engine::Ref<engine::GameObject> multiUI, curBuffsPanel, curBuffsTips, selectBuffPanel, titleSeleted, titleSeleting;
  engine::Ref<engine::CanvasGroup> topLevelGroup;
  std::vector<engine::Ref<TowerLevelView>> topLevelItems;  // from the top
  std::vector<engine::Ref<MultiTowerBuff>> curBuffItems, newBuffItems;

 private:
  std::shared_ptr<IndividualTowerViewModel> model;
  engine::TweenRef ladderTween, clothesTween;
  // The ladder layer follows the background at the template's offset, as a parent constraint keeps its own.
  bool constraintOn = true;
  engine::Vector2 constraintOffset{0, 0};
  // Where the background stands under the fan: the template's place, from which both ladders set out.
  engine::Vector2 fanBgPos{0, 0};

  void FindWidgets();
  void FindMultiWidgets();
  bool SlotsFull() const;
  bool AnyOfferOn() const;
  void ShowSelectButtons(bool on);
  void BuildDrops();
  void FirstReveal(int roleId);
  void CloseTips();
  void ClampScroll(float minRatio, float maxRatio);
  void SetConstraint(bool on);
  void SetScrolling(bool on);
  void CentreCarouselOn(int roleID);
  int ChooseNum() const;
  int ChosenCount() const;
  bool IsChosen(int roleId) const;
};

class IndividualTowerViewController : public UIController<IndividualTowerView, IndividualTowerViewModel> {
 protected:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
