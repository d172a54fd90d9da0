#pragma once
// One catch as the fishing feature reports it: the fish and the items that came with it (below the popups,
// which show it).
#include <vector>

enum GameElementType : int;

namespace varel::game {

struct FishingReward {
  int ItemID = 0;
  GameElementType ItemType{};
  int Amount = 0;
};

struct SingleFishingResult {
  int FishID = 0;
  int FishSize = 0;
  std::vector<FishingReward> FishingRewards;
};

}  // namespace varel::game
