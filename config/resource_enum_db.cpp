/*
 * Registers the five ResourceEnumModel columns for reflection; Id and ResourceType are separate
 * columns although both hold an element type.
 */
#include "config/resource_enum_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ResourceEnumModel, void) {
  using varel::game::ResourceEnumModel;
  t.Field("Id", &ResourceEnumModel::Id);
  t.Field("Name", &ResourceEnumModel::Name);
  t.Field("Icon", &ResourceEnumModel::Icon);
  t.Field("Quality", &ResourceEnumModel::Quality);
  t.Field("ResourceType", &ResourceEnumModel::ResourceType);
}
