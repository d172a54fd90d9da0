#pragma once
// The character table, and the skill levels each character reaches with its level.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct RoleModel {
  int Id = 0;
  int Name = 0;       // text id
  int ShortName = 0;  // text id
  int Type = 0;
  std::string Image;
};

class RoleDB : public BaseDB<RoleDB, RoleModel> {};

struct RoleSkillLevelUpModel {
  int Id = 0;
  int RoleId = 0;
  int RoleLevel = 0;
  int SkillId = 0;
};

class RoleSkillLevelUpDB : public BaseDB<RoleSkillLevelUpDB, RoleSkillLevelUpModel> {};

}  // namespace varel::game
