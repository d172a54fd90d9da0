#pragma once
// The store table: one row per store of the shops.
#include "config/base_db.h"

namespace varel::game {

struct StoreModel {
  int Id = 0;
  int Name = 0;  // text id
};

class StoreDB : public BaseDB<StoreDB, StoreModel> {};

}  // namespace varel::game
