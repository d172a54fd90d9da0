#pragma once
// The replacement screen: the first outfit picked from a list filtered by character and part, the second
// from the first one's recipe variants, the gold fee, the preview of the exchanged records and the request.
// The lists and variants are the workshop's `ReplacementManager`.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
class TimelinePlayer;
}  // namespace engine

namespace varel::game {

namespace ui {
class LoopScrollList;
}

class ItemBtn;
class StarBottomBarBtnSpriteControl;

class ReplacementViewModel : public VModel {};

class ReplacementView : public View {
  ENGINE_REFLECT(ReplacementView)

 public:
  engine::Ref<ui::LoopScrollList> ClothScrollView;
  engine::Ref<engine::GameObject> NoClothTips, Select2NoClothTips;
  engine::Ref<engine::GameObject> Item1NoneSelect, Item1Select, Item2NoneSelect, Item2Select;
  engine::Ref<ItemBtn> OutItem1, OutItem2;
  engine::Ref<engine::GameObject> Select1Panel, Select2Panel;
  // Index 0 all characters, n character n; each with a canvas group and a child "Select".
  std::vector<engine::Ref<engine::GameObject>> RoleBtns;
  engine::Ref<StarBottomBarBtnSpriteControl> allpositionBtn;
  engine::Ref<ItemBtn> Select2Item1, Select2Item2;
  engine::Ref<engine::GameObject> HintPanel;
  engine::Ref<engine::CanvasGroup> HintPanelBlackBg;
  engine::Ref<engine::RectTransform> HintPanelWindow;
  engine::Ref<engine::Text> hintText;
  engine::Ref<engine::GameObject> ResultConfirmPanel;
  engine::Ref<engine::CanvasGroup> ResultConfirmPanelBlackBg;
  engine::Ref<engine::RectTransform> ResultConfirmPanelWindow;
  engine::Ref<ItemBtn> ReplacementResultItem1, ReplacementResultItem2;
  engine::Ref<engine::Text> CostText;
  engine::Ref<engine::TimelinePlayer> successParticle;
  engine::Ref<engine::GameObject> ClickBlock;

  int selectedRoleID = 0, selectedPosition = 0;
  int currentCost = 0;
  // A request is out: the confirm button sends nothing more until its answer.
  bool requesting = false;

  void InitView();
  void resetReplacemenView();
  void ResetOutItem1();
  void ResetOutItem2();
  void ResetCostText();
  void SetClothRoleID(int role);
  void SetClothPosition(int part);
  void ShowSelect1Panel();
  void HideSelect1Panel();
  void RefreshClothScrollView(int role, int part);
  void Select1ItemClick(int id);
  void Select1Confirm();
  void SetOutsideSelect1Item();
  void SetOutsideSelect2Item();
  void CalculateCost();
  void ShowSelect2Panel();
  void HideSelect2Panel();
  void SetSelect2();
  void Select2ItemClick(int id);
  void Select2Confirm();
  void ViewOutCloth1Detail();
  void ViewOutCloth2Detail();
  void ReplacementBtnClicked();
  void SetResultConfirmPanel();
  void ShowResultConfirmPanel();
  void HideResultConfirmPanel();
  void ResultConfirmPanelConfirmBtnClicked();
  void ReplacementSuccessCallback();
  void ReplacementFailCallback();
  void GoToClothChangeView();
  void BackBtn();
  void ShowTips();
  void HideTips();

  void OnSetData(std::any value) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine AfterSuccess();
  void OfferCandidate(const engine::Ref<ItemBtn>& cell, int id, bool& offered);
  std::shared_ptr<ReplacementViewModel> model;
};

class ReplacementViewController : public UIController<ReplacementView, ReplacementViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
