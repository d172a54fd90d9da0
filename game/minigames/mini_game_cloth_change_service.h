#pragma once
// The dress-up challenge's end: the outfit worn goes to the server, which answers rewards and a score.
#include <map>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"

namespace varel::game {

class MiniGameClothChangeService : public BaseService<MiniGameClothChangeService> {
 public:
  // Item id to amount, coins under 0.
  using RewardTable = std::map<int, int>;

  // Exactly one callback per request, with the reward table and the score. Without a usable reply (an
  // error answer, an unreadable body) the table is empty and the score is `fallbackStar`.
  void GetMiniGameClothChangeReward(unsigned stageId, const std::vector<int>& clothIds, unsigned fallbackStar,
                                    CallBack<RewardTable, unsigned, bool> onResult);
};

}  // namespace varel::game
