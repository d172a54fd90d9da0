/*
 * Builds the tailoring screen each time it is enabled and keeps its outfit list in step with the
 * chosen part and character. TailorView holds both choices and passes them to TailorSpawnItemBtn,
 * which joins the recipe table with the outfit table, the held formulas and the owned outfits,
 * sorts the result and makes the cells. On enabling, the choices are reset before the character
 * filter and the list are filled, because both work from them. The end of the opening timeline and
 * each finished list are signalled to PlayerGuideManager, which lets a running tutorial go on.
 */
#include "game/wardrobe/tailor_view.h"

#include <algorithm>

#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "core/callback.h"
#include "core/ugui_tools.h"
#include "engine/anim/timeline.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "frame/items/equip_item.h"
#include "frame/local/native_data_manager.h"
#include "frame/view/view_mgr.h"
#include "game/guide/player_guide_manager.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/items/tmp_static_data_save.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/star_up.h"
#include "game/workshop/tailor_recipe.h"
#include "game/workshop/upgrade_role_select.h"
#include "resources/sprite_loader.h"
#include "ui/widgets/panel_controller.h"
#include "ui/widgets/tailor_scroll_rect_snap.h"

namespace varel::game {
namespace {

// Listed first while a tutorial runs: the outfits the tutorial crafts.
constexpr int kGuideOutfits[] = {106, 11};

// A failed opening is logged and not returned, so callers go on to their next step, such as
// closing this screen, either way.
void ShowOrLog(const char* view) {
  if (!ViewMgr::ShowView(std::string(view))) engine::console::Error(std::string("TailorView: could not open ") + view);
}

}  // namespace

// ---- the tailor picker

void TailorRoleInit::Init() {
  std::vector<engine::Ref<engine::GameObject>> shown;
  // Tailor numbers start at 1 and stop at 8 or at the number of wired buttons, whichever is
  // smaller.
  for (int tailor = 1; tailor <= 8 && tailor <= static_cast<int>(Roles.size()); ++tailor) {
    engine::GameObject* button = Roles[tailor - 1].get();
    if (!button) continue;
    const bool unlocked = OutfitsJoins::Get().RoleUnlocked(tailor);
    button->SetActive(unlocked);
    if (!unlocked) continue;
    // The count of buttons already shown is this one's slot, so locked tailors leave no gap. With
    // tailors 1, 3 and 4 unlocked and a space of 220 they stand at 0, 220 and 440.
    if (auto* rect = button->GetComponent<engine::RectTransform>())
      rect->anchoredPosition({static_cast<float>(shown.size()) * static_cast<float>(space), 0});
    if (engine::Transform* avatar = button->transform()->Find("mask/Avatar"))
      if (auto* image = avatar->gameObject()->GetComponent<engine::Image>())
        if (engine::Sprite* sprite = SpriteLoader::LoadRoundMaskedRoleAvatar(tailor)) image->sprite(sprite);
    // Added only after placing: an earlier push would move this button one slot too far.
    shown.push_back(button);
  }
  if (TailorScrollRectSnap* picker = tailorScrollRectSnap.get()) {
    picker->bttn = shown;
    picker->Refresh();
  }
}

// ---- the screen

void TailorView::Init() {
  View::Init();
  // OnDestroyed removes this same object and method pair, so the two bindings have to stay alike.
  if (InitTimeline) InitTimeline->stopped.Add(ENGINE_BIND(this, TailorView::OnInitTimelineStopped));
}

void TailorView::OnInitTimelineStopped(engine::TimelinePlayer* timeline) {
  PlayerGuideManager::AnimationFinishSignal1(timeline);
}

void TailorView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<TailorViewModel>(this, value);
}

void TailorView::OnEnabled() {
  View::OnEnabled();
  InitTailorView();
}

void TailorView::OnDisabled() {
  // The recipe control is cleared only when the screen is destroyed, so a mere hide has to drop
  // the outfit it holds here.
  if (auto recipe = TailorRecipeControl::gi()) recipe->_equipItem.reset();
  // Whichever way the screen was left, a later visit from the hall goes back to the hall.
  TmpStaticDataSave::ForceCloseTailor(0);
  View::OnDisabled();
}

void TailorView::OnDestroyed() {
  if (InitTimeline) InitTimeline->stopped.Remove(ENGINE_BIND(this, TailorView::OnInitTimelineStopped));
  TailorRecipeControl::Clear();
  View::OnDestroyed();
}

