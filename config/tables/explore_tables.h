/*
 * Describes the exploration tables as macros that feed (type, name) pairs to a macro given by the
 * user, in the order written, and declares the tables from the same names below.
 */
#pragma once
// Exploration tasks, events, roles and skill cards.
#include "config/table_decl.h"

#define VAREL_COLS_Discovery(C) \
  C(int, Id) \
  C(int, Title) \
  C(int, Desc) \
  C(int, EventNum) \
  C(int, MinLevel) \
  C(int, MaxLevel) \
  C(int, Weight) \
  C(int, HoldTime) \
  C(int, SkillCardNum) \
  C(string, Icon) \
  C(string, HalfIcon) \
  C(string, Position)
#define VAREL_COLS_DiscoveryEvent(C) \
  C(int, Id) \
  C(int, CountryId) \
  C(int, EventId) \
  C(int, Title) \
  C(int, Desc) \
  C(string, Icon) \
  C(int, Level) \
  C(string, Drop) \
  C(int, SpecialRate) \
  C(string, SpecialDrop) \
  C(string, DropDisplay) \
  C(int, Weight) \
  C(int, Duration) \
  C(int, NormalText) \
  C(int, SpecialText)
#define VAREL_COLS_DiscoveryRole(C) \
  C(int, Id) \
  C(string, ReputationEffect)
// SkillParm1 and SkillParm2 are not neighbours: the second comes last, after RoleId, so code that
// depends on column order must not treat them as a pair.
#define VAREL_COLS_DiscoverySkill(C) \
  C(int, Id) \
  C(int, Type) \
  C(int, Quality) \
  C(int, Title) \
  C(int, Desc) \
  C(int, SkillTitle) \
  C(int, SkillType) \
  C(string, SkillParm1) \
  C(string, Limit) \
  C(string, Icon) \
  C(int, RoleId) \
  C(string, SkillParm2)

namespace varel::game {

VAREL_TABLE(Discovery)
VAREL_TABLE(DiscoveryEvent)
VAREL_TABLE(DiscoveryRole)
VAREL_TABLE(DiscoverySkill)

}  // namespace varel::game
