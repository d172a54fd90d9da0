/*
 * Gives reflection the activity summary row's columns, two integers and two texts, so values can
 * be converted by each member's type.
 */
#include "config/activity_summary_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ActivitySummaryModel, void) {
  using varel::game::ActivitySummaryModel;
  t.Field("Id", &ActivitySummaryModel::Id);
  t.Field("ActivityType", &ActivitySummaryModel::ActivityType);
  t.Field("Param1", &ActivitySummaryModel::Param1);
  t.Field("Param2", &ActivitySummaryModel::Param2);
}
