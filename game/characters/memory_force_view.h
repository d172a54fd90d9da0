/*
 * Declares the screen, the slot and card widgets it fills, and the controller that pairs it with
 * its model. The public int fields are the selection its panels share: first the role, then the
 * slot position, then the picked card and its option. Button handlers read that selection back
 * when they run, so each step has to be stored before the next. The Refs are registered by name in
 * the .cpp, and its code tests them before use.
 */
#pragma once
// The memory-force screen of one role: its slots, the totals its cards grant, and the panels that place,
// remove and level cards. Everything it shows is the memory-force service's; it redraws on its events.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/game_object.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace varel::game {

class MemoryForceUpgradeControl;
class PanelController;
class PlayButtonClickSound;

class MemoryForceViewModel : public VModel {};

class MemoryForceView : public View {
  ENGINE_REFLECT(MemoryForceView)

 public:
  // 1..8 once InitMFView has run.
  int cur_role_id = 0;
  // Counts from 1; it keeps its value when the role changes.
  int cur_slot_pos = 0;
  // 1..3, or 0 while no option is chosen for the picked card.
  int cur_select_attrId = 0;
  // The last card clicked in the select panel. Opening the panel again doesn't clear it.
  int MSPselectMfid = 0;
  // Channels run from 0 to 1: 109 / 255.f is about 0.43. The f matters, since an integer division
  // would give 0.
  engine::Color unselectColor{109 / 255.f, 116 / 255.f, 191 / 255.f, 1};
  engine::Color selectColor{250 / 255.f, 250 / 255.f, 250 / 255.f, 1};

  engine::Ref<PlayButtonClickSound> playButtonClickSound;
  engine::Ref<engine::GameObject> BtnTipsGlow, TipsBtn;
  engine::Ref<engine::Image> RoleBigImage, RoleNameImage;
  // One slot layout per role, with role 1 at index 0.
  std::vector<engine::Ref<engine::GameObject>> RoleSlots;
  engine::Ref<engine::GameObject> TotalStatsObj;
  engine::Ref<engine::Transform> TotalStatsContent;
  engine::Ref<engine::GameObject> StatsPrefab;
  engine::Ref<PanelController> MemoryUnloadOrUpgradePanel;
  engine::Ref<engine::Text> MUUPDefaultAttrText, MUUPLvlText, MUUPSelectedAttrText;
  // The unload cost is shown in two places, so both icons, like both cost texts below, are set
  // together.
  engine::Ref<engine::Image> MUUPSelectedCGImage, MUUPCostIcon, MUUPCostIcon2;
  engine::Ref<engine::Text> MUUPCostText, MUUPCostText2;
  engine::Ref<PanelController> MemoryUnloadConfirmPanel;
  engine::Ref<PanelController> MemorySelectPanel;
  engine::Ref<engine::GameObject> MSPUnselectwindow, MSPSelectingwindow, MSPMemoryCardwindow, MSPUpgradeMemoryBtn;
  engine::Ref<engine::Text> MSPDefaultAttrText;
  engine::Ref<engine::GameObject> TempNoCGText;
  engine::Ref<engine::Text> Attr1Text, Attr2Text, Attr3Text;
  engine::Ref<engine::GameObject> Attr1Gou, Attr2Gou, Attr3Gou;
  engine::Ref<engine::Image> Attr1IconImage, Attr2IconImage, Attr3IconImage;
  engine::Ref<engine::Transform> MFCardContent;
  engine::Ref<engine::GameObject> MFCardPrefab;
  engine::Ref<PanelController> MFUpgradePanel;
  engine::Ref<MemoryForceUpgradeControl> _memoryForceUpgradeControl;
  engine::Ref<engine::Image> MFUPBigCGImage;
  engine::Ref<PanelController> RoleSelectPanel;
  engine::Ref<engine::CanvasGroup> RoleSelectPanelBlackBg;
  engine::Ref<engine::Transform> RoleSelectPanelWindow;
  engine::Ref<engine::Transform> RoleSelectLoadTarget;
  engine::Ref<engine::GameObject> RoleSelectBtnPrefab;

  void InitMFView(int roleid);
  void InitRoleAndSlots(int roleid);
  void InitTotalStats(int roleid);
  void InitRoleSelect();
  void OnRoleSelect(int role) { InitMFView(role); }
  void OnMemoryForceSlotClick(int slotPosition);
  void ShowSelectMFPanel(int position);
  void OnSelectCard(int mfid);
  void SelectAttr(int attrid);
  void OnConfirmSelectBtnClick();
  void UpgradeBtnAtMSP();
  void HideSelectMFPanel();
  void ShowUnloadOrUpgradePanel(int position);
  void HideUnloadOrUpgradePanel();
  void ShowMemoryUnloadConfirmPanel();
  void HideMemoryUnloadConfirmPanel();
  void MemoryUnloadConfirmBtnClick();
  void UpgradeMFBtnClick();
  void ShowMFUpgradePanel(int MFid);
  void HideMFUpgradePanel();
  // Does nothing, but it is registered by name in the .cpp, so removing it means changing both
  // places.
  void QuitMFUpgradePanelRefreshMFView() {}
  void OnRoleSelectBtnClick();
  void ShowTips();
  void CloseMemoryForceView();

  // "id_value|..." as names with their bonuses; "" gives "无".
  static std::string AttrStrToText(const std::string& attrStr);
  // The unlock conditions of a locked slot, one description per condition.
  static std::string LockedSlotTip(const std::string& limit);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OnSlotUpdate();
  void OnCardUpdate();
  // The inline class keyword declares MemoryForceSlot on the spot, so this header needn't include
  // the service's.
  std::shared_ptr<class MemoryForceSlot> OpenSlot() const;
  void HidePanels(bool select, bool upgrade, bool unloadOrUpgrade, bool confirm, bool roleSelect);

  std::shared_ptr<MemoryForceViewModel> model;
};

class MemoryForceViewController : public UIController<MemoryForceView, MemoryForceViewModel> {
 public:
  // The controller asks for no notifications; the view listens to Messenger itself.
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

class MFSlotObj : public engine::Component {
 public:
  // InitMFSlot leaves one of these visible at a time.
  engine::Ref<engine::GameObject> SelectedPart, UnlockPart, CanSelectPart;
  engine::Ref<engine::Image> SelectedImage;
  int _slotPosition = 0;

  void InitMFSlot(bool unlock, int selectedMFid, int slotPosition);
};

class MemoryForceSelectCardPrefab : public engine::Component {
 public:
  engine::Ref<engine::Text> LvlText, Attr1Text, Attr2Text, Attr3Text;
  engine::Ref<engine::GameObject> SelectMark;
  engine::Ref<engine::Image> CgImage;
  // 0 until InitMFSelectCard runs, which has to happen before a click can report a card.
  int my_mfid = 0;

  void InitMFSelectCard(int MFid);
  void OnClickThisCard();
  void MarkThis();
  void UnMarkThis();
};

}  // namespace varel::game
