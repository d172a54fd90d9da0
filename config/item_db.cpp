#include "config/item_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ItemModel, void) {
  using varel::game::ItemModel;
  t.Field("Id", &ItemModel::Id);
  t.Field("Name", &ItemModel::Name);
  t.Field("Icon", &ItemModel::Icon);
  t.Field("Source", &ItemModel::Source);
  t.Field("Type", &ItemModel::Type);
  t.Field("Quality", &ItemModel::Quality);
  t.Field("Parm1", &ItemModel::Parm1);
}
