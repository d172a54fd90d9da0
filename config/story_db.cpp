/*
 * Registers both StoryModel columns, Id and Type, for reflection.
 */
#include "config/story_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::StoryModel, void) {
  using varel::game::StoryModel;
  t.Field("Id", &StoryModel::Id);
  t.Field("Type", &StoryModel::Type);
}
