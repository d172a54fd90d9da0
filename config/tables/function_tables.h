/*
 * Describes the function, loading, help, rule, tag and skill level tables as column lists and
 * declares the tables from the same names.
 */
#pragma once
// Function unlocks, loading tips, help pages, rules and item tags.
#include "config/table_decl.h"

#define VAREL_COLS_FunctionOpen(C) \
  C(int, Id) \
  C(int, Level) \
  C(int, StageId) \
  C(int, Name) \
  C(string, Pic)
#define VAREL_COLS_LoadingPresentation(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Title) \
  C(int, Desc) \
  C(string, Pic) \
  C(string, Limit)
#define VAREL_COLS_Help(C) \
  C(int, Id) \
  C(string, TabText) \
  C(string, Pic)
// Id is a string here, unlike in the other lists of this file, so rows are identified by text and
// code that assumes a numeric Id does not fit.
#define VAREL_COLS_RuleInfo(C) \
  C(string, Id) \
  C(int, Content) \
  C(int, Rule)
#define VAREL_COLS_ItemTag(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Kind) \
  C(int, Tag)
#define VAREL_COLS_RoleSkillLevelUp(C) \
  C(int, Id) \
  C(int, RoleId) \
  C(int, RoleLevel) \
  C(int, SkillType) \
  C(int, SkillId) \
  C(int, Desc)

namespace varel::game {

VAREL_TABLE(FunctionOpen)
VAREL_TABLE(LoadingPresentation)
VAREL_TABLE(Help)
VAREL_TABLE(RuleInfo)
VAREL_TABLE(ItemTag)
VAREL_TABLE(RoleSkillLevelUp)

}  // namespace varel::game
