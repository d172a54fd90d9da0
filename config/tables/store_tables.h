/*
 * Lists the columns of the store tables and of resource purchases, then builds the types of each
 * table from its list. The column types differ between tables even under the same name, so code
 * that serves several of them has to check each list.
 */
#pragma once
// Stores, store groups, goods, packages and activity displays.
#include "config/table_decl.h"

// RefreshTime and ManualRefreshTime are text, while StartTime, EndTime and UnlockTime are ints.
#define VAREL_COLS_Store(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Name) \
  C(int, GridNum) \
  C(int, RefreshType) \
  C(string, RefreshTime) \
  C(int, OpenLevel) \
  C(int, FunctionId) \
  C(int, StartTime) \
  C(int, EndTime) \
  C(int, CountryId) \
  C(int, ManualRefresh) \
  C(int, ManualRefreshType) \
  C(string, ManualRefreshTime) \
  C(string, RefreshCost) \
  C(string, ActivityPic) \
  C(string, MoneyDisplay) \
  C(int, UnlockTime) \
  C(string, UnlockCondition) \
  C(int, ActivityGroup) \
  C(int, IsMonthCardStore)
// StoreId is text here but an int in StoreGoods and StorePackage, so it must be parsed before it
// is matched to them.
#define VAREL_COLS_StoreGroup(C) \
  C(int, Id) \
  C(string, StoreId)
// The cost is spread over three int columns: type, id and number. StorePackage keeps its Cost in
// one text cell instead.
#define VAREL_COLS_StoreGoods(C) \
  C(int, Id) \
  C(int, StoreId) \
  C(int, Grid) \
  C(int, SortWeight) \
  C(int, RefreshWeight) \
  C(int, RefreshLevel) \
  C(int, GoodsType) \
  C(int, GoodsId) \
  C(int, GoodsNum) \
  C(int, PurchaseTimes) \
  C(int, CostType) \
  C(int, CostId) \
  C(int, CostNum) \
  C(int, OriginalCostNum) \
  C(int, Discount) \
  C(int, UnSupply) \
  C(int, ReputationLevel) \
  C(string, StageId) \
  C(int, UnlockTime) \
  C(string, UnlockCondition)
// Discount is text here and an int in StoreGoods. The display prices are ints, so they cannot hold
// a fraction.
#define VAREL_COLS_StorePackage(C) \
  C(int, Id) \
  C(int, StoreId) \
  C(int, Grid) \
  C(int, Name) \
  C(int, PurchaseType) \
  C(int, RechargeId) \
  C(int, Reward) \
  C(string, Cost) \
  C(int, DisplayPrice) \
  C(int, DisplayPriceMOP) \
  C(int, DisplayPriceHKD) \
  C(string, Discount) \
  C(int, LimitType) \
  C(int, LimitTimes) \
  C(int, RefreshType) \
  C(string, Pic) \
  C(int, StartTime) \
  C(int, EndTime)
#define VAREL_COLS_StoreActivityDisplay(C) \
  C(int, Id) \
  C(int, Type) \
  C(string, Pic) \
  C(int, StartTime) \
  C(int, EndTime) \
  C(string, Jump)
#define VAREL_COLS_ResourcePurchase(C) \
  C(int, Id) \
  C(int, Count) \
  C(int, ResourceType) \
  C(int, ResourceId) \
  C(int, ResourceNum) \
  C(int, Cost)

namespace varel::game {

VAREL_TABLE(Store)
VAREL_TABLE(StoreGroup)
VAREL_TABLE(StoreGoods)
VAREL_TABLE(StorePackage)
VAREL_TABLE(StoreActivityDisplay)
VAREL_TABLE(ResourcePurchase)

}  // namespace varel::game
