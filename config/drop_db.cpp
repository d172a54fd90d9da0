/*
 * Registers the DropModel columns for reflection, pairing each column name with the member that
 * holds it.
 */
#include "config/drop_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::DropModel, void) {
  using varel::game::DropModel;
  t.Field("Id", &DropModel::Id);
  t.Field("Type", &DropModel::Type);
  t.Field("ItemId", &DropModel::ItemId);
  t.Field("MinNum", &DropModel::MinNum);
  t.Field("MaxNum", &DropModel::MaxNum);
}
