#pragma once
// The dating screen of one character (the manager's selected role): fixed dates in pages of five with a
// plain and a clothing sub-list, scene dates as a carousel of chapters, and the fate timeline. The tab and
// chapter of each character live in the manager; the screen only shows them. Locked dates open an unlock
// tip over the tabs.
#include <memory>
#include <string>
#include <vector>

#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class Button;
class GridLayoutGroup;
class HorizontalLayoutGroup;
class Image;
class ScrollRect;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

class UICenterOnChild;
class UIPositionEffect;
class ScrollViewEffect;

namespace varel::game {

class ChangePage;
class EngagementInfo;
class EngagementFateInfo;
class EngageRoleItemUI;
class Materials;

namespace ui {

class EngagementViewModel : public VModel {};

class EngagementView : public View {
  ENGINE_REFLECT(EngagementView)

 public:
  using InfoList = std::vector<std::shared_ptr<EngagementInfo>>;

  std::shared_ptr<EngagementViewModel> model;
  InfoList constDataList, constClothDataList;
  std::vector<EngageRoleItemUI*> list;
  std::vector<engine::Ref<engine::Transform>> dots;  // only grows
  bool needUpdateRect = false;
  std::shared_ptr<EngagementFateInfo> fateinfo;
  std::vector<engine::Ref<engine::Transform>> cgTrans;
  // Per character, index id - 1; the template supplies them.
  std::vector<engine::Ref<engine::Sprite>> peopleHead, peopleName;

  // ---- frame and tabs
  engine::Ref<engine::Transform> roleView, top, constData, sceneData, branchData, buttonRoot;
  engine::Ref<engine::Text> itemFee;
  engine::Ref<engine::Transform> constButton, sceneButton, branchButton, constRedDot, sceneRedDot, branchRedDot;
  engine::Ref<engine::Transform> storyUnlockTip;
  // ---- fixed dates
  engine::Ref<engine::Transform> constDataPrefab;
  engine::Ref<engine::ScrollRect> constScrollRect;
  engine::Ref<UICenterOnChild> constDataCenter;
  engine::Ref<engine::HorizontalLayoutGroup> constGridlayout;
  engine::Ref<ChangePage> changePage;
  engine::Ref<engine::Image> peopleImage, peopleNameImage;
  engine::Ref<engine::Toggle> constToggle, dataToggle;
  // ---- scene dates
  engine::Ref<engine::Text> title, unlockTime;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<UICenterOnChild> centerOnChild;
  engine::Ref<engine::GridLayoutGroup> gridLayoutGroup;
  engine::Ref<engine::Transform> rolePrefab, dotPrefab, dotRoot, leftBtn, rightBtn, fastEnterBtn, fastEnter;
  engine::Ref<UIPositionEffect> fastEnterRoot;
  engine::Ref<engine::GridLayoutGroup> fastEnterGridLayoutGroup;
  engine::Ref<engine::Transform> fastEnterItem, fastEnterBg;
  // ---- unlock tip
  engine::Ref<engine::Transform> unLockItemPrefab, unLockTip, clothingLockTip, unLockTipListRoot;
  engine::Ref<engine::ScrollRect> unLockTipScrollRect, unLockTipRect;
  // ---- fates
  engine::Ref<engine::Text> branchDataTitle, fateName, fateDes;
  engine::Ref<engine::Transform> newTipBtn, timeLineGrid, timelineItem, cgGrid, cgItem, fateRewardBtn,
      fateRewardCannotBtn, rewardTip, rewardTipGrid, rewardTipPrefab;
  engine::Ref<UICenterOnChild> uiCenter;
  engine::Ref<ScrollViewEffect> cgFade;

  void EnteRoleView();
  void SetToggleStageWithCLoth(bool isClothData);
  void GetUnLockList();
  void SelectConstData();
  void SelectSceneData();
  void SelectBranchData();
  void HideAllData();
  void EnterConstData(const InfoList& lists);
  void ClickConstData(bool on);
  void ClickDataToggle(bool on);
  void Click(int direct);
  void ConstIsCentered();
  void ConstStartDrag() {}
  void EnterSceneData();
  void SetRole();
  void SetWidth(const std::vector<EngageRoleItemUI*>& cards, const InfoList& objs);
  void RefreshSceneDataChapter(int clothingIndex);
  void RefreshDot(int index);
  void RefreshFastEnter();
  void IsCentered();
  void StartDrag();
  void ClickLeftBtn();
  void ClickRightBtn();
  void ClickFastBtn();
  void ClickFastEnter();
  void EnterSceneDataWithFastEnter(int index);
  void RefreshNumHave(std::shared_ptr<Materials> oldmat, std::shared_ptr<Materials> newmat);
  void RefreshRedDot();
  void ResetUIEffect() {}
  void ResetConstDataUIEffect() {}
  void ResetSceneDataEffect();
  void ButtonEffectEnd();
  void CloseWindow();

  // ---- unlock tips
  void OpenUnLockTip(std::shared_ptr<EngagementInfo> info);
  int AdvanceTip(int index, EngagementInfo& info, const std::vector<engine::Transform*>& rows);
  int SetOneAdvanceTip(int index, const std::vector<engine::Transform*>& rows, int value, const std::string& tip,
                       bool flag);
  void CloseUnLockTip();
  void OpenUnlockTip(std::shared_ptr<EngagementInfo> info);

  // ---- fates
  void InitBranchDate();
  void EnterBrandDate();
  void RefreshBranchDate(int roleID);
  void ClickOneTime(engine::Toggle* toggle);
  void RefreshOneTime(int id);
  void EnterSceneDate(engine::Transform* btn);
  void UICenterIsCenter() {}
  void ClickGetReward();
  void ClickCloseTip();
  void ShowTips();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnSetData(std::any data) override;
  void InitListener() override;

 private:
  void Bind();
  void InitConstData();
  void InitSceneData();
  // The pager's rest and drag reports to these methods.
  void Follow(UICenterOnChild* pager, void (EngagementView::*atRest)(), void (EngagementView::*dragged)());
  void MarkTab(engine::Transform* button);
  void ShowArrows(int chosen);
  void StepChapter(int delta);
  void ShowRewardButtons();
  // One opening's unlock action: the tip was filled from `info` with `haveCount` owned.
  void UnlockPressed(std::shared_ptr<EngagementInfo> info, int haveCount);

  CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>> onItems;
  CallBack<> onAfterUnlock, onUpdate;
  CallBack<std::shared_ptr<EngagementInfo>> onConstItem;
  CallBack<int> onFastEnter;
  std::weak_ptr<EngagementInfo> shownTip;  // the date of the open unlock tip
};

class EngagementViewController : public UIController<EngagementView, EngagementViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace ui
}  // namespace varel::game
