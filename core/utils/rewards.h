#pragma once
// Reward groups expanded into their entries, and entry lists merged so that each reward shows once with its
// total. Results are new lists of new entries; inputs are never changed.
#include <cstdint>
#include <utility>
#include <vector>

#include "proto/logic_fwd.h"

namespace varel::game::Utils {

// One entry per reward id of the group's RewardId cell, in cell order; ids that are 0, not numbers or
// without a reward row are left out. An unknown group gives an empty list.
std::vector<PTGameElement> DecodeRewardGroupID(int32_t rewardGroupID);

// Entries of the same type and id merged into a copy of the first, amounts summed (wrapping as 32-bit
// integers); first-occurrence order.
std::vector<PTGameElement> ConbineItems(const std::vector<PTGameElement>& items);
// The same per tag, tags and their order kept.
std::vector<std::pair<int32_t, std::vector<PTGameElement>>> ConbineItems(
    const std::vector<std::pair<int32_t, std::vector<PTGameElement>>>& npcDrops);
// As ConbineItems, summing both the amount and the extra amount.
std::vector<ExplorationInfo_ExplorationElement> ConbineExplorationItems(
    const std::vector<ExplorationInfo_ExplorationElement>& items);

}  // namespace varel::game::Utils
