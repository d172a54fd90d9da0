/*
 * Declares the column lists of the activity tables and builds their types from them. Each list
 * takes a macro C and applies it to its (type, name) pairs, so a column is added or removed in one
 * place. Rows are filled by comparing these names with the members in the table file, letter case
 * aside, so a name changed here alone leaves its column unfilled.
 */
#pragma once
// Activity stages, activity chapters and activity summaries.
#include "config/table_decl.h"

#define VAREL_COLS_ActivityStageData(C) \
  C(int, Id) \
  C(int, ActivityId) \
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
  C(int, Weight) \
  C(string, StageBuff) \
  C(string, AssistRole) \
  C(string, FightMusic) \
  C(int, Sorting) \
  C(int, BranchType) \
  C(int, AvoidSpoil) \
  C(string, FishingSpaceUnlock) \
  C(int, StageSign) \
  C(string, BGMChangeCondition) \
  C(string, Recommend) \
  C(int, OpenTime) \
  C(string, ScreenEffect) \
  C(string, CostResource) \
  C(string, Parm1) \
  C(string, Parm2) \
  C(string, Parm3)
#define VAREL_COLS_ActivityChapterInfo(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, BelongTo) \
  C(int, ChapterId) \
  C(string, FirstStageId) \
  C(string, LastStageId) \
  C(string, FirstStageIdHard) \
  C(string, LastStageIdHard) \
  C(int, Title) \
  C(int, EnglishTitle) \
  C(int, Subtitle) \
  C(int, Desc) \
  C(string, Image) \
  C(int, Level) \
  C(int, ContinuteType)
// Has a Role column and lacks the BelongTo and ContinuteType of ActivityChapterInfo. The two lists
// are separate, so a column added to one does not reach the other.
#define VAREL_COLS_SubActivityChapterInfo(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, ChapterId) \
  C(int, Role) \
  C(string, FirstStageId) \
  C(string, LastStageId) \
  C(string, FirstStageIdHard) \
  C(string, LastStageIdHard) \
  C(int, Title) \
  C(int, EnglishTitle) \
  C(int, Subtitle) \
  C(int, Desc) \
  C(string, Image) \
  C(int, Level)
// The int columns, the dates included, are limited to 32 bits: SetColumn throws ConfigError for a
// larger value. It also accepts the text "12" as 12.
#define VAREL_COLS_ActivitySummary(C) \
  C(int, Id) \
  C(int, ActivityType) \
  C(int, ActivityName) \
  C(int, ActivityBeginDate) \
  C(int, ActivityEndDate) \
  C(string, MainStageId) \
  C(string, ActivityLimit) \
  C(int, ActivityDesc) \
  C(int, SortWeight) \
  C(string, Pic) \
  C(string, Pic2) \
  C(string, Param1) \
  C(string, Param2) \
  C(string, Param3)

namespace varel::game {

// VAREL_TABLE is enough here, as these tables add no queries of their own.
VAREL_TABLE(ActivityStageData)
VAREL_TABLE(ActivityChapterInfo)
VAREL_TABLE(SubActivityChapterInfo)
VAREL_TABLE(ActivitySummary)

}  // namespace varel::game
