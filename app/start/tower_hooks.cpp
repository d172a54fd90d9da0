// The multi-character tower's party is the roles its run holds alive. The towers' battle starts are
// installed with the others (app/start/battle_hooks.cpp).
#include "app/start/top_wiring.h"
#include "engine/base/join.h"
#include "game/characters/character_service.h"
#include "game/characters/characters_joins.h"
#include "game/towers/multi_tower_service.h"
#include "proto/logic.pb.h"

namespace varel::game {

void top::WireTowers() {
  const engine::joins::WiringStep step("top::WireTowers");
  CharactersJoins::Get().MultiTowerAlive = [](int id) {
    auto multi = MultiTowerService::gi();
    if (!multi) return false;
    auto it = multi->RoleInfoDict.find(id);
    return it != multi->RoleInfoDict.end() && it->second && it->second->is_alive();
  };
}

}  // namespace varel::game
