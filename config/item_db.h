#pragma once
// The item table: one row per ownable item.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct ItemModel {
  int Id = 0;
  int Name = 0;  // text id
  std::string Icon;
  std::string Source;  // where to get it: "functionId[_levelId[_shopId]]" entries separated by "|"
};

class ItemDB : public BaseDB<ItemDB, ItemModel> {};

}  // namespace varel::game
