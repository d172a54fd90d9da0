#pragma once
// Daily and random stages.
#include "config/table_decl.h"

#define VAREL_COLS_DailyStage(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, OpenDay) \
  C(string, LimitRoleId) \
  C(int, Title) \
  C(int, Desc) \
  C(int, Cost) \
  C(int, Exp) \
  C(int, Coin) \
  C(string, NormalDrop) \
  C(string, DropDisplay) \
  C(string, SweapDrop) \
  C(int, LevelLimit) \
  C(int, DailyLimit) \
  C(int, Round) \
  C(string, ATType) \
  C(string, NpcSet) \
  C(string, NpcDisplay) \
  C(string, FrontId) \
  C(string, WinCondition) \
  C(string, StarCondition) \
  C(string, FailCondition) \
  C(string, FightMap) \
  C(int, IsRelatedDrop) \
  C(string, FightMusic) \
  C(string, BGMChangeCondition) \
  C(string, Recommend)
#define VAREL_COLS_RandomStageData(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, MinLevel) \
  C(int, MaxLevel) \
  C(int, RewardType) \
  C(int, StageType) \
  C(string, StageParm) \
  C(string, StageParm2) \
  C(string, StageParm3) \
  C(int, Name) \
  C(int, Desc) \
  C(int, Cost) \
  C(int, Coin) \
  C(int, Exp) \
  C(string, Drop) \
  C(string, DropDisplay) \
  C(int, Weight) \
  C(int, LastTime) \
  C(int, StartTime) \
  C(int, EndTime)
#define VAREL_COLS_RandomStage(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, CoolDown)

namespace varel::game {

VAREL_TABLE_PARTS(DailyStage)
// The computed members read the row, the month card and the stage bonuses on every call (config/config_joins.h).
struct DailyStageModel {
  VAREL_COLUMNS(DailyStage)

  int ExtraDailyLimit() const;
  // Every daily stage type gets the constant "MonthCardExtraDailyStageNum" with a month card.
  int MonthCardExtraDalilyLimit() const;
  int StageBuffExtraDalilyLimit() const;
  // Added to Cost: 0 or below, never below -Cost, so a full reduction makes the stage free.
  int ReduceCost() const { return StageBuffReduceCost(); }
  int StageBuffReduceCost() const;
};
VAREL_TABLE_DB(DailyStage)
VAREL_TABLE(RandomStageData)
VAREL_TABLE(RandomStage)

}  // namespace varel::game
