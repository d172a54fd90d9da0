/*
 * Registers the outfit row, its id and owning character, for reflection.
 */
#include "config/item_equip_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ItemEquipModel, void) {
  using varel::game::ItemEquipModel;
  t.Field("Id", &ItemEquipModel::Id);
  t.Field("RoleId", &ItemEquipModel::RoleId);
}
