/*
 * Lists the columns of six sign-in, vitality and share tables as macros over a macro C, and builds
 * the types of each table from its list.
 */
#pragma once
// Sign-in, vitality and share rewards.
#include "config/table_decl.h"

#define VAREL_COLS_DailySignIn(C) \
  C(int, Id) \
  C(int, Month) \
  C(int, Day) \
  C(int, Reward)
#define VAREL_COLS_AccumulatingSignReward(C) \
  C(int, Id) \
  C(int, Reward)
#define VAREL_COLS_ContinuityActivity(C) \
  C(int, Id) \
  C(int, DailyLimit) \
  C(int, Target) \
  C(string, ActivityReward)
#define VAREL_COLS_DailyVitality(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Role) \
  C(int, Text) \
  C(string, Limit) \
  C(string, Action)
// FunctionId is text here but an int in ShareText, so matching the two takes a conversion.
#define VAREL_COLS_Share(C) \
  C(int, Id) \
  C(int, Reward) \
  C(string, FunctionId) \
  C(int, ResetType) \
  C(int, Parm1) \
  C(int, Parm2)
#define VAREL_COLS_ShareText(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, FunctionId) \
  C(int, Text)

namespace varel::game {

VAREL_TABLE(DailySignIn)
VAREL_TABLE(AccumulatingSignReward)
VAREL_TABLE(ContinuityActivity)
VAREL_TABLE(DailyVitality)
VAREL_TABLE(Share)
VAREL_TABLE(ShareText)

}  // namespace varel::game
