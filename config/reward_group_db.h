#pragma once
// The reward-group table: bundles of reward ids that other tables name in their reward columns.
#include <string>

#include "config/base_db.h"

namespace varel::game {

struct RewardGroupModel {
  int Id = 0;
  std::string RewardId;  // reward ids joined by "|"
};

class RewardGroupDB : public BaseDB<RewardGroupDB, RewardGroupModel> {};

}  // namespace varel::game
