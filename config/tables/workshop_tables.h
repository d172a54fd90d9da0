#pragma once
// Outfit workshop, suits and default outfits.
#include "config/table_decl.h"

#define VAREL_COLS_EquipSynthetic(C) \
  C(int, Id) \
  C(int, BaseEquipId) \
  C(int, SuccessId) \
  C(int, AccidentId) \
  C(int, FormulaId) \
  C(string, Cost) \
  C(string, FailReturn) \
  C(int, BaseSuccessRate1) \
  C(int, BaseSuccessRate2) \
  C(int, BaseSuccessRate3) \
  C(int, BaseSuccessRate4) \
  C(int, BaseSuccessRate5) \
  C(int, BaseSuccessRate6) \
  C(int, BaseSuccessRate7) \
  C(int, BaseSuccessRate8) \
  C(int, BaseSuccessRate9) \
  C(int, BigSuccessRate) \
  C(int, AccidentRate) \
  C(int, Nondisplay)
#define VAREL_COLS_EquipDisplaceCost(C) \
  C(int, Id) \
  C(int, Quality) \
  C(int, Position) \
  C(string, Cost)
#define VAREL_COLS_EquipSuit(C) \
  C(int, Id) \
  C(int, Name) \
  C(int, Type) \
  C(string, Icon) \
  C(string, RolePic)
#define VAREL_COLS_EquipSuitReward(C) \
  C(int, Id) \
  C(int, SuitId) \
  C(int, Sort) \
  C(int, Type) \
  C(int, Target) \
  C(int, Reward) \
  C(string, Attr) \
  C(int, Text)
#define VAREL_COLS_UnitEquip(C) \
  C(int, Id) \
  C(int, RoleInitType) \
  C(int, FavorLevel) \
  C(int, JoinLevel) \
  C(string, Own) \
  C(string, OwnItem) \
  C(string, Equip) \
  C(string, Equip2) \
  C(int, InitHair)

namespace varel::game {

VAREL_TABLE(EquipSynthetic)
VAREL_TABLE(EquipDisplaceCost)
VAREL_TABLE(EquipSuit)
VAREL_TABLE(EquipSuitReward)
VAREL_TABLE(UnitEquip)

}  // namespace varel::game
