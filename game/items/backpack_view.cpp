/*
 * Drives the backpack screen: it switches the three tabs, applies the filters and refills the
 * lists from BackpackManager. OnEnabled has the manager rebuild its lists, resets the filters and
 * opens the items tab. The view passes the lists nothing but row counts, while the entries stay in
 * the manager; a filter is therefore written to the manager before its list is refilled. Messenger
 * events open the outfit tips and the package panel, and an inventory update starts a rebuild one
 * frame later.
 */
#include "game/items/backpack_view.h"

#include <string>

#include "core/messenger.h"
#include "core/ugui_tools.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/slider.h"
#include "frame/view/view_map.h"
#include "frame/view/view_mgr.h"
#include "game/items/backpack_manager.h"
#include "game/items/backpack_select_item_panel.h"
#include "game/items/items_joins.h"
#include "game/models/live2_d_capture.h"
#include "game/outfits/collection_clothing_tips.h"
#include "game/workshop/upgrade_bottom_btn_highlight.h"
#include "ui/widgets/loop_scroll_list.h"
#include "ui/widgets/position_btn_highlight.h"

namespace varel::game::ui {
namespace {

constexpr float kDimmedRole = 0.5f;

// The chosen role shows in full and takes no tap (choosing it again would change nothing); the others dim.
void MarkChosenRole(const std::vector<engine::Ref<engine::CanvasGroup>>& buttons, size_t chosen) {
  // Unset buttons are skipped, yet the index still counts them, because a button's position in the
  // vector is its role id.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) {
      buttons[i]->alpha(i == chosen ? 1.0f : kDimmedRole);
      buttons[i]->interactable(i != chosen);
    }
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Gives the list its row count, refills it from the first row and shows the hint exactly when it is empty.
void Fill(const engine::Ref<LoopScrollList>& list, size_t rows, const engine::Ref<engine::GameObject>& emptyHint) {
  if (list) {
    // The count goes in before the refill, so the cells are laid out for the new number of rows.
    list->totalCount = static_cast<int>(rows);
    list->RefillCells(0);
  }
  Show(emptyHint, rows == 0);
}

}  // namespace

void BackpackView::OnEnabled() {
  View::OnEnabled();
  if (auto capture = Live2DCapture::gi()) capture->OpenTheOnlyLive2D(0, Live2DCapture::BGType::empty, 0);
  auto manager = BackpackManager::gi();
  if (manager) {
    // Has to come before ShowWupinPanel, which takes its row count from the rebuilt list.
    manager->InitBackpack();
    manager->selectedPosition = 0;
    manager->selectedRoleID = 0;
    manager->selectedCailiaoType = BackpackManager::kTailorMaterials;
  }
  ShowWupinPanel();
  // The view keeps its own copy of the two filters, reset here along with the manager's.
  // ShowClothPanel reads this copy when the clothes tab is opened.
  selectedRoleID = 0;
  selectedPosition = 0;
  if (allpositionBtn) allpositionBtn->HighlightThis();
  if (tailorCailiaoBtn) tailorCailiaoBtn->HighlightThis();
  // The hook is optional; without it the role buttons keep the visibility they have.
  if (auto& roleStates = ItemsJoins::Get().RoleButtonStates) {
    for (const auto& [role, canBattle] : roleStates()) {
      // Role 0 is the "all" button and is never hidden here. The upper bound covers states for
      // characters that have no button.
      if (role < 1 || role >= static_cast<int>(RoleBtns.size()) || !RoleBtns[role]) continue;
      RoleBtns[role]->gameObject()->SetActive(canBattle);
    }
  }
  MarkChosenRole(RoleBtns, 0);
}

void BackpackView::Init() {
  View::Init();
  // The package panel is optional, and so are its slider and entry field; a missing one is simply
  // not wired.
  BackpackSelectItemPanel* panel = _backpackSelectItemPanel.get();
  if (!panel) return;
  if (panel->SelectedSlider)
    panel->SelectedSlider->onValueChanged.AddListener(ENGINE_BIND(panel, BackpackSelectItemPanel::OnValueChanged));
  if (panel->ItemSelectedNum)
    panel->ItemSelectedNum->onValueChanged.AddListener(
        CallBack<std::string>([target = engine::Ref<BackpackSelectItemPanel>(panel)](std::string text) {
          if (target) target->OnInputFiledValueChanged(text);
        }));
}

void BackpackView::InitListener() {
  // The first two events carry an id, the third the old and new materials; senders must match
  // these handler signatures.
  Messenger::AddEventListener("BACKPACK_CLOTH_BTN_CLICK", this, ENGINE_BIND(this, BackpackView::showClothDetail));
  Messenger::AddEventListener("BACKPACK_SHOW_SELECT_PANEL", this,
                              ENGINE_BIND(this, BackpackView::ShowBackpackSelectItemPanel));
  Messenger::AddEventListener("ITEM_INFO_UPDATED", this, ENGINE_BIND(this, BackpackView::ItemUpdateRefreshBackpack));
}

void BackpackView::RemoveListener() {
  // Mirrors InitListener: a listener added there needs its removal here with the same event and
  // method.
  Messenger::RemoveEventListener("BACKPACK_CLOTH_BTN_CLICK", ENGINE_BIND(this, BackpackView::showClothDetail));
  Messenger::RemoveEventListener("BACKPACK_SHOW_SELECT_PANEL", ENGINE_BIND(this, BackpackView::ShowBackpackSelectItemPanel));
  Messenger::RemoveEventListener("ITEM_INFO_UPDATED", ENGINE_BIND(this, BackpackView::ItemUpdateRefreshBackpack));
}

void BackpackView::ShowOnly(const engine::Ref<engine::GameObject>& panel,
                            const engine::Ref<UpgradeBottomBtnHighlight>& tab) {
  // Panels are compared by pointer, so the one passed in is shown and the other two are hidden in
  // the same pass.
  for (const auto* p : {&WupinPanel, &CailiaoPanel, &ClothPanel}) Show(*p, p->get() == panel.get());
  for (const auto* t : {&SwitchWupinBtn, &SwitchCailiaoBtn, &SwitchClothBtn}) {
    if (!*t) continue;
    if (t->get() == tab.get()) (*t)->SetToHightlight();
    else (*t)->SetToNormal();
  }
}

void BackpackView::ShowWupinPanel() {
  // A refresh that never reached its last line would leave the flag set, and
  // ItemUpdateRefreshBackpack would then ignore every later update. OnEnabled comes through here,
  // so reopening the screen clears it.
  refreshing = false;
  ShowOnly(WupinPanel, SwitchWupinBtn);
  auto manager = BackpackManager::gi();
  Fill(WupinScrollView, manager ? manager->WupinList.size() : 0, NoWupinTips);
}

void BackpackView::ShowCailiaoPanel() {
  ShowOnly(CailiaoPanel, SwitchCailiaoBtn);
  auto manager = BackpackManager::gi();
  // CailiaoList follows the manager's selected type, so returning to this tab keeps the materials
  // filter.
  Fill(CailiaoScrollView, manager ? manager->CailiaoList().size() : 0, NoCailiaoTips);
}

void BackpackView::ShowClothPanel() {
  ShowOnly(ClothPanel, SwitchClothBtn);
  // Uses the filters last chosen, so leaving the tab and coming back does not reset them.
  RefreshClothList(selectedRoleID, selectedPosition);
}

void BackpackView::RefreshClothList(int roleId, int position) {
  auto manager = BackpackManager::gi();
  // An absent manager counts as zero rows, which empties the list and shows the hint.
  Fill(ClothScrollView, manager ? manager->ClothList(roleId, position).size() : 0, NoClothTips);
}

void BackpackView::SetCailiaoType(int type) {
  auto manager = BackpackManager::gi();
  // Set before Fill, because CailiaoList picks its vector by this value; in the other order the
  // row count would belong to the previous type.
  if (manager) manager->selectedCailiaoType = type;
  Fill(CailiaoScrollView, manager ? manager->CailiaoList().size() : 0, NoCailiaoTips);
}

void BackpackView::SetClothRoleID(int roleId) {
  // A refused id returns before anything is written, so the filters, the list and the button marks
  // stay in agreement.
  if (roleId < 0 || roleId >= BackpackManager::kRoles) {
    engine::console::Error("BackpackView: no cloth filter for role " + std::to_string(roleId));
    return;
  }
  selectedRoleID = roleId;
  // The manager's copy is updated before the refill, so cells created by it see the new role. The
  // position filter is kept: choosing role 3 while position 2 is active shows ClothLists[3][2].
  if (auto manager = BackpackManager::gi()) manager->selectedRoleID = roleId;
  RefreshClothList(selectedRoleID, selectedPosition);
  MarkChosenRole(RoleBtns, static_cast<size_t>(roleId));
}

void BackpackView::SetClothPosition(int position) {
  if (position < 0 || position >= BackpackManager::kPositions) {
    engine::console::Error("BackpackView: no cloth filter for position " + std::to_string(position));
    return;
  }
  selectedPosition = position;
  // Same order as for the role: the manager first, then the refill, with the role filter kept.
  if (auto manager = BackpackManager::gi()) manager->selectedPosition = position;
  RefreshClothList(selectedRoleID, selectedPosition);
}

void BackpackView::OnBackBtnClick() {
  ViewMgr::ShowView(ViewMap::MainView);
  Close();
}

void BackpackView::showClothDetail(int clothId) {
  Show(ClothingTipsPanel, true);
  if (m_CollectionClothingTips) m_CollectionClothingTips->Init(clothId);
  // The pop-up effect needs both the background and the window; without either, the tips panel
  // still opens, just without the effect.
  if (ClothingTipsPanelBlackBg && ClothingTipsPanelWindow)
    UGUITools::BgFadeWindowPopUpEffect(ClothingTipsPanelBlackBg.get(), ClothingTipsPanelWindow.get());
}

void BackpackView::ShowBackpackSelectItemPanel(int itemId) {
  // The id is passed on unchecked; ShowPanelAndInit hides the panel if the item turns out not to
  // be a package.
  if (_backpackSelectItemPanel) _backpackSelectItemPanel->ShowPanelAndInit(itemId);
}

void BackpackView::ItemUpdateRefreshBackpack(std::shared_ptr<Materials> /*oldmat*/, std::shared_ptr<Materials> /*newmat*/) {
  // A hidden backpack rebuilds its lists when it is shown again.
  if (refreshing || !gameObject()->activeInHierarchy()) return;
  // Raised before the routine starts, so further updates in the same frame return early: three
  // updates lead to one rebuild. The old and new materials are ignored because the rebuild reads
  // the whole inventory.
  refreshing = true;
  StartRoutine(RefreshNextFrame());
}

engine::Routine BackpackView::RefreshNextFrame() {
  // Every push of this frame is in before the lists are rebuilt.
  co_await engine::NextFrame{};
  // Fetched after the wait, so no manager pointer is held across the frame.
  auto manager = BackpackManager::gi();
  // Rebuilds all the lists but leaves the selected role, position and materials type as they are.
  if (manager) manager->InitBackpack();
  if (WupinScrollView) {
    WupinScrollView->totalCount = manager ? static_cast<int>(manager->WupinList.size()) : 0;
    WupinScrollView->RefillCells(0);
  }
  // Cleared last, so an update that arrives from here on starts a new refresh.
  refreshing = false;
}

}  // namespace varel::game::ui

