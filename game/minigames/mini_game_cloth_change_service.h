#pragma once
// The dress-up challenge's end: the outfit worn goes to the server, which answers rewards and a score.
#include <map>

#include "core/callback.h"
#include "core/singleton.h"
#include "ui/widgets/claim_gate.h"

namespace varel::game {

class MiniGameClothChangeServiceData;

class MiniGameClothChangeService : public BaseService<MiniGameClothChangeService> {
 public:
  // Item id to amount, coins under 0.
  using RewardTable = std::map<int, int>;

  // Exactly one callback per request, with the reward table and the server's score. An error answer (whose
  // body would read as score 0) calls back with no rewards and the challenge's stored server rank. Asked
  // again while one is awaited, nothing is sent and nothing calls back.
  void GetMiniGameClothChangeReward(const MiniGameClothChangeServiceData& serviceData,
                                    CallBack<RewardTable, unsigned> callback);
  ClaimGate requests;
};

}  // namespace varel::game
