#pragma once
// The outfit table: one row per outfit piece.
#include <memory>
#include <vector>

#include "config/base_db.h"

namespace varel::game {

struct ItemEquipModel {
  int Id = 0;  // outfit id
  int RoleId = 0;  // the character it belongs to
};

class ItemEquipDB : public BaseDB<ItemEquipDB, ItemEquipModel> {};

}  // namespace varel::game
