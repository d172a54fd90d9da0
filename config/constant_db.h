#pragma once
// The constants table: tuning values keyed by name ("DeepDreamItemId", ...).
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct ConstantModel {
  std::string Id;
  int Value = 0;
};

class ConstantDB : public BaseDB<ConstantDB, ConstantModel> {};

}  // namespace varel::game
