/*
 * Registers the tag row for reflection, both columns being plain ints.
 */
#include "config/item_tag_db.h"

#include "engine/reflect/register.h"

// With Type 6 and Kind 2, for example, the row's Id is 602.
ENGINE_REGISTER(varel::game::ItemTagModel, void) {
  using varel::game::ItemTagModel;
  t.Field("Id", &ItemTagModel::Id);
  t.Field("Tag", &ItemTagModel::Tag);
}
