/*
 * Turns the player's inventory maps into sorted vectors that the backpack's lists read by index.
 * InitBackpack is the full rebuild: it reads two item ids from the constants, sorts materials into
 * three maps, then calls SortMyList and InitClothLists. The rebuild keeps ids without a config row
 * out of the lists, and the sort keys rely on that when they dereference rows unchecked. Clothes
 * are filed in a grid by role and position, so applying a filter is a lookup and needs no scan.
 */
#include "game/items/backpack_manager.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "config/constant_db.h"
#include "config/item_db.h"
#include "config/item_equip_db.h"
#include "engine/base/log.h"
#include "game/items/inventory_service.h"

namespace varel::game {
namespace {

constexpr int kShowInItems = 1, kShowInMaterials = 2;
constexpr int kTailorType = 2, kStarType = 4;

int BackpackConstant(const char* key) {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

std::shared_ptr<ItemModel> BackpackItemRow(int id) {
  auto items = ItemDB::gi();
  return items ? items->GetDataById(id) : nullptr;
}

std::shared_ptr<ItemEquipModel> BackpackEquipRow(int id) {
  auto equips = ItemEquipDB::gi();
  return equips ? equips->GetDataById(id) : nullptr;
}

// Higher quality, then higher item type, then lower id. Rows are present: the lists hold only ids with one.
std::tuple<int, int, int> MaterialOrderKey(const BackpackManager::Entry& e) {
  auto row = BackpackItemRow(e.first);
  // Negation makes larger values sort first: quality 5 gives -5, which comes before -4. The id
  // breaks ties, so the order is fully determined.
  return {-row->Quality, -row->Type, e.first};
}

void MoveEntryToFront(std::vector<BackpackManager::Entry>& list, int id) {
  auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; });
  // The rotation shifts the entries before the match by one and keeps their order: moving c in a,
  // b, c, d gives c, a, b, d. An id that is not in the list changes nothing.
  if (it != list.end()) std::rotate(list.begin(), it, it + 1);
}

const std::vector<BackpackManager::Entry> kNoClothes;

}  // namespace

void BackpackManager::InitBackpack() {
  // Both ids must be read before SortMyList, which uses them to pin entries to the front.
  vitalityItemID = BackpackConstant("VitalityItemId");
  vitalityItemIDBIG = BackpackConstant("VitalityItemIdBig");
  WupinDic.Clear();
  TailorCailiaoDic.Clear();
  StarCailiaoDic.Clear();
  for (const auto& [id, count] : InventoryService::MaterialInventory) {
    if (count == 0) continue;
    auto row = BackpackItemRow(id);
    if (!row) continue;
    if (row->ShowType == kShowInItems) WupinDic[id] = count;
    else if (row->ShowType == kShowInMaterials && row->Type == kTailorType) TailorCailiaoDic[id] = count;
    else if (row->ShowType == kShowInMaterials && row->Type == kStarType) StarCailiaoDic[id] = count;
  }
  SortMyList();
  InitClothLists();
}

void BackpackManager::SortMyList() {
  auto copy = [](const engine::OrderedMap<int, int>& from) {
    std::vector<Entry> out;
    for (const auto& [id, count] : from) out.emplace_back(id, count);
    return out;
  };
  WupinList = copy(WupinDic);
  TailorCailiaoList = copy(TailorCailiaoDic);
  StarCailiaoList = copy(StarCailiaoDic);
  // Usable items first (an IsUsed other than 1 ranks as not usable, so the order stays a strict weak one).
  std::stable_sort(WupinList.begin(), WupinList.end(), [](const Entry& a, const Entry& b) {
    auto ra = BackpackItemRow(a.first), rb = BackpackItemRow(b.first);
    auto key = [](const ItemModel& r, int id) { return std::tuple(r.IsUsed == 1 ? 0 : 1, -r.Quality, -r.Type, id); };
    return key(*ra, a.first) < key(*rb, b.first);
  });
  // The second move lands ahead of the first, so vitalityItemID ends up first and
  // vitalityItemIDBIG second when both are owned.
  MoveEntryToFront(WupinList, vitalityItemIDBIG);
  MoveEntryToFront(WupinList, vitalityItemID);
  auto byMaterial = [](const Entry& a, const Entry& b) { return MaterialOrderKey(a) < MaterialOrderKey(b); };
  std::stable_sort(TailorCailiaoList.begin(), TailorCailiaoList.end(), byMaterial);
  std::stable_sort(StarCailiaoList.begin(), StarCailiaoList.end(), byMaterial);
}

void BackpackManager::InitClothLists() {
  for (auto& row : ClothLists)
    for (auto& list : row) list.clear();
  for (const auto& [id, record] : InventoryService::EquipItemInventory) {
    auto row = BackpackEquipRow(id);
    if (!row || !record) continue;
    // Index 0 is reserved for "all", so a row naming 0 is refused just like one past the grid;
    // this also keeps the indexing below in bounds.
    if (row->RoleId < 1 || row->RoleId >= kRoles || row->Position < 1 || row->Position >= kPositions) {
      engine::console::Error("BackpackManager: cloth " + std::to_string(id) + " names role " +
                             std::to_string(row->RoleId) + " at position " + std::to_string(row->Position) +
                             ", outside the backpack's filters");
      continue;
    }
    const Entry entry(id, record->amount);
    // A cloth of role 3 at position 2 goes into [0][0], [0][2], [3][0] and [3][2], one list for
    // each filter pair that matches it.
    ClothLists[0][0].push_back(entry);
    ClothLists[0][row->Position].push_back(entry);
    ClothLists[row->RoleId][0].push_back(entry);
    ClothLists[row->RoleId][row->Position].push_back(entry);
  }
  sortClothList();
}

void BackpackManager::sortClothList() {
  auto key = [](const Entry& e) {
    auto row = BackpackEquipRow(e.first);
    return std::tuple(row->RoleId, row->Position, -row->Quality, e.first);
  };
  for (auto& row : ClothLists)
    for (auto& list : row)
      std::stable_sort(list.begin(), list.end(), [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
}

const std::vector<BackpackManager::Entry>& BackpackManager::ClothList(int roleId, int position) const {
  if (roleId < 0 || roleId >= kRoles || position < 0 || position >= kPositions) {
    engine::console::Error("BackpackManager: no cloth list for role " + std::to_string(roleId) + " at position " +
                           std::to_string(position));
    // The function returns a reference, so the empty result has to be an object that outlives the
    // call.
    return kNoClothes;
  }
  return ClothLists[roleId][position];
}

}  // namespace varel::game
