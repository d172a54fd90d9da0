#pragma once
// The reward rows of a reward group, in the group's order; ids without a row are skipped.
#include <memory>
#include <string>
#include <vector>

#include "config/tables/reward_tables.h"
#include "engine/base/text.h"

namespace varel::game {

inline std::vector<std::shared_ptr<const RewardModel>> RewardRowsOfGroup(int groupId) {
  std::vector<std::shared_ptr<const RewardModel>> out;
  auto groups = RewardGroupDB::gi();
  auto rewards = RewardDB::gi();
  auto group = groups ? groups->GetDataById(groupId) : nullptr;
  if (!group || !rewards) return out;
  for (const std::string& id : engine::Split(group->RewardId, '|'))
    if (auto row = rewards->GetDataById(id)) out.push_back(row);
  return out;
}

}  // namespace varel::game
