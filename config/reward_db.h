#pragma once
// The reward table: single elements (type, id, count) by reward id.
#include "config/base_db.h"

namespace varel::game {

struct RewardModel {
  int Id = 0;
  int Type = 0;  // element type
  int Num = 0;
  int ItemId = 0;
};

class RewardDB : public BaseDB<RewardDB, RewardModel> {};

}  // namespace varel::game
