/*
 * Describes the gacha tables as column lists whose (type, name) pairs go to the macro passed as C,
 * and declares the tables from the same names.
 */
#pragma once
// Gacha pools, previews and gacha store goods.
#include "config/table_decl.h"

#define VAREL_COLS_GachaPoolInfo(C) \
  C(int, Id) \
  C(int, PoolType) \
  C(int, ItemId) \
  C(int, LimitTimes) \
  C(string, OpenLimit) \
  C(int, OpenTime) \
  C(int, EndTime) \
  C(int, LastTime) \
  C(int, FirstItem) \
  C(string, ExtraGet) \
  C(string, RuleTextId) \
  C(string, Background) \
  C(string, MainPaths) \
  C(int, ResId) \
  C(string, CGPaths) \
  C(string, BannerPath) \
  C(int, StoreId) \
  C(int, PackageId) \
  C(int, ChangeTime)
// PoolId is a single number, but the four equipment columns are string cells despite the Id in
// their names.
#define VAREL_COLS_GachaPreview(C) \
  C(int, Id) \
  C(int, PoolId) \
  C(string, EquipId) \
  C(string, UpEquipId) \
  C(string, NewEquipId) \
  C(string, NewUpEquipId)
// StageId is a string here, while FunctionOpen has an int column of that name. ExtraAwardType is a
// number and ExtraAward a string cell.
#define VAREL_COLS_GachaStoreGoods(C) \
  C(int, Id) \
  C(int, StoreId) \
  C(int, Grid) \
  C(int, RefreshType) \
  C(int, RefreshWeight) \
  C(int, RefreshLevel) \
  C(int, SortWeight) \
  C(int, GoodsType) \
  C(int, GoodsId) \
  C(int, GoodsNum) \
  C(int, PurchaseTimes) \
  C(int, CostType) \
  C(int, CostId) \
  C(int, CostNum) \
  C(int, UnSupply) \
  C(int, ExtraAwardType) \
  C(string, ExtraAward) \
  C(int, OpenTime) \
  C(int, EndTime) \
  C(int, OriginalCostNum) \
  C(int, Discount) \
  C(int, ReputationLevel) \
  C(string, StageId) \
  C(int, UnlockTime) \
  C(string, UnlockCondition) \
  C(string, Parm1) \
  C(string, Parm2) \
  C(string, Parm3)

namespace varel::game {

VAREL_TABLE(GachaPoolInfo)
VAREL_TABLE(GachaPreview)
VAREL_TABLE(GachaStoreGoods)

}  // namespace varel::game
