/*
 * Describes the memory power tables as column lists and declares them.
 */
#pragma once
// Memory power costs, multipliers and slots.
#include "config/table_decl.h"

#define VAREL_COLS_MemoryPower(C) \
  C(int, Id) \
  C(int, CgId) \
  C(int, RoleId) \
  C(int, MaxLevel) \
  C(string, Attr1) \
  C(string, Attr2) \
  C(string, Attr3) \
  C(float, CostRatio)
// The spelling LeverInfo is shared by the table declaration and the registration, so changing it
// here alone breaks the match.
#define VAREL_COLS_MemoryPowerLeverInfo(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, Exp) \
  C(string, Attr)
#define VAREL_COLS_MemoryPowerPosition(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, Position) \
  C(string, ExtraAttr) \
  C(string, Limit)

namespace varel::game {

VAREL_TABLE(MemoryPower)
VAREL_TABLE(MemoryPowerLeverInfo)
VAREL_TABLE(MemoryPowerPosition)

}  // namespace varel::game
