#pragma once
// Stages, their rewards and drop activities.
#include "config/table_decl.h"

#define VAREL_COLS_StageData(C) \
  C(int, Id) \
  C(int, Cost) \
  C(int, Diffculty) \
  C(int, Type) \
  C(int, StoryId) \
  C(int, Chapter) \
  C(string, LimitRoleId) \
  C(int, StageRoleId) \
  C(int, StableFormation) \
  C(int, Title) \
  C(int, Desc) \
  C(int, Exp) \
  C(int, Coin) \
  C(string, StoryDrop) \
  C(string, FirstDrop) \
  C(string, NormalDrop) \
  C(string, FirstDropDisplay) \
  C(string, DropDisplay) \
  C(string, SweapDrop) \
  C(int, LevelLimit) \
  C(int, DailyLimit) \
  C(string, LinkId) \
  C(int, Round) \
  C(string, ATType) \
  C(string, NpcSet) \
  C(string, NpcDisplay) \
  C(string, FrontId) \
  C(string, Limit) \
  C(string, BranchConfig) \
  C(int, SpecialUnlockText) \
  C(string, WinCondition) \
  C(string, StarCondition) \
  C(string, FailCondition) \
  C(string, FightMap) \
  C(int, Position) \
  C(int, Weight) \
  C(string, DateUnLockRole) \
  C(string, FightUnlockRole) \
  C(string, StageBuff) \
  C(string, AssistRole) \
  C(string, FishingSpaceUnlock) \
  C(string, SpeechUnlock) \
  C(string, ClawMachineUnlock) \
  C(string, FightMusic) \
  C(int, Sorting) \
  C(int, BranchType) \
  C(int, AvoidSpoil) \
  C(int, StageSign) \
  C(string, BGMChangeCondition) \
  C(string, Recommend) \
  C(string, ScreenEffect)
#define VAREL_COLS_StageReward(C) \
  C(int, Id) \
  C(int, Difficulty) \
  C(int, Chapter) \
  C(int, Num) \
  C(int, Reward) \
  C(int, NeedStar)
#define VAREL_COLS_StageDropActivity(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, StageType) \
  C(int, DungeonType) \
  C(string, Param) \
  C(string, Chapter) \
  C(int, Title) \
  C(int, Desc)

namespace varel::game {

VAREL_TABLE_PARTS(StageData)
// The computed members read the row, the month card and the stage bonuses on every call (config/config_joins.h).
struct StageDataModel {
  VAREL_COLUMNS(StageData)

  // MonthCardExtraDalilyLimit + StageBuffExtraDalilyLimit.
  int ExtraDailyLimit() const;
  // A hard stage's extra daily entries with a month card: the constant "MonthCardExtraHardStageNum".
  int MonthCardExtraDalilyLimit() const;
  int StageBuffExtraDalilyLimit() const;
  // Added to Cost before the first win, and after it and for sweeps: 0 or below, never below -Cost.
  int FirstReduceCost() const { return StageBuffFirstReduceCost(); }
  int StageBuffFirstReduceCost() const;
  int SweepReduceCost() const { return StageBuffSweepReduceCost(); }
  int StageBuffSweepReduceCost() const;
};
VAREL_TABLE_DB(StageData)
VAREL_TABLE(StageReward)
VAREL_TABLE(StageDropActivity)

}  // namespace varel::game
