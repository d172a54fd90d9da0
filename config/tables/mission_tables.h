/*
 * Describes the mission and achievement tables as column lists and declares the tables from the
 * same names.
 */
#pragma once
// Missions, activeness rewards and achievements.
#include "config/table_decl.h"

#define VAREL_COLS_DailyQuest(C) \
  C(int, Id) \
  C(int, Name) \
  C(int, PublisherId) \
  C(int, Type) \
  C(int, Kind) \
  C(string, Target) \
  C(string, Icon) \
  C(int, Desc) \
  C(int, Reward) \
  C(int, ActiveValue) \
  C(string, Limit) \
  C(string, Guide)
// Unlike DailyQuest, a row has its own OpenTime and EndTime and three target cells instead of one.
#define VAREL_COLS_TaskClassActivity(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, Sort) \
  C(int, Kind) \
  C(string, Target) \
  C(string, Target2) \
  C(string, Target3) \
  C(int, OpenTime) \
  C(int, EndTime) \
  C(int, RefreshType) \
  C(int, Reward) \
  C(string, Limit) \
  C(int, Desc) \
  C(string, Guide) \
  C(string, Icon) \
  C(int, ActiveValue)
// Reward and SpecialReward are separate columns, and the special start and end times sit beside
// the latter.
#define VAREL_COLS_DailyActiveValueReward(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, ActiveId) \
  C(int, ActiveValue) \
  C(int, Reward) \
  C(int, SpecialStartTime) \
  C(int, SpecialEndTime) \
  C(int, SpecialReward)
#define VAREL_COLS_Achievement(C) \
  C(int, Id) \
  C(int, Name) \
  C(int, Type) \
  C(int, Kind) \
  C(string, Target) \
  C(string, Icon) \
  C(int, Desc) \
  C(int, Reward) \
  C(int, Exp) \
  C(int, Prepose) \
  C(string, Guide)
// The last entry carries no backslash; a column added after it needs one on the line above, or the
// macro ends too early.
#define VAREL_COLS_AchievementLevel(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, ExpReq) \
  C(int, Icon) \
  C(int, Reward)

namespace varel::game {

VAREL_TABLE(DailyQuest)
VAREL_TABLE(TaskClassActivity)
VAREL_TABLE(DailyActiveValueReward)
VAREL_TABLE(Achievement)
VAREL_TABLE(AchievementLevel)

}  // namespace varel::game
