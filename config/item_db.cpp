/*
 * Registers all ten ItemModel members for reflection; a member added to the row class needs its
 * own line here to be registered too.
 */
#include "config/item_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::ItemModel, void) {
  using varel::game::ItemModel;
  t.Field("Id", &ItemModel::Id);
  t.Field("Name", &ItemModel::Name);
  t.Field("Desc", &ItemModel::Desc);
  t.Field("Type", &ItemModel::Type);
  t.Field("Kind", &ItemModel::Kind);
  t.Field("Quality", &ItemModel::Quality);
  t.Field("Icon", &ItemModel::Icon);
  t.Field("BigIcon", &ItemModel::BigIcon);
  // For other than patterns the row class gives this column no meaning.
  t.Field("Parm1", &ItemModel::Parm1);
  t.Field("Source", &ItemModel::Source);
}
