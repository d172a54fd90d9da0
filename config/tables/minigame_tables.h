/*
 * Describes the two minigame tables as column lists and declares them.
 */
#pragma once
// The dress-up challenge and the claw machine.
#include "config/table_decl.h"

#define VAREL_COLS_DressStageData(C) \
  C(int, Id) \
  C(int, Type) \
  C(string, BestScore) \
  C(string, WorstScore) \
  C(string, Standard) \
  C(string, Reward) \
  C(string, ExtraCloth) \
  C(int, Countdown)
// AwardNum and TotalAwardNum are string cells despite their names, so they need parsing before any
// arithmetic.
#define VAREL_COLS_ClawMachine(C) \
  C(int, Id) \
  C(int, Type) \
  C(string, AwardNum) \
  C(string, TotalAwardNum) \
  C(string, Parm1) \
  C(string, Parm2)

namespace varel::game {

VAREL_TABLE(DressStageData)
VAREL_TABLE(ClawMachine)

}  // namespace varel::game
