#pragma once
// The tailoring screen: the outfits of one part whose recipe formula is held, filtered by character, the
// tailor picker of the unlocked characters, and the recipe panel, stats preview and result panel; its help
// pages. The working part is the workshop's `TailorRecipeControl`.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/loop/routine.h"
#include "frame/view/ui_controller.h"
#include "frame/view/view.h"
#include "frame/view/vmodel.h"
#include "ui/widgets/battle_tips_view.h"

namespace engine {
class TimelinePlayer;
}

namespace varel::game {

class EquipItem;
class PanelController;
class StarBottomBarBtnSpriteControl;
class TailorRecipeControl;
class TailorScrollRectSnap;
class TailorSpawnItemBtn;
class UpgradeRoleSelect;

// Fills the tailor picker with the unlocked characters, closed up at `space` apart.
class TailorRoleInit : public engine::Component {
 public:
  // Entry n - 1 is tailor n's button; each has a child "mask/Avatar" image.
  std::vector<engine::Ref<engine::GameObject>> Roles;
  int space = 220;
  engine::Ref<TailorScrollRectSnap> tailorScrollRectSnap;

  void Init();
};

class TailorViewModel : public VModel {};

class TailorView : public View {
  ENGINE_REFLECT(TailorView)

 public:
  static constexpr const char* kTipsSeenKey = "TailorTipsView";

  int SelectedRoleID = 0;  // 0: all characters
  int selectedPosition = 1;
  engine::Ref<engine::GameObject> Stats;
  engine::Ref<PanelController> TailorSuccessPanel;
  engine::Ref<TailorRoleInit> tailorRoleInit;
  engine::Ref<engine::TimelinePlayer> InitTimeline;
  engine::Ref<TailorSpawnItemBtn> _tailorSpawnItemBtn;
  engine::Ref<StarBottomBarBtnSpriteControl> hairbtn;
  engine::Ref<UpgradeRoleSelect> _upgradeRoleSelect;
  engine::Ref<TailorRecipeControl> _tailorRecipeControl;
  engine::Ref<engine::GameObject> BtnTipsGlow;

  void InitTailorView();
  void SelectPosition(int position);
  void ShowTailorTipsView();
  void BackToMainView();
  void GoToClothChangingView();
  void RefreshItemList();
  // The character filter's choice.
  void SelectTailorRole(int roleID);

  void Init() override;
  void OnSetData(std::any value) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void OnInitTimelineStopped(engine::TimelinePlayer* timeline);
  std::shared_ptr<TailorViewModel> model;
};

class TailorViewController : public UIController<TailorView, TailorViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

// The outfits with a listed recipe whose formula is held (at any count), rarest first.
class TailorSpawnItemBtn : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _btnPrefab;  // an `ItemBtn`
  engine::Ref<engine::GameObject> Stats, Mats;
  engine::Ref<engine::GameObject> NotHaveObj;
  engine::Ref<TailorView> tailorView;

  void SpawnBtn(int ListCode);
  void SpawnBtnWithRoleID(int ListCode, int roleid);
  void instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& itemList, int ListCode);
  void clearCurrent();

 private:
  engine::Routine SignalListBuilt();
};

class TailorTipsViewModel : public VModel {};

class TailorTipsView : public BattleTipsView {
  ENGINE_REFLECT(TailorTipsView)

 public:
  void OnSetData(std::any value) override;

 private:
  std::shared_ptr<TailorTipsViewModel> model;
};

class TailorTipsViewController : public UIController<TailorTipsView, TailorTipsViewModel> {
 public:
  std::vector<std::string> Notification() override { return {}; }
  void NotificationHandler(std::shared_ptr<varel::game::Notification>) override {}
};

}  // namespace varel::game
