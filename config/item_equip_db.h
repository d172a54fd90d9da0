#pragma once
// The outfit table: one row per outfit piece.
#include <memory>
#include <vector>

#include "config/base_db.h"

namespace varel::game {

struct ItemEquipModel {
  int Id = 0;  // outfit id
};

class ItemEquipDB : public BaseDB<ItemEquipDB, ItemEquipModel> {
 public:
  // Every row in table order (a repeated Id once, where it first stands, as its last row).
  std::vector<std::shared_ptr<ItemEquipModel>> GetAllData();
};

}  // namespace varel::game
