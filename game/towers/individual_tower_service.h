#pragma once
// The single-character tower.
#include <map>
#include <memory>

#include "core/callback.h"
#include "core/singleton.h"
#include "game/towers/tower_level_info.h"
#include "proto/logic_fwd.h"

class l2c_single_combat_result;

namespace varel::game {

struct TowerRoleInfo {
  std::shared_ptr<TowerLevelInfo> CurLevel;  // the role's current level
  int HistoryMaxStageIdx = 0;
};

class IndividualTowerService : public BaseService<IndividualTowerService> {
 public:
  std::map<int, TowerRoleInfo> RoleInfos;  // by role id

  // Reports a won tower fight (59107). `callback` gets (error, reply): an error answer comes as true with no
  // reply, so the battle shows its fail screen rather than an empty reward.
  using ResultCallback = CallBack<bool, std::shared_ptr<const l2c_single_combat_result>>;
  void GotBattleResult(int stageId, bool result, ResultCallback callback);
};

}  // namespace varel::game
