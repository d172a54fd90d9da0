/*
 * Describes the fishing tables as column lists that pass (type, name) pairs to the macro given as
 * C, then declares one table for each list. Besides int and string, several lists use float for
 * rates, forces and times.
 */
#pragma once
// Fish, rods, baits, accessories, places, levels and the fishing activity.
#include "config/table_decl.h"

// The timing columns do not share one type: FishBiteHookTime and CriticalDuration are string cells
// that need parsing, while TotalSetHookTime and EscapeStartTime are floats. Weight, Size and Exp
// are strings too, unlike the int SpecialSize.
#define VAREL_COLS_Fish(C) \
  C(int, Id) \
  C(int, Name) \
  C(int, Type1) \
  C(string, Weight) \
  C(string, Size) \
  C(int, SpecialSize) \
  C(string, FirstDrop) \
  C(string, Drop) \
  C(string, Exp) \
  C(int, Quality) \
  C(string, HookAnimation) \
  C(string, SwimAnimation) \
  C(string, FishBiteHookTime) \
  C(string, CriticalDuration) \
  C(float, TotalSetHookTime) \
  C(float, EscapeStartTime) \
  C(float, NormalEscapeIncreaseRate) \
  C(float, RampageEscapeIncreaseRateOnReelIn) \
  C(float, FishEndurance) \
  C(float, RampageReelInIncreaseMultiplier) \
  C(float, FishRampageIncreaseRate) \
  C(float, FishRampageMAX) \
  C(float, FishRampageDuration) \
  C(float, FishTiredDuration) \
  C(float, SingleRoundLength) \
  C(float, ConstantReelInDecrease) \
  C(string, TrackType) \
  C(string, Mechanisms)
#define VAREL_COLS_FishingRod(C) \
  C(int, Id) \
  C(int, RodLevel) \
  C(float, NormalReelInIncreaseRate) \
  C(float, RodToughness) \
  C(float, ControlForce) \
  C(string, FishingCork) \
  C(string, FishLength)
#define VAREL_COLS_FishingBait(C) \
  C(int, Id) \
  C(int, Type) \
  C(string, Config) \
  C(float, CriticalSetHookIncrease)
// Parm1 and Parm2 are strings here, whereas the Item table has int columns of the same names.
#define VAREL_COLS_FishAccessory(C) \
  C(int, Id) \
  C(int, Type) \
  C(string, Parm1) \
  C(string, Parm2) \
  C(int, Desc)
#define VAREL_COLS_FishingSpace(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Chapter) \
  C(int, Cost) \
  C(string, FrontId) \
  C(int, Name) \
  C(int, EnglishName) \
  C(string, FishWeight) \
  C(int, Favor) \
  C(int, Nondisplay) \
  C(string, Background) \
  C(string, WaterPosition) \
  C(string, AvailableBait)
#define VAREL_COLS_FishingLevel(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, FishExp) \
  C(string, Display) \
  C(int, Reward)
// TotalRound is a plain number, but the Round columns for time, reward and text are string cells.
#define VAREL_COLS_FishingActivity(C) \
  C(int, Id) \
  C(int, TotalRound) \
  C(string, RoundLimitTime) \
  C(string, RoundReward) \
  C(string, RoundText) \
  C(int, ActivityExtraReward)
#define VAREL_COLS_FishingActivityTask(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, Round) \
  C(int, TaskType) \
  C(string, Target) \
  C(int, TargetText)
// PoolId is a string here, while the gift and gacha tables hold an int under that name, so the two
// cannot be compared without a conversion.
#define VAREL_COLS_RareFishObserve(C) \
  C(int, Id) \
  C(string, PoolId) \
  C(string, UpType) \
  C(string, UpRatio) \
  C(string, TextDisplay)

namespace varel::game {

VAREL_TABLE(Fish)
VAREL_TABLE(FishingRod)
VAREL_TABLE(FishingBait)
VAREL_TABLE(FishAccessory)
VAREL_TABLE(FishingSpace)
VAREL_TABLE(FishingLevel)
VAREL_TABLE(FishingActivity)
VAREL_TABLE(FishingActivityTask)
VAREL_TABLE(RareFishObserve)

}  // namespace varel::game
