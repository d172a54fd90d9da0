/*
 * Lists the columns of five payment tables and builds the types of each from its list. The lists
 * are macros over a macro C, so a new column is added in one place and reaches every expansion.
 */
#pragma once
// Recharge goods, packages, the growth fund and accumulated recharge.
#include "config/table_decl.h"

// The word string is a bare token here, to which the expanding macro has to give a meaning. Prices
// are float columns in this table.
#define VAREL_COLS_Recharge(C) \
  C(int, Id) \
  C(string, PID) \
  C(float, TWD) \
  C(int, Type) \
  C(float, Price) \
  C(float, PriceMOP) \
  C(float, PriceHKD) \
  C(int, Diamond) \
  C(int, ExtraDiamond) \
  C(string, Name) \
  C(string, Desc) \
  C(string, DescMOP) \
  C(string, DescHKD) \
  C(int, RechargeType) \
  C(int, RechargePoint) \
  C(int, FirstRechargeReturn) \
  C(int, NormalRechargeReturn)
// The prices of a package are text, unlike the float ones of Recharge, so the two cannot be
// compared without parsing.
#define VAREL_COLS_ValuePackage(C) \
  C(int, Id) \
  C(int, PurchaseType) \
  C(string, Cost) \
  C(int, PackageType) \
  C(int, RechargeId) \
  C(int, Type) \
  C(int, Reward) \
  C(string, InitialPrice) \
  C(string, TruePrice) \
  C(string, InitialPriceMOP) \
  C(string, TruePriceMOP) \
  C(string, InitialPriceHKD) \
  C(string, TruePriceHKD) \
  C(string, Discount) \
  C(string, Pic) \
  C(string, ListPic) \
  C(int, ChapterText) \
  C(int, Desc) \
  C(int, LifeTime) \
  C(string, PackageTrigger) \
  C(string, Limit)
#define VAREL_COLS_Foundation(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, FreeReward) \
  C(int, PayReward)
#define VAREL_COLS_AccumulatingRechargeTime(C) \
  C(int, Id) \
  C(int, StartTime) \
  C(int, EndTime)
#define VAREL_COLS_AccumulatingRechargeReward(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, RechargeNum) \
  C(int, Reward) \
  C(string, Pic)

namespace varel::game {

VAREL_TABLE(Recharge)
VAREL_TABLE(ValuePackage)
VAREL_TABLE(Foundation)
VAREL_TABLE(AccumulatingRechargeTime)
VAREL_TABLE(AccumulatingRechargeReward)

}  // namespace varel::game
