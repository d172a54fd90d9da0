/*
 * Makes the country row's Id and ResourceIcon known to reflection by name.
 */
#include "config/country_db.h"

#include "engine/reflect/register.h"

ENGINE_REGISTER(varel::game::CountryModel, void) {
  using varel::game::CountryModel;
  t.Field("Id", &CountryModel::Id);
  t.Field("ResourceIcon", &CountryModel::ResourceIcon);
}
