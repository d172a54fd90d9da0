/*
 * Describes the dating, destiny and gift tables as column lists. A VAREL_COLS_ macro applies the
 * macro passed as C to one (type, name) pair after another, so a single list can serve several
 * expansions. The VAREL_TABLE lines then declare the tables under the same names.
 */
#pragma once
// Dates, choices, fates, gifts and return gifts.
#include "config/table_decl.h"

#define VAREL_COLS_Engagement(C) \
  C(int, Id) \
  C(int, StoryId) \
  C(int, RoleId) \
  C(int, Type) \
  C(int, Kind) \
  C(int, GroupId) \
  C(int, Tag) \
  C(int, Index) \
  C(string, ClothingIndex) \
  C(string, BackgroundCG) \
  C(int, Title) \
  C(int, MainTitle) \
  C(int, Desc) \
  C(int, DisplayDate) \
  C(int, Cost) \
  C(int, Reward) \
  C(int, FrontId) \
  C(string, MainStageId) \
  C(string, Limit) \
  C(string, ItemCost)
#define VAREL_COLS_EngagementChoice(C) \
  C(int, Id) \
  C(int, EngagementId) \
  C(int, Nodes) \
  C(string, Limit) \
  C(string, ItemCost)
// The character column is spelled RoleID here but RoleId in the other lists of this file that have
// one, and member access is case-sensitive.
#define VAREL_COLS_Destiny(C) \
  C(int, Id) \
  C(int, RoleID) \
  C(string, Engagement) \
  C(int, Title) \
  C(int, StartDesc) \
  C(string, EngagementDesc) \
  C(int, EndDesc) \
  C(string, Time) \
  C(int, Reward)
#define VAREL_COLS_Present(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, FavorNum) \
  C(int, FavorLevel) \
  C(string, ClipPath) \
  C(string, ClipPath_Zh) \
  C(string, Dialog) \
  C(string, Voice)
// Holds two sets of clip, dialog and voice columns, one with the Normal prefix and one without.
#define VAREL_COLS_ReturnPresent(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, RewardGroupId) \
  C(int, RoleId) \
  C(int, PoolId) \
  C(string, NormalClipPath) \
  C(string, NormalDialog) \
  C(string, NormalVoice) \
  C(string, ClipPath) \
  C(string, Dialog) \
  C(string, Voice)
#define VAREL_COLS_ReturnPresentPool(C) \
  C(int, Id) \
  C(int, PoolId) \
  C(int, AwardsType) \
  C(int, AwardsId) \
  C(int, Num) \
  C(int, Quality) \
  C(int, Weight)

namespace varel::game {

VAREL_TABLE(Engagement)
VAREL_TABLE(EngagementChoice)
VAREL_TABLE(Destiny)
VAREL_TABLE(Present)
VAREL_TABLE(ReturnPresent)
VAREL_TABLE(ReturnPresentPool)

}  // namespace varel::game
