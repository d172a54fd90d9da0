/*
 * Turns the tailoring recipes into a lookup from any outcome to its whole trio, then files the
 * owned outfits found there into a grid by character and part. The relation has to be built before
 * the lists, because an outfit missing from it is left out of them. Both steps start from empty,
 * so they can be run again.
 */
#include "game/workshop/replacement_manager.h"

#include <algorithm>
#include <tuple>

#include "config/tables/outfit_tables.h"
#include "config/tables/workshop_tables.h"
#include "engine/base/log.h"
#include "frame/items/equip_item.h"
#include "game/outfits/outfits_joins.h"

namespace varel::game {

void ReplacementManager::buildNormalPerfectAccidentRelation() {
  // Cleared before the table check: without recipes the relation is empty, and so are the lists
  // built from it.
  CNPARelation.Clear();
  auto recipes = EquipSyntheticDB::gi();
  if (!recipes) return;
  for (const auto& row : recipes->GetAllData()) {
    if (!row || row->AccidentId == 0 || row->SuccessId == 0) continue;
    const ClothNPARelation relation{row->BaseEquipId, row->SuccessId, row->AccidentId};
    for (int id : {row->BaseEquipId, row->SuccessId, row->AccidentId}) CNPARelation[id] = relation;
  }
}

void ReplacementManager::InitClothLists() {
  for (auto& role : ClothLists)
    for (auto& list : role) list.clear();
  auto outfits = ItemEquipDB::gi();
  for (const auto& record : OutfitsJoins::Get().OwnedOutfits()) {
    if (!record || !CNPARelation.Find(record->id)) continue;
    auto row = outfits ? outfits->GetDataById(record->id) : nullptr;
    if (!row) continue;
    if (row->RoleId < 0 || row->RoleId >= kRoles || row->Position < 0 || row->Position >= kPositions) {
      engine::console::Error("ReplacementManager: outfit " + std::to_string(record->id) + " names character " +
                             std::to_string(row->RoleId) + " part " + std::to_string(row->Position) + ", skipped");
      continue;
    }
    const Entry entry{record->id, record->amount};
    // An outfit of character 3, part 2 lands in [0][0], [0][2], [3][0] and [3][2].
    ClothLists[0][0].push_back(entry);
    ClothLists[0][row->Position].push_back(entry);
    ClothLists[row->RoleId][0].push_back(entry);
    ClothLists[row->RoleId][row->Position].push_back(entry);
  }
  sortClothList();
}

void ReplacementManager::sortClothList() {
  auto outfits = ItemEquipDB::gi();
  auto key = [&outfits](const Entry& e) {
    auto row = outfits ? outfits->GetDataById(e.first) : nullptr;
    // Quality is negated so that an ascending sort puts quality 5 (-5) ahead of quality 3 (-3).
    return std::make_tuple(row ? row->RoleId : 0, row ? row->Position : 0, -(row ? row->Quality : 0), e.first);
  };
  for (auto& role : ClothLists)
    for (auto& list : role)
      std::stable_sort(list.begin(), list.end(), [&key](const Entry& a, const Entry& b) { return key(a) < key(b); });
}

// The pair keeps the order normal, perfect, accident without the id asked for: in a recipe 10, 11,
// 12, asking for 11 gives (10, 12).
std::pair<int, int> ReplacementManager::OtherVariants(int clothId) const {
  const ClothNPARelation* r = CNPARelation.Find(clothId);
  if (!r) return {0, 0};
  if (clothId == r->NormalID) return {r->PerfectID, r->AccidentID};
  if (clothId == r->PerfectID) return {r->NormalID, r->AccidentID};
  if (clothId == r->AccidentID) return {r->NormalID, r->PerfectID};
  return {0, 0};
}

}  // namespace varel::game
