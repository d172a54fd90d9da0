#pragma once
// The accumulated-recharge screen's model side.
namespace varel::game {

class TotalCreditsViewModel {
 public:
  // The running accumulated-recharge activity has rewards reached and not collected.
  static bool NeedRedDot();
};

}  // namespace varel::game
