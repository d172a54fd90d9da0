#pragma once
// The multi-character tower.
#include <vector>

#include "core/singleton.h"

namespace varel::game {

class MultiTowerService : public BaseService<MultiTowerService> {
 public:
  std::vector<int> CurBuffs;     // the wish buffs chosen so far
  int NextStageOnceBuffId = 0;   // a wish buff for the next stage only
  int SelectedClothId = 0;       // the outfit chosen for its equipment buff
};

}  // namespace varel::game
