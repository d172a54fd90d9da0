#pragma once
// The single-character tower.
#include <map>
#include <memory>

#include "core/singleton.h"
#include "game/towers/tower_level_info.h"

namespace varel::game {

struct TowerRoleInfo {
  std::shared_ptr<TowerLevelInfo> CurLevel;  // the role's current level
};

class IndividualTowerService : public BaseService<IndividualTowerService> {
 public:
  std::map<int, TowerRoleInfo> RoleInfos;  // by role id
};

}  // namespace varel::game
