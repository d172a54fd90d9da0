// The towers' stages start through their services: the battle is entered only when the
// server let the stage start (a refusal is the service's to show).
#include "game/battle/battle_service.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"

namespace varel::game {

namespace {
const bool g_towerHooksInstalled = [] {
  BattleService::RegisterStart(FightType::Individual, [](int stageId, CallBack<int> onStarted) {
    IndividualTowerService::Create();
    IndividualTowerService::gi()->StartStageBattle(stageId, CallBack<>([stageId, onStarted] {
      if (onStarted) onStarted(stageId);
    }));
  });
  BattleService::RegisterStart(FightType::MultiTower, [](int stageId, CallBack<int> onStarted) {
    MultiTowerService::Create();
    MultiTowerService::gi()->StartBattle(stageId, CallBack<>([stageId, onStarted] {
      if (onStarted) onStarted(stageId);
    }));
  });
  return true;
}();
}  // namespace

}  // namespace varel::game
