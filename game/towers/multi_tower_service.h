#pragma once
// The multi-character tower.
#include <map>
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "proto/logic_fwd.h"

namespace varel::game {

class MultiTowerService : public BaseService<MultiTowerService> {
 public:
  std::vector<int> CurBuffs;     // the wish buffs chosen so far
  int NextStageOnceBuffId = 0;   // a wish buff for the next stage only
  int SelectedClothId = 0;       // the outfit chosen for its equipment buff
  // Role id to what the role kept from the run's earlier fights.
  std::map<int, std::shared_ptr<MultiTowerRoleInfo>> RoleInfoDict;
};

}  // namespace varel::game
