/*
 * Registers the StageDataModel columns for reflection, chapter and title as the ids they are.
 */
#include "config/stage_data_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::StageDataModel, void) {
  using varel::game::StageDataModel;
  t.Field("Id", &StageDataModel::Id);
  t.Field("Chapter", &StageDataModel::Chapter);
  t.Field("Title", &StageDataModel::Title);
}
