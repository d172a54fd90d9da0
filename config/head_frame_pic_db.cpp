/*
 * Ties the HeadFramePicModel column names to their members through the reflection register.
 */
#include "config/head_frame_pic_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::HeadFramePicModel, void) {
  using varel::game::HeadFramePicModel;
  t.Field("Id", &HeadFramePicModel::Id);
  t.Field("Pic", &HeadFramePicModel::Pic);
}