// Runs on every enabling, so a return to the screen starts again from all characters and part 1.
void TailorView::InitTailorView() {
  auto store = NativeDataManager::gi();
  // The glow stays on until the help pages have been asked for once; without a store they count as
  // unseen.
  if (BtnTipsGlow) BtnTipsGlow->SetActive(!(store && store->GetBool(kTipsSeenKey, false)));
  // This screen's own control must be the current instance before the next step, which initializes
  // whatever gi() returns.
  if (TailorRecipeControl* recipe = _tailorRecipeControl.get(); recipe && TailorRecipeControl::gi().get() != recipe)
    recipe->Set(recipe);
  if (auto recipe = TailorRecipeControl::gi()) recipe->InitializeController();
  SelectedRoleID = 0;
  selectedPosition = 1;
  // The preview is hidden by its alpha alone; its object is not deactivated here.
  if (auto* group = Stats ? Stats->GetComponent<engine::CanvasGroup>() : nullptr) group->alpha(0);
  if (PanelController* result = TailorSuccessPanel.get()) result->HidePanel();
  if (TailorRoleInit* picker = tailorRoleInit.get()) picker->Init();
  if (UpgradeRoleSelect* filter = _upgradeRoleSelect.get()) filter->InitRoleSelectedAtTailor(SelectedRoleID);
  // The 1 has to match selectedPosition above, or a later refresh would list another part than the
  // one shown.
  if (TailorSpawnItemBtn* list = _tailorSpawnItemBtn.get()) list->SpawnBtn(1);
  if (StarBottomBarBtnSpriteControl* tab = hairbtn.get()) tab->OnClickSPChange();
}

// The part is stored even when no list is wired, so that RefreshItemList can repeat the choice.
void TailorView::SelectPosition(int position) {
  selectedPosition = position;
  if (TailorSpawnItemBtn* list = _tailorSpawnItemBtn.get()) list->SpawnBtnWithRoleID(position, SelectedRoleID);
}

void TailorView::RefreshItemList() { SelectPosition(selectedPosition); }

void TailorView::SelectTailorRole(int roleID) {
  SelectedRoleID = roleID;
  RefreshItemList();
}

void TailorView::ShowTailorTipsView() {
  if (BtnTipsGlow) BtnTipsGlow->SetActive(false);
  // Stored before the pages open, so the glow stays away on later visits even if opening them
  // fails.
  if (auto store = NativeDataManager::gi()) store->SetBool(kTipsSeenKey, true);
  ShowOrLog("TailorTipsView");
}

void TailorView::BackToMainView() {
  // Read before the next line resets it. With 1 the screen just closes; with another value the
  // craft hall is opened first.
  const bool fromStory = TmpStaticDataSave::ForceCloseTailor() == 1;
  TmpStaticDataSave::ForceCloseTailor(0);
  if (!fromStory) ShowOrLog("ClothingCraftView");
  ViewMgr::CloseView("TailorView");
}

void TailorView::GoToClothChangingView() {
  ShowOrLog("ClothingView");
  ViewMgr::CloseView("TailorView");
}

// ---- the outfit list

void TailorSpawnItemBtn::SpawnBtn(int ListCode) {
  // Without a wired view the character is 0, which lists everyone's outfits.
  SpawnBtnWithRoleID(ListCode, tailorView ? tailorView->SelectedRoleID : 0);
}

// Filters the recipes down to one part and character, pairs each with a record to show, sorts them
// and hands the records to instantiateBtns.
void TailorSpawnItemBtn::SpawnBtnWithRoleID(int ListCode, int roleid) {
  auto recipes = EquipSyntheticDB::gi();
  auto outfits = ItemEquipDB::gi();
  // Keeps the table row beside the record, so that sorting needs no further lookups.
  struct Listed {
    std::shared_ptr<EquipItem> record;
    std::shared_ptr<ItemEquipModel> row;
  };
  std::vector<Listed> listed;
  // If either table is absent the list stays empty and ends in the "nothing held" notice.
  if (recipes && outfits) {
    for (const auto& recipe : recipes->GetAllData()) {
      if (!recipe || recipe->Nondisplay == 1) continue;
      auto row = outfits->GetDataById(recipe->BaseEquipId);
      if (!row) {
        engine::console::Error("TailorSpawnItemBtn: recipe outfit without an outfit row " +
                               std::to_string(recipe->BaseEquipId));
        // A recipe without an outfit row costs only its own cell; the rest are still listed.
        continue;
      }
      // Character 0 passes everyone, but the part must match in any case. For character 2 and part
      // 3, an outfit of character 3 is dropped even though its part fits.
      if ((roleid != 0 && row->RoleId != roleid) || row->Position != ListCode) continue;
      if (!InventoryService::MaterialInventory.Find(recipe->FormulaId)) continue;
      auto record = OutfitsJoins::Get().OwnedOutfit(recipe->BaseEquipId);
      // An outfit not owned yet still gets a cell, through a record made just for this list.
      if (!record) record = std::make_shared<EquipItem>(recipe->BaseEquipId, 1, 0, 0, 0, 1);
      listed.push_back({std::move(record), std::move(row)});
    }
  }
  // Higher quality comes first, then the lower character, part and outfit id. A quality 3 outfit
  // of character 5 stands before a quality 2 outfit of character 1.
  std::stable_sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.row->Quality != b.row->Quality) return a.row->Quality > b.row->Quality;
    if (a.row->RoleId != b.row->RoleId) return a.row->RoleId < b.row->RoleId;
    if (a.row->Position != b.row->Position) return a.row->Position < b.row->Position;
    return a.record->id < b.record->id;
  });
  std::vector<std::shared_ptr<EquipItem>> items;
  for (auto& entry : listed) items.push_back(std::move(entry.record));
  instantiateBtns(items, ListCode);
}

