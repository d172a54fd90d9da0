#include "game/battle/battle_manager.h"

#include "engine/object/transform.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle_view/pool_manager.h"

namespace varel::game {

void BattleManager::Initialize(std::shared_ptr<varel::game::BattleData> battleData) {
  BattleData = std::move(battleData);
  // Objects of the battle scene: each battle gets its own.
  BattleRuntimeMgr::Create(false);
  BattleUnitMgr::Create(false);
  auto pools = PoolManager::Create(true);
  pools->EffectPool.Init(pools->transform());
}

}  // namespace varel::game
