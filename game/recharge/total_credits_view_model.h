#pragma once
// The accumulated-recharge screen's model side.
namespace varel::game {

class TotalCreditsViewModel {
 public:
  // The current accumulated-recharge activity has rewards to collect (kept by the recharge feature).
  static inline bool rewardsWaiting = false;

  static bool NeedRedDot() { return rewardsWaiting; }
};

}  // namespace varel::game
