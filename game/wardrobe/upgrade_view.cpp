/*
 * Runs the workshop screen from its opening to either way out. OnEnabled obtains the controller
 * first and then passes it the role and piece left in TmpStaticDataSave, and both ways out close
 * this view before opening the next one. What the next screen needs is written to
 * TmpStaticDataSave beforehand, since the controller is cleared when the view is destroyed. The
 * registrations at the end expose the members by name.
 */
#include "game/wardrobe/upgrade_view.h"

#include "config/tables/outfit_tables.h"
#include "core/singleton.h"
#include "core/ugui_tools.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/characters/role_attr.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/items/tmp_static_data_save.h"
#include "game/models/live2_d_capture.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "game/workshop/workshop_panels.h"
#include "ui/widgets/panel_controller.h"

namespace varel::game {
namespace {

// Callers get no result back, so a failed open shows up only as the error line.
void ShowOrLog(const char* view) {
  if (!ViewMgr::ShowView(std::string(view))) engine::console::Error(std::string("UpgradeView: could not open ") + view);
}

}  // namespace

void UpgradeView::Init() {
  View::Init();
  // OnDestroyed removes this handler by building the same binding again, so target and method must
  // match in both places.
  if (InitTimeline) InitTimeline->stopped.Add(ENGINE_BIND(this, UpgradeView::OnInitTimelineStopped));
}

void UpgradeView::OnInitTimelineStopped(engine::TimelinePlayer* timeline) {
  PlayerGuideManager::AnimationFinishSignal1(timeline);
}

void UpgradeView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<UpgradeViewModel>(this, value);
}

void UpgradeView::OnEnabled() {
  View::OnEnabled();
  auto store = NativeDataManager::gi();
  // The glow stays on until the help has been opened once. Without a store, or without the saved
  // key, the help counts as not seen and the glow is turned on.
  if (BtnTipsGlow) BtnTipsGlow->SetActive(!(store && store->GetBool(kHelpSeenKey, false)));
  // Must come before InitUpgradeView, which fetches the controller through gi() and gives up if
  // there is none. A reference already held in upgradeController is kept.
  auto controller = UpgradeController::Create(true);
  if (!upgradeController) upgradeController = controller;
  InitUpgradeView();
  if (auto stage = Live2DCapture::gi()) stage->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 1);
}

void UpgradeView::OnDisabled() {
  // Growth made here reaches the character screens and battles.
  InventoryService::UpdateRoleEquipingItem();
  InilRoleAttribute::InitRoleAttr();
  View::OnDisabled();
}

void UpgradeView::OnDestroyed() {
  if (InitTimeline) InitTimeline->stopped.Remove(ENGINE_BIND(this, UpgradeView::OnInitTimelineStopped));
  UpgradeController::Clear();
  View::OnDestroyed();
}

// Also reached through inventoryInitSuccessCallback, so it can run again while the screen is up.
// Each run reads the hand-over afresh and overwrites the controller's role and piece.
void UpgradeView::InitUpgradeView() {
  auto controller = UpgradeController::gi();
  if (!controller) {
    engine::console::Error("UpgradeView: no workshop controller");
    return;
  }
  const int role = TmpStaticDataSave::FromClothingToUpgrade();
  // Roles start at 1. A 0, which WardrobeLeaves::Back stores, means no character was handed over:
  // the role and the piece are both cleared and TargetEquipItem is not consulted.
  if (role < 1) {
    controller->SelectedRoleID = 0;
    if (upgradeRoleSelect) upgradeRoleSelect->SendMessage("InitRoleSelected");
    controller->m_equipItem = nullptr;
    controller->InitUpgradeItemStats(nullptr);
    return;
  }
  controller->SelectedRoleID = role;
  if (upgradeRoleSelect) upgradeRoleSelect->SendMessage("InitRoleSelected");
  controller->InitUpgradeItemStats(TmpStaticDataSave::TargetEquipItem());
}

void UpgradeView::HighlightTheSwitchBtn(int panel) {
  // Empty (3) passes this check on purpose of the loop below: it matches no tab, so all three go
  // to normal. With 1 only the star tab is highlighted; with -1 or 4 the tabs keep their present
  // look.
  if (panel < UpgradePanel || panel > Empty) return;
  const std::pair<UpgradeViewPanel, UpgradeBottomBtnHighlight*> tabs[] = {
      {UpgradePanel, SwitchToUpgradeBtn.get()},
      {StarPanel, SwitchToStarBtn.get()},
      {SkillLevelUp, SwitchToSkillLevelUpBtn.get()}};
  for (auto [which, tab] : tabs) {
    if (!tab) continue;
    if (which == panel)
      tab->SetToHightlight();
    else
      tab->SetToNormal();
  }
}

