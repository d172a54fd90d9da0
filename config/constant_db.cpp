/*
 * Makes the constant row's Id and Value known to reflection by name.
 */
#include "config/constant_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ConstantModel, void) {
  using varel::game::ConstantModel;
  t.Field("Id", &ConstantModel::Id);
  t.Field("Value", &ConstantModel::Value);
}
