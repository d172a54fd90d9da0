// The workshop's cells: upgrade and star-up, tailoring, decompose and replacement. A cell shows a piece and
// hands the tapped record to the screen's panels.
#include <algorithm>
#include <memory>
#include <string>

#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "config/text_db.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/time_text.h"
#include "engine/base/log.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frame/view/view_mgr.h"
#include "game/items/inventory_service.h"
#include "game/items/item_btn.h"
#include "game/outfits/cloth_equipping.h"
#include "game/outfits/clothing_tips_view.h"
#include "game/outfits/outfits_joins.h"
#include "game/workshop/replacement_manager.h"
#include "game/workshop/workshop_panels.h"
#include "resources/sprite_loader.h"

namespace varel::game {
namespace {

constexpr int kReplacementNameLength = 6;
// The limit is inclusive: a piece at skill level 4 can still show the red dot, one at level 5
// cannot.
constexpr int kTopSkillLevelForRedDot = 4;
constexpr float kUnselectedTailor = 0.5f;
const engine::Vector3 kUpgradeBadgeAt{-54, -17, 0};

// Gives null for an empty reference, so callers test the result and skip a panel the cell was not
// given.
template <class T>
T* PanelOn(const engine::Ref<engine::GameObject>& panel) {
  return panel ? panel->GetComponent<T>() : nullptr;
}

// Reads the role from _replaceClothID, not from a parameter, so the caller must set that field
// before asking for a shown badge.
void Badge(ItemBtn& cell, bool shown) {
  if (!cell.RoleBelongTag) return;
  cell.RoleBelongTag->gameObject()->SetActive(shown);
  if (!shown) return;
  auto equips = ItemEquipDB::gi();
  if (auto row = equips ? equips->GetDataById(cell._replaceClothID) : nullptr)
    cell.RoleBelongTag->sprite(SpriteLoader::LoadRoleBelongSprite(row->RoleId));
}

// The replacement cells' look of a piece; false (logged) when the id has no Item row.
bool ShowReplacementPiece(ItemBtn& cell, int id, std::shared_ptr<EquipItem> record) {
  auto items = ItemDB::gi();
  auto row = items ? items->GetDataById(id) : nullptr;
  // The row is checked before the cell is touched: on false the cell still holds its earlier
  // record, icon and labels.
  if (!row) {
    engine::console::Error("ID为" + std::to_string(id) + "的时装道具,未在道具表配置");
    return false;
  }
  cell.tmpItemModel = row;
  // The record may be null, as for a piece the player does not own. The cell is then drawn with 0
  // stars and level 0, and the result is still true.
  cell._equipItem = std::move(record);
  auto texts = TextDB::gi();
  auto name = texts ? texts->GetDataById(row->Name) : nullptr;
  // A missing name is only logged. The icon, labels, stars and level are still filled in, and the
  // name text keeps what it showed before.
  if (!name)
    engine::console::Error("ID为" + std::to_string(id) + "的道具,文本字段ID为" + std::to_string(row->Name) + "未配置正确");
  else if (cell._itemName)
    cell._itemName->text(Utils::TruncateItemNameString(name->Text, kReplacementNameLength));
  cell.loadItemBigIcon();
  // The four labels exclude one another: quality 3 shows SRLabel and hides the rest, and a quality
  // outside 1 to 4 hides all four. Each is set on every fill because a cell may have shown another
  // piece before.
  ItemBtn::ShowPart(cell.NLabel, row->Quality == 1);
  ItemBtn::ShowPart(cell.RLabel, row->Quality == 2);
  ItemBtn::ShowPart(cell.SRLabel, row->Quality == 3);
  ItemBtn::ShowPart(cell.SSRLabel, row->Quality == 4);
  cell.showStars(cell._equipItem ? cell._equipItem->star : 0);
  if (cell._levelText) cell._levelText->text(std::to_string(cell._equipItem ? cell._equipItem->level : 0));
  return true;
}

// Covers two kinds of miss, an id with no entry and an entry holding a null record. Both are
// logged and both give null, which ShowReplacementPiece accepts.
std::shared_ptr<EquipItem> OwnedPiece(int id) {
  const auto* record = InventoryService::EquipItemInventory.Find(id);
  if (!record || !*record) engine::console::Error("ItemBtn: piece " + std::to_string(id) + " is not owned");
  return record ? *record : nullptr;
}

// The copies the decomposition screen holds as chosen for the cell's outfit. The screen's choice is the one
// that counts: a decomposition's answer clears it without telling the cells.
int DecomposeChoice(const ItemBtn& cell) {
  auto controller = DecomposeController::gi();
  // Without a controller the cell's own count is the only one there is. With a controller that
  // count is ignored, and an outfit without an entry counts as 0.
  if (!controller) return cell.decomposeCurrentSelected;
  const int* chosen = controller->ItemSelectedToDecompose.Find(cell._itemID);
  return chosen ? *chosen : 0;
}

// The inventory replaces an outfit's record on every change, so the one the list was filled with may be out
// of date: the cell takes the record held now and shows its copies with the screen's choice.
void ShowHeldForDecompose(ItemBtn& cell) {
  // The record is replaced before the number is written, because SetDecomposeNum builds its text
  // from the cell's _amount. When the join gives no record the cell keeps the one it has, and the
  // number is still refreshed.
  if (auto held = OutfitsJoins::Get().OwnedOutfit(cell._itemID)) cell.KeepRecord(std::move(held));
  cell.SetDecomposeNum(DecomposeChoice(cell));
}

}  // namespace

// ---- upgrade and star-up

void ItemBtn::loopInitAtUpgradeAndStarUp(int index) {
  auto* parent = transform()->parent();
  auto* list = parent ? parent->gameObject()->GetComponent<UpgradeSpawnItemBtn>() : nullptr;
  // An index outside showingList, or a null entry in it, leaves the cell as it was.
  if (!list || index < 0 || index >= static_cast<int>(list->showingList.size()) || !list->showingList[index]) return;
  InitAtUpgradeAndStarUp(list->showingList[index]);
}

void ItemBtn::InitAtUpgradeAndStarUp(std::shared_ptr<EquipItem> record) {
  if (!record) return;
  UpdateUpgradeBtn(std::move(record));
  // The wearing tag and the selection are cleared first because the cell may have shown another
  // piece; the checks further down turn them on again where they apply to this one.
  HideWearingTag();
  itemUnselected();
  auto controller = UpgradeController::gi();
  if (RoleBelongTag) {
    // A selected role hides the badge. Role 0, or no controller at all, counts as no role chosen,
    // and the badge then tells whose piece it is.
    if (controller && controller->SelectedRoleID != 0) {
      RoleBelongTag->gameObject()->SetActive(false);
    } else {
      showRoleBelongTag();
      RoleBelongTag->transform()->localPosition(kUpgradeBadgeAt);
    }
  }
  if (auto sets = ClothEquipping::gi(); sets && _itemModel) {
    const int role = _itemModel->RoleId, position = _itemModel->Position;
    // InGrid must pass before roleEquipping is indexed, since role and position come from the
    // config row and could lie outside the array.
    if (ClothEquipping::InGrid(role, position)) {
      if (const auto& worn = sets->roleEquipping[role][position]; worn && worn->id == _itemID) ShowWearingTag();
    } else {
      engine::console::Error("ItemBtn: piece " + std::to_string(_itemID) + " names no outfit slot");
    }
  }
  // After a refill the piece being edited may sit in a different cell, so the controller's
  // EdittingItemBtn is pointed at this one again.
  if (controller && controller->m_equipItem && controller->m_equipItem->id == _itemID) {
    itemSelected();
    controller->EdittingItemBtn = gameObject();
  }
}

void ItemBtn::checkSkillLevelRedDot() {
  auto controller = UpgradeController::gi();
  // All conditions must hold together. With the controller allowing the dot, skill level 4 and
  // amount 2 show it; level 5, or an amount of 1, hides it. A missing controller or record hides
  // it too.
  const bool shown = controller && controller->ShowSkillLevelRedDot() && _equipItem &&
                     _equipItem->skilllevel <= kTopSkillLevelForRedDot && _equipItem->amount >= 2;
  ItemBtn::ShowPart(SkillLevelRedDot, shown);
}

// The highlight moves even when there is no controller; only the stats and the edited cell depend
// on it.
void ItemBtn::SelectToUpgradeOrStar() {
  SelectAmongSiblings();
  auto controller = UpgradeController::gi();
  if (!controller) return;
  controller->InitUpgradeItemStats(_equipItem);
  controller->EdittingItemBtn = gameObject();
}

void ItemBtn::InitAtUpgrade(std::shared_ptr<EquipItem> record, engine::GameObject* itemStats) {
  // The panel is kept even when the record is null, so a later selection can still reach it.
  _itemStats = itemStats;
  if (record) ShowUpgradeFace(std::move(record));
}

// The record goes in first and the row lookup second, because the steps after them take no
// arguments and draw from the cell's own state.
void ItemBtn::ShowUpgradeFace(std::shared_ptr<EquipItem> record) {
  KeepRecord(std::move(record));
  findTargetItemInfo();
  loadItemName();
  showRarity();
  loadItemIcon();
  showQuality();
  getAttrDic();
  showItemLevel();
}

// Adds the skill level red dot to the shared face. InitAtUpgrade draws the same face but leaves
// the dot alone.
void ItemBtn::UpdateUpgradeBtn(std::shared_ptr<EquipItem> record) {
  if (!record) return;
  ShowUpgradeFace(std::move(record));
  checkSkillLevelRedDot();
}

void ItemBtn::InitAtStar(std::shared_ptr<EquipItem> record, engine::GameObject* itemStats,
                         engine::GameObject* materials) {
  _MaterialNeedLayout = materials;
  InitAtUpgrade(std::move(record), itemStats);
}

// Each target is optional and handled on its own: a missing stats panel, for example, does not
// stop the materials or the preview from being filled. The preview also needs _itemModel, which
// supplies the role.
void ItemBtn::SelectToStarUp() {
  SelectAmongSiblings();
  if (auto* stats = PanelOn<StarItemStatsControl>(_itemStats)) stats->InitStarItemStats(_equipItem);
  if (auto* materials = PanelOn<StarUpMaterialControl>(_MaterialNeedLayout)) materials->Init(_equipItem);
  if (auto controller = UpgradeController::gi()) controller->EdittingItemBtn = gameObject();
  if (auto preview = UpgradeLive2DControl::gi(); preview && _itemModel)
    preview->LoadLive2DAndChangeCloth(_itemModel->RoleId, _equipItem);
}

void ItemBtn::SelectToUpgrade() {
  SelectAmongSiblings();
  if (auto* stats = PanelOn<ItemStatsControl>(_itemStats)) stats->InitItemStats(_equipItem);
  if (auto controller = UpgradeController::gi()) controller->EdittingItemBtn = gameObject();
  if (auto preview = UpgradeLive2DControl::gi(); preview && _itemModel)
    preview->LoadLive2DAndChangeCloth(_itemModel->RoleId, _equipItem);
}

// ---- tailoring

void ItemBtn::InitAtTailor(std::shared_ptr<EquipItem> record, engine::GameObject* itemStats,
                           engine::GameObject* materials) {
  // Both panels are stored ahead of the null check, so they are replaced even when there is no
  // record to show.
  _itemStats = itemStats;
  _MaterialNeedLayout = materials;
  if (!record) return;
  KeepRecord(std::move(record));
  findTargetItemInfo();
  loadItemName();
  showRarity();
  loadItemIcon();
  showStars(0);
  hideLevelText();
  showRoleBelongTag();
  // Every filled cell starts dimmed; TailorSelect then brings it back to full alpha if the recipe
  // panel already holds this piece, which keeps the selection across a refill.
  if (canvasGroup) canvasGroup->alpha(kUnselectedTailor);
  auto* recipe = PanelOn<TailorRecipeControl>(_MaterialNeedLayout);
  if (recipe && recipe->_equipItem && recipe->_equipItem->id == _itemID) TailorSelect();
  const auto finished = ENGINE_BIND(this, ItemBtn::TailorUnselect);
  // Removing before adding leaves one registration however often the cell is filled. Otherwise
  // three fills would run TailorUnselect three times for one event.
  Messenger::RemoveEventListener("TAILFINISH", finished);
  Messenger::AddEventListener("TAILFINISH", this, finished);
}

void ItemBtn::TailorSelect() {
  itemSelected();
  if (canvasGroup) canvasGroup->alpha(1);
}

void ItemBtn::TailorUnselect() {
  itemUnselected();
  if (canvasGroup) canvasGroup->alpha(kUnselectedTailor);
}

void ItemBtn::SelectToTailor() {
  // Tailor cells show selection through alpha as well, so each sibling goes through
  // TailorUnselect. The loop runs before TailorSelect so that this cell ends up selected even if
  // Siblings() includes it.
  for (auto* cell : Siblings()) cell->TailorUnselect();
  TailorSelect();
  if (auto* recipe = PanelOn<TailorRecipeControl>(_MaterialNeedLayout)) recipe->Init(_equipItem);
}

// ---- decompose

void ItemBtn::InitAtDecompose(std::shared_ptr<EquipItem> record, engine::GameObject* popUp) {
  _popUp = popUp;
  if (!record) return;
  KeepRecord(std::move(record));
  // Drops the count of the piece shown before; InitDecomposeSelectedText below puts back the
  // screen's choice for this outfit if there is one.
  decomposeCurrentSelected = 0;
  findTargetItemInfo();
  loadItemName();
  showRarity();
  loadItemIcon();
  showStars(0);
  hideLevelText();
  InitDecomposeSelectedText();
  showRoleBelongTag();
  // One registration however often the list fills the cell again, as the backpack's cells.
  const auto follow = ENGINE_BIND(this, ItemBtn::refreshDecompose);
  Messenger::RemoveEventListener(Notif::EQUIPMENT_INFO_UPDATED, follow);
  Messenger::AddEventListener(Notif::EQUIPMENT_INFO_UPDATED, this, follow);
}

void ItemBtn::refreshDecompose(std::shared_ptr<EquipItem> /*previous*/, std::shared_ptr<EquipItem> now) {
  // The event's record only tells which outfit changed; what the cell shows is fetched again
  // through ShowHeldForDecompose. A null record, another outfit's id and a cell with id 0 are
  // ignored.
  if (now && _itemID != 0 && now->id == _itemID) ShowHeldForDecompose(*this);
}

void ItemBtn::InitDecomposeSelectedText() {
  auto controller = DecomposeController::gi();
  if (!controller) {
    // The first cell filled without a controller creates it and enters its outfit with 0; cells
    // filled later find the controller and take the path below.
    controller = DecomposeController::Create(true);
    controller->ItemSelectedToDecompose[_itemID] = 0;
    controller->UpdateTotalSelected();
    SetDecomposeNum(0);
    return;
  }
  // A choice made before the list was filled again is kept.
  if (const int* chosen = controller->ItemSelectedToDecompose.Find(_itemID)) {
    SetDecomposeNum(*chosen);
    return;
  }
  // Reached only when the outfit has no entry. Find is used above because indexing could not tell
  // a missing entry from a choice of 0.
  controller->ItemSelectedToDecompose[_itemID] = 0;
  SetDecomposeNum(0);
}

// Stores the count even without a text to show it. The limit is one less than the amount, so one
// copy is always left out: amount 5 with 2 chosen reads "2/4", and amount 0 reads "0/0" instead of
// showing -1. The count itself is not clamped here.
void ItemBtn::SetDecomposeNum(int n) {
  decomposeCurrentSelected = n;
  if (!DecomposeSelectedText) return;
  DecomposeSelectedText->gameObject()->SetActive(true);
  DecomposeSelectedText->text(std::to_string(n) + "/" + std::to_string(std::max(_amount - 1, 0)));
}

// The picker opens on what the account holds and has chosen now, not on what the list was filled with.
void ItemBtn::SelectToDecompose() {
  auto* popUp = PanelOn<DecomposePopUpWindowControl>(_popUp);
  if (!popUp) return;
  ShowHeldForDecompose(*this);
  popUp->ShowPanelAndInit(_equipItem, decomposeCurrentSelected, this);
}

// ---- replacement

void ItemBtn::InitAtReplacementItem(int index) {
  auto manager = ReplacementManager::gi();
  if (!manager) return;
  const int role = manager->selectedRoleID, position = manager->selectedPosition;
  // Both values index ClothLists directly below, so they are checked against its dimensions first;
  // a bad pair is logged and the cell stays unchanged.
  if (role < 0 || role >= ReplacementManager::kRoles || position < 0 || position >= ReplacementManager::kPositions) {
    engine::console::Error("ItemBtn: no replacement list for role " + std::to_string(role) + " at position " +
                           std::to_string(position));
    return;
  }
  const auto& list = manager->ClothLists[role][position];
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  _replaceClothID = list[index].first;
  setReplacementItem(_replaceClothID);
}

void ItemBtn::setReplacementItem(int clothId) {
  // Set before anything is drawn because Badge and the click handlers read it. It holds the new id
  // even when the id has no Item row and the method returns early.
  _replaceClothID = clothId;
  if (!ShowReplacementPiece(*this, clothId, OwnedPiece(clothId))) return;
  auto manager = ReplacementManager::gi();
  // The badge is shown when no role is selected, since the list can then mix roles; a missing
  // manager counts the same.
  Badge(*this, !manager || manager->selectedRoleID == 0);
  if (manager && clothId == manager->selected1ClothID) itemSelected();
  else itemUnselected();
}

void ItemBtn::setReplacementItemWithEquipItem(const EquipItem& record) {
  _replaceClothID = record.id;
  // The cell gets its own copy of the record, so later changes to the caller's object do not reach
  // it. The selection mark is left as it was.
  if (!ShowReplacementPiece(*this, record.id, std::make_shared<EquipItem>(record))) return;
  Badge(*this, true);
}

// Draws the piece only: _replaceClothID, the badge and the selection stay as they were, so a click
// still sends the id set earlier.
void ItemBtn::SetOutReplacementItem(int clothId) { ShowReplacementPiece(*this, clothId, OwnedPiece(clothId)); }

void ItemBtn::ClickReplacementItemSelect1Btn() {
  // Listeners are told before the highlight moves. The second button's handler differs only in the
  // event it sends.
  Messenger::DispatchEvent("REPLACEMENT_SELECT_ONE_CLOTH_SELECT", _replaceClothID);
  SelectAmongSiblings(2);
}

void ItemBtn::ClickReplacementItemSelect2Btn() {
  Messenger::DispatchEvent("REPLACEMENT_SELECT_TWO_CLOTH_SELECT", _replaceClothID);
  SelectAmongSiblings(2);
}

void ItemBtn::ShowClothDetail() {
  // Id 0 means no cloth has been put in the cell yet.
  if (_replaceClothID == 0) return;
  if (auto* tips = ViewMgr::ShowView<ClothingTipsView>()) tips->IsTip(_replaceClothID);
}

}  // namespace varel::game
