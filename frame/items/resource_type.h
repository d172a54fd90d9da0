#pragma once
// The kinds of reward element an item cell or reward entry names; the same numbers as the reward entry's
// element type.

namespace varel::game {

enum class ResourceType {
  None = 0,
  TOOL = 1,
  ROLE = 2,
  GOLD = 3,
  Diamond = 4,
  PaidDiamond = 5,
  FreeDiamond = 6,
  SP = 7,
  GOODFEELING = 10,
  AdminExp = 11,
  RoleExp = 12,
  FinshExp = 13,
  NationExp = 14,
};

}  // namespace varel::game
