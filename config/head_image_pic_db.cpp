/*
 * Describes HeadImagePicModel to the reflection register, a name and member pointer per column.
 */
#include "config/head_image_pic_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::HeadImagePicModel, void) {
  using varel::game::HeadImagePicModel;
  t.Field("Id", &HeadImagePicModel::Id);
  t.Field("Pic", &HeadImagePicModel::Pic);
}
