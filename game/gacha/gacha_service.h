#pragma once
// Gacha pools.
#include <vector>

#include "core/singleton.h"

namespace varel::game {

class GachaService : public BaseService<GachaService> {
 public:
  // The ids of the active gacha pools, in display order.
  std::vector<int> activePools;
};

}  // namespace varel::game
