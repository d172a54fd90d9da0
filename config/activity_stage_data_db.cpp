/*
 * Gives reflection the activity stage row's columns, under the names that JSON members are matched
 * with.
 */
#include "config/activity_stage_data_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ActivityStageDataModel, void) {
  using varel::game::ActivityStageDataModel;
  t.Field("Id", &ActivityStageDataModel::Id);
  t.Field("SpecialUnlockText", &ActivityStageDataModel::SpecialUnlockText);
}
