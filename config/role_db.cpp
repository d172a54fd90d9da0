/*
 * Registers two row classes for reflection, the character and its skill level-ups, each in a block
 * of its own.
 */
#include "config/role_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::RoleModel, void) {
  using varel::game::RoleModel;
  t.Field("Id", &RoleModel::Id);
  t.Field("Name", &RoleModel::Name);
  t.Field("ShortName", &RoleModel::ShortName);
  t.Field("Type", &RoleModel::Type);
  t.Field("Image", &RoleModel::Image);
}
// RoleId and SkillId are registered as plain ints; nothing here checks that they name existing
// rows.
ENGINE_REGISTER(varel::game::RoleSkillLevelUpModel, void) {
  using varel::game::RoleSkillLevelUpModel;
  t.Field("Id", &RoleSkillLevelUpModel::Id);
  t.Field("RoleId", &RoleSkillLevelUpModel::RoleId);
  t.Field("RoleLevel", &RoleSkillLevelUpModel::RoleLevel);
  t.Field("SkillId", &RoleSkillLevelUpModel::SkillId);
}
