/*
 * Declares the column lists of the chapter and story tables and builds their types from them.
 * Listing the columns in the order of the file's members lets FindColumn find each at its first
 * try; another order still works, with more comparisons.
 */
#pragma once
// Chapters, sub-chapters, chapter displays and stories.
#include "config/table_decl.h"

#define VAREL_COLS_ChapterInfo(C) \
  C(int, Id) \
  C(int, BelongTo) \
  C(string, LastStageId) \
  C(string, LastStageIdHard) \
  C(string, FirstStageId) \
  C(string, FirstStageIdHard) \
  C(int, Title) \
  C(int, EnglishTitle) \
  C(int, Subtitle) \
  C(int, Desc) \
  C(string, Image) \
  C(int, Level)
// ChapterId and Role stand here in place of ChapterInfo's BelongTo; the other columns are the
// same.
#define VAREL_COLS_SubChapterInfo(C) \
  C(int, Id) \
  C(int, ChapterId) \
  C(int, Role) \
  C(string, LastStageId) \
  C(string, LastStageIdHard) \
  C(string, FirstStageId) \
  C(string, FirstStageIdHard) \
  C(int, Title) \
  C(int, EnglishTitle) \
  C(int, Subtitle) \
  C(int, Desc) \
  C(string, Image) \
  C(int, Level)
// GruopId is compared with the file's member name as it stands, letter case aside.
#define VAREL_COLS_ChapterRoleDisplay(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, GruopId) \
  C(int, Chapter) \
  C(int, Role) \
  C(string, UnlockTime) \
  C(string, Limit) \
  C(string, Expression) \
  C(int, Content)
#define VAREL_COLS_ChapterPartUnlock(C) \
  C(int, Id) \
  C(int, ActivityId) \
  C(int, Chapter) \
  C(int, Role) \
  C(string, Limit) \
  C(string, PartId)
#define VAREL_COLS_Story(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, IsSwitchCloth) \
  C(string, ClothingIndex) \
  C(string, StoryFile) \
  C(string, Reward)

namespace varel::game {

VAREL_TABLE(ChapterInfo)
VAREL_TABLE(SubChapterInfo)
VAREL_TABLE(ChapterRoleDisplay)
VAREL_TABLE(ChapterPartUnlock)
VAREL_TABLE(Story)

}  // namespace varel::game
