/*
 * Lists the columns of the reward, drop and resource tables and builds the types of each table
 * from its list at the end.
 */
#pragma once
// Rewards, reward groups, drops and resource kinds.
#include "config/table_decl.h"

#define VAREL_COLS_Reward(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Num) \
  C(int, ItemId)
// RewardId is text while the Id of Reward is an int, so the cell must be parsed before it can be
// matched to a row.
#define VAREL_COLS_RewardGroup(C) \
  C(int, Id) \
  C(string, RewardId)
// DropId is text as well, against the int Id of Drop.
#define VAREL_COLS_DropGroup(C) \
  C(int, Id) \
  C(int, TotalWeight) \
  C(int, DropCount) \
  C(int, IsRepeat) \
  C(int, Type) \
  C(string, DropId)
#define VAREL_COLS_Drop(C) \
  C(int, Id) \
  C(int, DropRate) \
  C(int, Type) \
  C(int, ItemId) \
  C(int, MinNum) \
  C(int, MaxNum) \
  C(int, LevelLimit)
#define VAREL_COLS_ResourceEnum(C) \
  C(int, Id) \
  C(int, ResourceType) \
  C(int, Name) \
  C(int, Desc) \
  C(int, Quality) \
  C(string, Icon) \
  C(string, Source)
#define VAREL_COLS_ResourceRule(C) \
  C(int, Id) \
  C(int, Type) \
  C(string, Name) \
  C(int, RecoverType) \
  C(int, CoolDown) \
  C(int, MaxValue) \
  C(int, MaxPurchaseTimes) \
  C(string, PurchaseCost)

namespace varel::game {

VAREL_TABLE(Reward)
VAREL_TABLE(RewardGroup)
VAREL_TABLE(DropGroup)
VAREL_TABLE(Drop)
VAREL_TABLE(ResourceEnum)
VAREL_TABLE(ResourceRule)

}  // namespace varel::game
