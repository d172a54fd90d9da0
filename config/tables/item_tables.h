#pragma once
// Items and item packages.
#include "config/table_decl.h"
#include "engine/base/ordered_map.h"

#define VAREL_COLS_Item(C) \
  C(int, Id) \
  C(int, Name) \
  C(int, Type) \
  C(int, Kind) \
  C(int, Quality) \
  C(int, Icon) \
  C(int, AdvancedIcon) \
  C(int, BigIcon) \
  C(int, BigAdvancedIcon) \
  C(int, Desc) \
  C(int, Parm1) \
  C(int, Parm2) \
  C(string, ParmStr) \
  C(string, DecomposeCost) \
  C(string, DecomposeReturn) \
  C(string, Source) \
  C(int, ShowType) \
  C(int, IsUsed) \
  C(int, DeadTime) \
  C(string, DeadChange) \
  C(int, ChangeMailTemplate) \
  C(int, CornerSign)
#define VAREL_COLS_ItemPackage(C) \
  C(int, Id) \
  C(int, PackageType) \
  C(string, PackageReward)

namespace varel::game {

VAREL_TABLE_PARTS(Item)
struct ItemModel {
  VAREL_COLUMNS(Item)
};
class ItemDB : public BaseDB<ItemDB, ItemModel, ItemData> {
 public:
  // Gold for decomposing one such item: the third "_" field of DecomposeCost; 0 without the row or a number
  // there.
  int GetCostCoin(int ItemID);
  // Item id to count of what decomposing one returns, in cell order; groups of fewer than three fields are
  // skipped, fields that are not numbers read 0.
  engine::OrderedMap<int, int> GetDecomposeReturn(int ItemID);
};
VAREL_TABLE(ItemPackage)

}  // namespace varel::game
