/*
 * Runs the decomposition screen: a frame that leads back to the workshop hall, and a list of the
 * owned outfits of one part that have more than one copy. SpawnBtn filters the owned records by
 * the part in their table row and passes them to instantiateBtns, which fills the list's existing
 * children before it makes new ones. The part is remembered, so RefreshList can build the same
 * list again once counts have changed.
 */
#include "game/wardrobe/decompose_view.h"

#include "config/tables/outfit_tables.h"
#include "core/callback.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/reflect/register.h"
#include "engine/ui/controls/button.h"
#include "frame/items/equip_item.h"
#include "frame/view/view_mgr.h"
#include "game/items/item_btn.h"
#include "game/outfits/outfits_joins.h"

namespace varel::game {

void DecomposeView::OnSetData(std::any value) {
  View::OnSetData(value);
  model = VModel::CopyData<DecomposeViewModel>(this, value);
}

void DecomposeView::OnEnabled() {
  BaseView::OnEnabled();
  ViewMgr::NotePresent(this, true);
}

void DecomposeView::BackToMainView() {
  if (!ViewMgr::ShowView(std::string("ClothingCraftView")))
    engine::console::Error("DecomposeView: could not open ClothingCraftView");
  ViewMgr::CloseView("DecomposeView");
}

void DecomposeSpawnItemBtn::SpawnBtn(int part) {
  transform()->localPosition({0, 0, 0});
  preListCode = part;
  auto outfits = ItemEquipDB::gi();
  std::vector<std::shared_ptr<EquipItem>> listed;
  for (const auto& record : OutfitsJoins::Get().OwnedOutfits()) {
    // A record without a table row is dropped, since its part can't be told.
    auto row = record && outfits ? outfits->GetDataById(record->id) : nullptr;
    if (row && row->Position == part) listed.push_back(record);
  }
  instantiateBtns(listed);
}

void DecomposeSpawnItemBtn::instantiateBtns(const std::vector<std::shared_ptr<EquipItem>>& outfits) {
  engine::Transform* list = transform();
  int shown = 0;
  for (const auto& record : outfits) {
    // One copy is no spare. Counts of 1, 3 and 2 give two buttons, in children 0 and 1, as `shown`
    // only advances for listed records.
    if (record->amount <= 1) continue;
    engine::GameObject* cell = nullptr;
    if (shown < list->childCount()) {
      cell = list->GetChild(shown)->gameObject();
      cell->SetActive(true);
    } else if (engine::GameObject* prefab = _btnPrefab.get()) {
      cell = engine::Instantiate(prefab, list);
      cell->SetActive(true);
    }
    ++shown;
    auto* btn = cell ? cell->GetComponent<ItemBtn>() : nullptr;
    if (!btn) continue;
    btn->InitAtDecompose(record, PopUp.get());
    // A reused button keeps exactly the one click action.
    if (auto* click = cell->GetComponent<engine::Button>()) {
      click->onClick.RemoveAllListeners();
      // The click tests this reference when it runs instead of holding a bare pointer.
      engine::Ref<ItemBtn> ref(btn);
      click->onClick.AddListener(CallBack<>([ref] {
        if (ref) ref->SelectToDecompose();
      }));
    }
  }
  // Children left from a longer list are hidden and kept for reuse: with five children and two
  // shown, 2 to 4 go dark.
  for (int k = shown; k < list->childCount(); ++k) list->GetChild(k)->gameObject()->SetActive(false);
  if (NotHaveObj) NotHaveObj->SetActive(shown == 0);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::DecomposeViewModel, varel::game::VModel) {}
ENGINE_REGISTER(varel::game::DecomposeViewController, varel::game::IUIController) {}
ENGINE_REGISTER(varel::game::DecomposeView, varel::game::View) {
  using V = varel::game::DecomposeView;
  t.Field("model", &V::model, engine::Visibility::Private);
  t.Method("BackToMainView", &V::BackToMainView);
}
ENGINE_REGISTER(varel::game::DecomposeSpawnItemBtn, engine::Component) {
  using T = varel::game::DecomposeSpawnItemBtn;
  t.Field("_btnPrefab", &T::_btnPrefab);
  t.Field("PopUp", &T::PopUp);
  t.Field("NotHaveObj", &T::NotHaveObj);
  // preListCode is not registered: it is run-time state that SpawnBtn sets.
  t.Method("SpawnBtn", &T::SpawnBtn);
  t.Method("RefreshList", &T::RefreshList);
}
