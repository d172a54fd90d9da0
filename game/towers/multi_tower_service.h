#pragma once
// The multi-character tower.
#include <map>
#include <memory>
#include <vector>

#include "core/callback.h"
#include "core/singleton.h"
#include "proto/logic_fwd.h"

class l2c_multi_tower_result;

namespace varel::game {

class MultiTowerService : public BaseService<MultiTowerService> {
 public:
  std::vector<int> CurBuffs;     // the wish buffs chosen so far
  int NextStageOnceBuffId = 0;   // a wish buff for the next stage only
  int SelectedClothId = 0;       // the outfit chosen for its equipment buff
  int MaxStageId = 0;            // the furthest stage reached
  // Role id to what the role kept from the run's earlier fights.
  std::map<int, std::shared_ptr<MultiTowerRoleInfo>> RoleInfoDict;

  // Reports a won tower fight (54304) with the roles' state. On a reply the tower's stage and role state
  // are kept and "REFRESH_MULTI_TOWER_CLOTHES" announced before `callback` gets (false, reply); an error
  // answer or an unreadable reply comes as (true, null).
  using ResultCallback = CallBack<bool, std::shared_ptr<const l2c_multi_tower_result>>;
  void GotBattleResult(int stageId, bool result, const std::vector<MultiTowerRoleInfo>& roles, ResultCallback callback);
};

}  // namespace varel::game
