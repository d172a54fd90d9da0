// The towers' stages start through their services: the battle is entered only when the
// server let the stage start (a refusal is the service's to show). The multi-character tower's party is
// the roles its run holds alive.
#include "game/battle/battle_service.h"
#include "game/characters/character_service.h"
#include "game/towers/individual_tower_service.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"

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
  CharacterService::MultiTowerAlive = [](int id) {
    auto multi = MultiTowerService::gi();
    if (!multi) return false;
    auto it = multi->RoleInfoDict.find(id);
    return it != multi->RoleInfoDict.end() && it->second && it->second->is_alive();
  };
  return true;
}();
}  // namespace

}  // namespace varel::game
