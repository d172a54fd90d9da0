#pragma once
// What the battle asks of the towers, whose library sits above it: the level a tower fight is set up from,
// what it starts with besides that level, the multi tower's kept roles, where a won fight's result goes and
// the way back to the tower screen. The towers fill them (WireTowersJoins).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/callback.h"
#include "engine/base/join.h"
#include "game/battle/fight_type.h"
#include "game/battle/tower_level_info.h"
#include "proto/logic_fwd.h"

class l2c_single_combat_result;
class l2c_multi_tower_result;

namespace varel::game {

// A tower fight's start buffs beyond its level's own.
struct TowerStartBuffs {
  // The individual tower's clothes buff: (buff id, attribute text).
  std::optional<std::pair<int, std::string>> clothesBuff;
  // The multi tower's wishes held (0: an empty slot), then the one for the next stage only.
  std::vector<int> wishBuffs;
  int skillClothId = 0;  // the multi tower's clothing skill chosen for the fight; 0 none
};

struct BattleTowers {
  // The level of a tower fight (Individual: the stage's character's current level; MultiTower: the level
  // entered); null when the tower holds none.
  engine::RequiredJoin<std::shared_ptr<const TowerLevelInfo>(FightType type, int stageId)> level{
      "BattleTowers::level"};
  engine::RequiredJoin<TowerStartBuffs()> startBuffs{"BattleTowers::startBuffs"};
  // What a role kept from the multi tower's earlier fights; null when the run holds nothing of it.
  engine::RequiredJoin<std::shared_ptr<const MultiTowerRoleInfo>(int roleId)> roleState{
      "BattleTowers::roleState"};
  // A won tower fight's report; `callback` gets (error, reply), an error with no reply.
  using IndividualResult = CallBack<bool, std::shared_ptr<const l2c_single_combat_result>>;
  using MultiResult = CallBack<bool, std::shared_ptr<const l2c_multi_tower_result>>;
  engine::RequiredJoin<void(int stageId, IndividualResult callback)> individualResult{
      "BattleTowers::individualResult"};
  engine::RequiredJoin<void(int stageId, const std::vector<MultiTowerRoleInfo>& roles, MultiResult callback)>
      multiResult{"BattleTowers::multiResult"};
  // Opens the tower of that fight type again once its fight's scene is left.
  engine::RequiredJoin<void(FightType type)> reopen{"BattleTowers::reopen"};

  static BattleTowers& Get();
};

}  // namespace varel::game
