#pragma once
// The backpack screen: items, materials and clothes in three tabs of recycling lists, the materials filter
// and the clothes filters (character, position), the outfit tips panel and the package select panel.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/object/game_object.h"
#include "engine/reflect/reflect.h"
#include "frame/items/materials.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine

namespace varel::game {
class CollectionClothingTips;
class UpgradeBottomBtnHighlight;
}  // namespace varel::game

namespace varel::game::ui {

class BackpackSelectItemPanel;
class LoopScrollList;
class PositionBtnHighlight;

class BackpackViewModel : public VModel {};

class BackpackView : public View {
  ENGINE_REFLECT(BackpackView)

 public:
  engine::Ref<engine::GameObject> WupinPanel, CailiaoPanel, ClothPanel;
  engine::Ref<LoopScrollList> WupinScrollView, CailiaoScrollView, ClothScrollView;
  engine::Ref<UpgradeBottomBtnHighlight> SwitchWupinBtn, SwitchCailiaoBtn, SwitchClothBtn;
  engine::Ref<PositionBtnHighlight> allpositionBtn, tailorCailiaoBtn;
  // Index 0: all characters; index n: character n. Each button's opacity group.
  std::vector<engine::Ref<engine::CanvasGroup>> RoleBtns;
  engine::Ref<engine::GameObject> NoWupinTips, NoCailiaoTips, NoClothTips;
  engine::Ref<engine::GameObject> ClothingTipsPanel;
  engine::Ref<CollectionClothingTips> m_CollectionClothingTips;
  engine::Ref<engine::CanvasGroup> ClothingTipsPanelBlackBg;
  engine::Ref<engine::Transform> ClothingTipsPanelWindow;
  engine::Ref<BackpackSelectItemPanel> _backpackSelectItemPanel;

  int selectedRoleID = 0;
  int selectedPosition = 0;
  // A refresh is pending.
  bool refreshing = false;

  void ShowWupinPanel();
  void ShowCailiaoPanel();
  void ShowClothPanel();
  // 2: tailoring materials; any other type: star-up materials.
  void SetCailiaoType(int type);
  // 0 (all) to 8; another id is refused.
  void SetClothRoleID(int roleId);
  // 0 (all) to 6; another position is refused.
  void SetClothPosition(int position);
  void OnBackBtnClick();
  void showClothDetail(int clothId);
  void ShowBackpackSelectItemPanel(int itemId);
  void ItemUpdateRefreshBackpack(std::shared_ptr<Materials> oldmat, std::shared_ptr<Materials> newmat);

  void OnEnabled() override;

 protected:
  // The select panel's slider and count field report their values to it (template events carry none).
  void Init() override;
  void InitListener() override;
  void RemoveListener() override;

 private:
  std::shared_ptr<BackpackViewModel> model;

  void RefreshClothList(int roleId, int position);
  void ShowOnly(const engine::Ref<engine::GameObject>& panel, const engine::Ref<UpgradeBottomBtnHighlight>& tab);
  engine::Routine RefreshNextFrame();
};

class BackpackViewController : public UIController<BackpackView, BackpackViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game::ui
