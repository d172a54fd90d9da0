#pragma once
// The item table: one row per ownable item.
#include "config/base_db.h"

namespace varel::game {

struct ItemModel {
  int Id = 0;
  int Name = 0;  // text id
};

class ItemDB : public BaseDB<ItemDB, ItemModel> {};

}  // namespace varel::game
