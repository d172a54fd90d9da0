#pragma once
// The role skill level-up table as per-role lists of the normal attacks and active skills by unlock level.
#include <vector>

#include "engine/base/ordered_map.h"

namespace varel::game {

class RoleLevelSkill {
 public:
  RoleLevelSkill(int roleId, int roleLevel, int skillType, int skillId, int descTextId)
      : RoleID(roleId), RoleLevel(roleLevel), SkillType(skillType), SkillID(skillId), DescTextID(descTextId) {}
  int RoleID = 0;
  int RoleLevel = 0;
  int SkillType = 0;  // 1 normal attack, 2 active skill
  int SkillID = 0;
  int DescTextID = 0;
};

class RoleSkillLevelDetailModel {
 public:
  RoleSkillLevelDetailModel() = delete;

  static inline engine::OrderedMap<int, std::vector<RoleLevelSkill>> NomalAttackSkillDic;
  static inline engine::OrderedMap<int, std::vector<RoleLevelSkill>> ActiveSkillDic;
  static inline bool modelInited = false;

  static void InitRoleSkillLevelUpModel();
  // The skill unlocked at the level (the highest unlock level not above it), 0 for none.
  static int GetRoleNomalAttackID(int roleId, int roleLevel);
  static int GetRoleActiveSkillID(int roleId, int roleLevel);
  // At the character's current level.
  static int GetRoleNomalAttackID(int roleId);
  static int GetRoleActiveSkillID(int roleId);
};

}  // namespace varel::game
