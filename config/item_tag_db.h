#pragma once
// The item tag table: the tag text of each item type and kind (id = Type * 100 + Kind).
#include "config/base_db.h"

namespace varel::game {

struct ItemTagModel {
  int Id = 0;
  int Tag = 0;  // text id
};

class ItemTagDB : public BaseDB<ItemTagDB, ItemTagModel> {};

}  // namespace varel::game
