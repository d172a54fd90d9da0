#pragma once
// The item table: one row per ownable item.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct ItemModel {
  int Id = 0;
  int Name = 0;  // text id
  int Desc = 0;  // text id
  int Type = 0;  // 1 a cloth (its id is also its outfit id), 6 a pattern
  int Kind = 0;
  int Quality = 0;  // 1 to 4
  std::string Icon;
  std::string BigIcon;
  int Parm1 = 0;    // for a pattern, the cloth it makes
  std::string Source;  // where to get it: "functionId[_levelId[_shopId]]" entries separated by "|"
};

class ItemDB : public BaseDB<ItemDB, ItemModel> {};

}  // namespace varel::game