ENGINE_REGISTER(varel::game::ui::BackpackViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::ui::BackpackView, varel::game::View) {
  using V = varel::game::ui::BackpackView;
  // Registered as private, matching its access in the class; the remaining fields are the view's
  // references to panels, lists and buttons.
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("WupinPanel", &V::WupinPanel);
  t.Field("CailiaoPanel", &V::CailiaoPanel);
  t.Field("ClothPanel", &V::ClothPanel);
  t.Field("WupinScrollView", &V::WupinScrollView);
  t.Field("CailiaoScrollView", &V::CailiaoScrollView);
  t.Field("ClothScrollView", &V::ClothScrollView);
  t.Field("SwitchWupinBtn", &V::SwitchWupinBtn);
  t.Field("SwitchCailiaoBtn", &V::SwitchCailiaoBtn);
  t.Field("SwitchClothBtn", &V::SwitchClothBtn);
  t.Field("allpositionBtn", &V::allpositionBtn);
  t.Field("tailorCailiaoBtn", &V::tailorCailiaoBtn);
  t.Field("RoleBtns", &V::RoleBtns);
  t.Field("NoWupinTips", &V::NoWupinTips);
  t.Field("NoCailiaoTips", &V::NoCailiaoTips);
  t.Field("NoClothTips", &V::NoClothTips);
  t.Field("ClothingTipsPanel", &V::ClothingTipsPanel);
  t.Field("m_CollectionClothingTips", &V::m_CollectionClothingTips);
  t.Field("ClothingTipsPanelBlackBg", &V::ClothingTipsPanelBlackBg);
  t.Field("ClothingTipsPanelWindow", &V::ClothingTipsPanelWindow);
  t.Field("_backpackSelectItemPanel", &V::_backpackSelectItemPanel);
  // These are the handlers reachable by name. showClothDetail, ShowBackpackSelectItemPanel and
  // ItemUpdateRefreshBackpack are not among them, because InitListener binds them to Messenger
  // events.
  t.Method("ShowWupinPanel", &V::ShowWupinPanel);
  t.Method("ShowCailiaoPanel", &V::ShowCailiaoPanel);
  t.Method("ShowClothPanel", &V::ShowClothPanel);
  t.Method("SetCailiaoType", &V::SetCailiaoType);
  t.Method("SetClothRoleID", &V::SetClothRoleID);
  t.Method("SetClothPosition", &V::SetClothPosition);
  t.Method("OnBackBtnClick", &V::OnBackBtnClick);
}
// The controller adds no fields or methods: it subscribes to no notifications and its handler is
// empty.
ENGINE_REGISTER(varel::game::ui::BackpackViewController, varel::game::IUIController) {}
// This component is declared in the workshop's header but registered here; ShowOnly uses its two
// methods to mark the open tab.
ENGINE_REGISTER(varel::game::UpgradeBottomBtnHighlight, engine::Component) {
  using T = varel::game::UpgradeBottomBtnHighlight;
  t.Field("Highlight", &T::Highlight);
  t.Field("Normal", &T::Normal);
  t.Method("SetToHightlight", &T::SetToHightlight);
  t.Method("SetToNormal", &T::SetToNormal);
}
