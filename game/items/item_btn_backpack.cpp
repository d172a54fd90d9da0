// The backpack's cells: items, materials and clothes, filled by row index, and what a tap does.
#include <algorithm>
#include <string>

#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/time_service.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/items/resource.h"
#include "frame/view/view_mgr.h"
#include "game/items/backpack_manager.h"
#include "game/items/backpack_select_item_panel.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/items/items_joins.h"
#include "proto/logic.pb.h"
#include "resources/sprite_loader.h"
#include "ui/popup/popup_message_manager.h"
#include "ui/popup/ui_item_view.h"
#include "ui/popup/popup_joins.h"

namespace varel::game {
namespace {

// The name cut, the Type and Kind values that ClickAtBackpacWupin branches on, and the text ids of
// its popups. A package Kind outside 1 to 3 matches no branch there, so a tap on it has no effect.
constexpr int kBackpackNameLength = 6;
constexpr int kPackageType = 19;
constexpr int kRandomPackage = 1, kChoicePackage = 2, kFixedChoicePackage = 3;
constexpr int kVitalityTitle = 2045, kUseTitle = 2793;
constexpr int kAnyAmount = 99999;

// A missing table or row reads as 0, so callers can't tell it from a constant whose value really
// is 0. ClickAtBackpacWupin copes with this by refusing id 0 before it compares ids.
int ConstantValue(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

std::string TextOf(int id) {
  auto texts = TextDB::gi();
  auto row = texts ? texts->GetDataById(id) : nullptr;
  return row ? row->Text : "";
}

// An id that isn't in the inventory counts as 0 owned, so the fill still works after the last
// piece is spent.
int OwnedCount(int id) {
  const int* count = InventoryService::MaterialInventory.Find(id);
  return count ? *count : 0;
}

// Fills the cell for an id and a count; false when the id has no Item row (logged).
bool FillBackpackCell(ItemBtn& cell, int id, int count) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(id) : nullptr;
  // Stored before the null check on purpose: a missing row must overwrite the model of the cell's
  // previous item, or later code would go on using the old one.
  cell.tmpItemModel = row;
  if (!row) {
    engine::console::Error("ID为" + std::to_string(id) + "的时装道具,未在道具表配置");
    return false;
  }
  auto texts = TextDB::gi();
  auto name = texts ? texts->GetDataById(row->Name) : nullptr;
  // A missing name is logged but doesn't stop the fill. The icon, count and labels below are still
  // set and the result is still true; false is kept for a missing Item row.
  if (!name)
    engine::console::Error("ID为" + std::to_string(id) + "的道具,文本字段ID为" + std::to_string(row->Name) + "未配置正确");
  else if (cell._itemName)
    cell._itemName->text(Utils::TruncateItemNameString(name->Text, kBackpackNameLength));
  if (cell._itemImage)
    if (auto* icon = SpriteLoader::loadItemIcon(id)) cell._itemImage->texture(icon);
  if (cell.CountDownText) {
    const bool expires = row->DeadTime >= 1;
    // The countdown is switched off as well as on, because a refilled cell may still show the one
    // of an item that expired. A DeadTime below 1 means no expiry.
    cell.CountDownText->gameObject()->SetActive(expires);
    if (expires) {
      auto clock = TimeService::gi();
      const int64_t now = clock ? clock->GetTime_UnixLong() : 0;
      // The difference is taken in 64 bits and narrowed only afterwards. With a DeadTime of
      // 1700086400 and a clock at 1700000000, 86400 seconds are left, which is one day.
      cell.CountDownText->text(Utils::SecondsToDayHourMin(engine::saturate::ToInt(int64_t{row->DeadTime} - now)));
    }
  }
  ItemBtn::ShowPart(cell.ConerSigns, row->CornerSign != 0);
  ItemBtn::ShowPart(cell.ConerSign1, row->CornerSign == 1);
  if (cell.CountText) {
    cell.CountText->gameObject()->SetActive(true);
    // A single piece shows no number, while 0 is written out: counts of 0, 1 and 12 give "0", an
    // empty text and "12".
    cell.CountText->text(count == 1 ? "" : std::to_string(count));
  }
  // One label fits each Quality from 1 to 4. All four are set on each fill, so the label of the
  // item shown before goes away; a quality outside that range shows none.
  ItemBtn::ShowPart(cell.NLabel, row->Quality == 1);
  ItemBtn::ShowPart(cell.RLabel, row->Quality == 2);
  ItemBtn::ShowPart(cell.SRLabel, row->Quality == 3);
  ItemBtn::ShowPart(cell.SSRLabel, row->Quality == 4);
  return true;
}

// An item or material cell follows item changes with one registration, however often it is refilled.
void Follow(ItemBtn* cell, const CallBack<std::shared_ptr<Materials>, std::shared_ptr<Materials>>& handler) {
  Messenger::RemoveEventListener("ITEM_INFO_UPDATED", handler);
  Messenger::AddEventListener("ITEM_INFO_UPDATED", cell, handler);
}

}  // namespace

void ItemBtn::InitAtBackpackWupin(int index) {
  auto manager = BackpackManager::gi();
  // An index outside the list leaves the cell as it was, with its former id and listener. The
  // index comes from the row being filled, so it is checked against the list as it is now.
  if (!manager || index < 0 || index >= static_cast<int>(manager->WupinList.size())) return;
  _BackpackWupinID = manager->WupinList[index].first;
  FillBackpackCell(*this, _BackpackWupinID, OwnedCount(_BackpackWupinID));
  Follow(this, ENGINE_BIND(this, ItemBtn::refreshBackpackWupin));
}

void ItemBtn::refreshBackpackWupin(std::shared_ptr<Materials> /*oldmat*/, std::shared_ptr<Materials> newmat) {
  // The event arrives for whichever item changed, so the cell picks out its own by id. The id is
  // read when the event comes, which lets one registration serve a cell that has since been
  // refilled with another item. Id 0 marks a cell that was never filled.
  if (!newmat || newmat->id != _BackpackWupinID || _BackpackWupinID == 0) return;
  // The count is read again from the inventory; the event's record serves only to recognise the
  // item.
  FillBackpackCell(*this, _BackpackWupinID, OwnedCount(_BackpackWupinID));
}

void ItemBtn::InitAtBackpackCailiao(int index) {
  auto manager = BackpackManager::gi();
  if (!manager || index < 0 || index >= static_cast<int>(manager->CailiaoList().size())) return;
  // Materials keep their id in a field of their own, apart from items and clothes. Each tap and
  // refresh method reads only the field its own fill has set, so fills and handlers must be paired
  // by kind.
  _BackpackCailiaoID = manager->CailiaoList()[index].first;
  FillBackpackCell(*this, _BackpackCailiaoID, OwnedCount(_BackpackCailiaoID));
  Follow(this, ENGINE_BIND(this, ItemBtn::refreshBackpackCailiao));
}

void ItemBtn::refreshBackpackCailiao(std::shared_ptr<Materials> /*oldmat*/, std::shared_ptr<Materials> newmat) {
  if (!newmat || newmat->id != _BackpackCailiaoID || _BackpackCailiaoID == 0) return;
  FillBackpackCell(*this, _BackpackCailiaoID, OwnedCount(_BackpackCailiaoID));
}

void ItemBtn::InitAtBackpackCloth(int index) {
  auto manager = BackpackManager::gi();
  if (!manager) return;
  const auto& list = manager->ClothList(manager->selectedRoleID, manager->selectedPosition);
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  _BackpackClothID = list[index].first;
  // The count comes from the list entry and not from the material inventory. Cloth cells don't
  // register for item changes either, so a new count shows when the cell is filled again.
  if (!FillBackpackCell(*this, _BackpackClothID, list[index].second)) return;
  if (!RoleBelongTag) return;
  // The tag naming the owning role is shown only while selectedRoleID is 0. With a role selected,
  // the list is already asked for by that role and the tag is hidden.
  if (manager->selectedRoleID != 0) {
    RoleBelongTag->gameObject()->SetActive(false);
    return;
  }
  RoleBelongTag->gameObject()->SetActive(true);
  auto equips = ItemEquipDB::gi();
  if (auto row = equips ? equips->GetDataById(_BackpackClothID) : nullptr)
    RoleBelongTag->sprite(SpriteLoader::LoadRoleBelongSprite(row->RoleId));
}

void ItemBtn::ClickAtBackpacWupin() {
  const int small = ConstantValue("VitalityItemId");
  const int big = ConstantValue("VitalityItemIdBig");
  auto items = ItemDB::gi();
  // The row is looked up again at the tap, so the branches below work with the table's present
  // data and not with what the last fill stored.
  tmpItemModel = items && _BackpackWupinID != 0 ? items->GetDataById(_BackpackWupinID) : nullptr;
  if (_BackpackWupinID == 0) return;
  // The fill logged a missing row and showed nothing of it: a tap on that cell does nothing either.
  if (!tmpItemModel) return;
  const int id = _BackpackWupinID;
  const int owned = OwnedCount(id);
  // Capturing by reference is fine here because select is only called before this method returns.
  // The confirm callback may run later, so it must not refer to these locals.
  auto select = [&](int title, CallBack<int> confirm) {
    // The starting amount can't exceed what is owned: with 7 pieces the popup gets 1 and 7, with
    // none it gets 0 and 0.
    PopupMessageManager::ShowMultiItemsSelect(TextOf(title), GAME_ELE_T_ITEM, id, std::min(1, owned), owned,
                                              std::move(confirm), {});
  };
  // The two vitality ids are tested before Type and IsUsed, so their own handlers win whatever the
  // item row says. Next come packages, then usable items, and what is left just opens the item
  // view.
  if (id == small) {
    select(kVitalityTitle, CallBack<int>([](int n) { PopupJoins::Get().UseSmallVitality(n); }));
  } else if (id == big) {
    select(kVitalityTitle, CallBack<int>([](int n) { PopupJoins::Get().UseBigVitality(n); }));
  } else if (tmpItemModel->Type == kPackageType) {
    if (tmpItemModel->Kind == kRandomPackage) select(kVitalityTitle, ENGINE_BIND(this, ItemBtn::useRamdomPackage));
    else if (tmpItemModel->Kind == kChoicePackage || tmpItemModel->Kind == kFixedChoicePackage)
      Messenger::DispatchEvent("BACKPACK_SHOW_SELECT_PANEL", id);
  } else if (tmpItemModel->IsUsed == 1) {
    select(kUseTitle, ENGINE_BIND(this, ItemBtn::useThisItem));
  } else if (auto* view = ViewMgr::ShowView<ui::UIItemView>()) {
    view->UpdateSimpleUI(id, ResourceType::TOOL, -1);
  }
}

void ItemBtn::useThisItem(int n) {
  // UseItem is a hook that other code fills in. While it is empty the tap is logged and nothing is
  // used up.
  if (auto& useItem = ItemsJoins::Get().UseItem) useItem(_BackpackWupinID, n);
  else engine::console::Error("ItemBtn: no item use service to use item " + std::to_string(_BackpackWupinID));
}

void ItemBtn::useRamdomPackage(int n) {
  auto& usePackage = ItemsJoins::Get().UsePackageItem;
  if (!usePackage) {
    engine::console::Error("ItemBtn: no package service to open package " + std::to_string(_BackpackWupinID));
    return;
  }
  // What the package gave is shown even once the cell is gone (the backpack closed meanwhile).
  usePackage(_BackpackWupinID, n, nullptr, CallBack<std::vector<PTGameElement>>(&ItemBtn::ramdomPackageSuccesscallback), {});
}

// Needs no cell, which is why it can be handed over as a plain function and run after the ItemBtn
// is gone.
void ItemBtn::ramdomPackageSuccesscallback(std::vector<PTGameElement> rewards) {
  PopupMessageManager::ShowInfo(PanelType::RewardPanel, {Resource::GetResource(rewards)});
}

void ItemBtn::ClickAtBackpackCailiao() {
  if (_BackpackCailiaoID == 0) return;
  if (auto* view = ViewMgr::ShowView<ui::UIItemView>())
    view->UpdateUI(_BackpackCailiaoID, kAnyAmount, ResourceType::TOOL, {});
}

// The cell changes nothing itself; it passes the cloth id on and leaves the reaction to the
// listeners of the event.
void ItemBtn::ClickAtBackpackCloth() { Messenger::DispatchEvent("BACKPACK_CLOTH_BTN_CLICK", _BackpackClothID); }

}  // namespace varel::game
