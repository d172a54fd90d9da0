#pragma once
// Recharge offers.
#include "core/singleton.h"

namespace varel::game {

class QiafanService : public BaseService<QiafanService> {
 public:
  // The first-recharge offer is open and its reward can still be collected.
  bool IsFirstRechargeOpen = false;
  // The current accumulated-recharge activity; below 1 when none.
  int curActivityId = 0;
};

}  // namespace varel::game
