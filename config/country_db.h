#pragma once
// The country table: one row per nation.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct CountryModel {
  int Id = 0;
  std::string ResourceIcon;  // icon of the nation's prestige
};

class CountryDB : public BaseDB<CountryDB, CountryModel> {};

}  // namespace varel::game