void UpgradeView::BackToMainView() {
  // The origin flags are added up, and a sum of exactly 1 leads back to the wardrobe. A sum of 0
  // goes to ClothingCraftView, and so does 2, when two origins are set at once.
  const int flags = TmpStaticDataSave::FromIndividualTower() + TmpStaticDataSave::FromDailyQuest() +
                    TmpStaticDataSave::FromPreBattleToClothChange();
  if (flags == 1) {
    BackToClothingView();
    return;
  }
  ViewMgr::CloseView("UpgradeView");
  ShowOrLog("ClothingCraftView");
}

void UpgradeView::BackToClothingView() {
  TmpStaticDataSave::isBattleClothingView = true;
  TmpStaticDataSave::ClothCraftFlag(0);
  auto controller = UpgradeController::gi();
  // The role is worked out before CloseView, because destroying this view clears the controller.
  // With no role selected, the chosen piece's table row supplies it: a row with RoleId 4 gives 4.
  // If that fails too, role 1 is used, so the wardrobe is not handed a 0.
  int role = controller ? controller->SelectedRoleID : 0;
  if (role == 0 && controller && controller->m_equipItem) {
    auto outfits = ItemEquipDB::gi();
    auto row = outfits ? outfits->GetDataById(controller->m_equipItem->id) : nullptr;
    if (row) role = row->RoleId;
  }
  TmpStaticDataSave::ClothingChangeRoleID(role != 0 ? role : 1);
  ViewMgr::CloseView("UpgradeView");
  ShowOrLog("ClothingView");
}

void UpgradeView::ShowUpgradeTipsView() {
  // Turns the glow off at once and stores the flag that OnEnabled reads, so it stays off on later
  // openings.
  if (BtnTipsGlow) BtnTipsGlow->SetActive(false);
  if (auto store = NativeDataManager::gi()) store->SetBool(kHelpSeenKey, true);
  ShowOrLog("UpgradeTipsView");
}

void UpgradeView::OnShowRewardContentBtnClick() {
  if (!UpgradeStarJibanPanel) return;
  UpgradeStarJibanPanel->ShowPanel();
  UGUITools::BgFadeWindowPopUpEffect(UpgradeStarJibanBlackBgCanvasGroup.get(),
                                     UpgradeStarJibanWindow.get());
}

void UpgradeView::hideRewardContent() {
  if (UpgradeStarJibanPanel) UpgradeStarJibanPanel->HidePanel();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UpgradeViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::UpgradeViewController, varel::game::IUIController) {}
// The strings are separate from the C++ names: renaming a member here does not change the name it
// is found by.
ENGINE_REGISTER(varel::game::UpgradeView, varel::game::View) {
  using V = varel::game::UpgradeView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("upgradeRoleSelect", &V::upgradeRoleSelect);
  t.Field("upgradeController", &V::upgradeController);
  t.Field("SwitchToUpgradeBtn", &V::SwitchToUpgradeBtn);
  t.Field("SwitchToStarBtn", &V::SwitchToStarBtn);
  t.Field("SwitchToSkillLevelUpBtn", &V::SwitchToSkillLevelUpBtn);
  t.Field("InitTimeline", &V::InitTimeline);
  t.Field("UpgradeStarJibanPanel", &V::UpgradeStarJibanPanel);
  t.Field("UpgradeStarJibanBlackBgCanvasGroup", &V::UpgradeStarJibanBlackBgCanvasGroup);
  t.Field("UpgradeStarJibanWindow", &V::UpgradeStarJibanWindow);
  t.Field("BtnTipsGlow", &V::BtnTipsGlow);
  t.Method("BackToMainView", &V::BackToMainView);
  t.Method("BackToClothingView", &V::BackToClothingView);
  t.Method("ShowUpgradeTipsView", &V::ShowUpgradeTipsView);
  t.Method("HighlightTheSwitchBtn", &V::HighlightTheSwitchBtn);
  t.Method("OnShowRewardContentBtnClick", &V::OnShowRewardContentBtnClick);
  t.Method("hideRewardContent", &V::hideRewardContent);
}
