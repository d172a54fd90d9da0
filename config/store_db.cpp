/*
 * Registers the StoreModel id and name columns for reflection.
 */
#include "config/store_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::StoreModel, void) {
  using varel::game::StoreModel;
  t.Field("Id", &StoreModel::Id);
  t.Field("Name", &StoreModel::Name);
}