void TailorSpawnItemBtn::clearCurrent() { UGUITools::ClearCurrentChildren(transform()); }

void TailorSpawnItemBtn::instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& itemList, int /*ListCode*/) {
  // Comes before the empty check, so that old cells do not stay beside the notice.
  clearCurrent();
  if (itemList.empty()) {
    if (NotHaveObj) NotHaveObj->SetActive(true);
    // An empty list is signalled too; a tutorial waiting for the list would otherwise get nothing.
    StartRoutine(SignalListBuilt());
    return;
  }
  auto guide = PlayerGuideManager::gi();
  const bool guiding = guide && guide->isInGuideProgressing();
  engine::GameObject* prefab = _btnPrefab.get();
  for (const auto& record : itemList) {
    if (!prefab) break;
    engine::GameObject* cell = engine::Instantiate(prefab, transform());
    cell->SetActive(true);
    auto* btn = cell->GetComponent<ItemBtn>();
    if (!btn) continue;
    btn->InitAtTailor(record, Stats.get(), Mats.get());
    if (auto* click = cell->GetComponent<engine::Button>()) {
      // Whatever handlers the cell came with are dropped, so one tap makes one selection.
      click->onClick.RemoveAllListeners();
      engine::Ref<ItemBtn> ref(btn);
      click->onClick.AddListener(CallBack<>([ref] {
        // The reference is tested at the time of the tap, as the cell may have been cleared by
        // then.
        if (ref) ref->SelectToTailor();
      }));
    }
    // Each match moves to the very front, so the later one ends up first: 5, 106, 11 becomes 11,
    // 106, 5.
    if (guiding && std::find(std::begin(kGuideOutfits), std::end(kGuideOutfits), record->id) != std::end(kGuideOutfits))
      cell->transform()->SetAsFirstSibling();
  }
  if (NotHaveObj) NotHaveObj->SetActive(false);
  StartRoutine(SignalListBuilt());
}

engine::Routine TailorSpawnItemBtn::SignalListBuilt() {
  // The signal follows the build by 0.2 seconds, and every rebuild starts a routine of its own.
  co_await engine::WaitSeconds(0.2f);
  PlayerGuideManager::AnimationFinishSignal(2);
}

// ---- help pages

void TailorTipsView::OnSetData(std::any value) {
  BattleTipsView::OnSetData(value);
  model = VModel::CopyData<TailorTipsViewModel>(this, value);
}

}  // namespace varel::game

// The registered names are plain strings and do not follow when a member is renamed in C++.
ENGINE_REGISTER(varel::game::TailorRoleInit, engine::Component) {
  using T = varel::game::TailorRoleInit;
  t.Field("Roles", &T::Roles);
  t.Field("space", &T::space);
  t.Field("tailorScrollRectSnap", &T::tailorScrollRectSnap);
  t.Method("Init", &T::Init);
}
ENGINE_REGISTER(varel::game::TailorViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::TailorViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::TailorView, varel::game::View) {
  using V = varel::game::TailorView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Field("Stats", &V::Stats);
  t.Field("TailorSuccessPanel", &V::TailorSuccessPanel);
  t.Field("tailorRoleInit", &V::tailorRoleInit);
  t.Field("InitTimeline", &V::InitTimeline);
  t.Field("_tailorSpawnItemBtn", &V::_tailorSpawnItemBtn);
  t.Field("hairbtn", &V::hairbtn);
  t.Field("_upgradeRoleSelect", &V::_upgradeRoleSelect);
  t.Field("_tailorRecipeControl", &V::_tailorRecipeControl);
  t.Field("BtnTipsGlow", &V::BtnTipsGlow);
  t.Method("SelectPosition", &V::SelectPosition);
  t.Method("ShowTailorTipsView", &V::ShowTailorTipsView);
  t.Method("BackToMainView", &V::BackToMainView);
  t.Method("GoToClothChangingView", &V::GoToClothChangingView);
  t.Method("RefreshItemList", &V::RefreshItemList);
  t.Method("SelectTailorRole", &V::SelectTailorRole);
}
ENGINE_REGISTER(varel::game::TailorSpawnItemBtn, engine::Component) {
  using T = varel::game::TailorSpawnItemBtn;
  t.Field("_btnPrefab", &T::_btnPrefab);
  t.Field("Stats", &T::Stats);
  t.Field("Mats", &T::Mats);
  t.Field("NotHaveObj", &T::NotHaveObj);
  t.Field("tailorView", &T::tailorView);
  t.Method("SpawnBtn", &T::SpawnBtn);
}
ENGINE_REGISTER(varel::game::TailorTipsViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::TailorTipsViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::TailorTipsView, varel::game::BattleTipsView) {}
