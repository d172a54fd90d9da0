/*
 * Registers FunctionOpenModel for reflection; name and member are given separately, so renaming a
 * member leaves its registered column name unchanged.
 */
#include "config/function_open_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::FunctionOpenModel, void) {
  using varel::game::FunctionOpenModel;
  t.Field("Id", &FunctionOpenModel::Id);
  t.Field("Level", &FunctionOpenModel::Level);
  t.Field("StageId", &FunctionOpenModel::StageId);
  t.Field("Name", &FunctionOpenModel::Name);
  t.Field("Pic", &FunctionOpenModel::Pic);
}
