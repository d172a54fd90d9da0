#pragma once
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

class BattleView;
class BuffManager;
class Role;
class Skill;

// A tower fight's start buffs beyond its level's own.
struct TowerStartBuffs {
  // The individual tower's clothes buff: (buff id, attribute text).
  std::optional<std::pair<int, std::string>> clothesBuff;
  // The multi tower's wishes held (0: an empty slot), then the one for the next stage only.
  std::vector<int> wishBuffs;
  int skillClothId = 0;  // the multi tower's clothing skill chosen for the fight; 0 none
};

struct BattleJoins {
  // What the battle asks of the towers, whose library sits above it (WireTowersJoins fills them).
  // The level of a tower fight (Individual: the stage's character's current level; MultiTower: the level
  // entered); null when the tower holds none.
  engine::RequiredJoin<std::shared_ptr<const TowerLevelInfo>(FightType type, int stageId)> towerLevel{
      "BattleJoins::towerLevel"};
  engine::RequiredJoin<TowerStartBuffs()> towerStartBuffs{"BattleJoins::towerStartBuffs"};
  // What a role kept from the multi tower's earlier fights; null when the run holds nothing of it.
  engine::RequiredJoin<std::shared_ptr<const MultiTowerRoleInfo>(int roleId)> towerRoleState{
      "BattleJoins::towerRoleState"};
  // A won tower fight's report; `callback` gets (error, reply), an error with no reply.
  using IndividualResult = CallBack<bool, std::shared_ptr<const l2c_single_combat_result>>;
  using MultiResult = CallBack<bool, std::shared_ptr<const l2c_multi_tower_result>>;
  engine::RequiredJoin<void(int stageId, IndividualResult callback)> individualTowerResult{
      "BattleJoins::individualTowerResult"};
  engine::RequiredJoin<void(int stageId, const std::vector<MultiTowerRoleInfo>& roles, MultiResult callback)>
      multiTowerResult{"BattleJoins::multiTowerResult"};
  // Opens the tower of that fight type again once its fight's scene is left.
  engine::RequiredJoin<void(FightType type)> reopenTower{"BattleJoins::reopenTower"};

  // The seams to the screens of other features, installed by them (the defaults go straight on): the
  // story's continuation after a won story battle, and the pre-battle screen for a stage (with its sweep).
  // `continueStory` is false when there is no story to go on in.
  engine::RequiredJoin<bool()> continueStory{"BattleJoins::continueStory"};
  engine::RequiredJoin<void(FightType type, int stageId, bool doSweep)> openPrebattle{
      "BattleJoins::openPrebattle"};
  // The energy orbs' pool lives with the battle's effects, which the skill system builds: it installs these,
  // so each screen gets its own pool once and hands its orbs to it (false: this screen has none). Unset, an
  // orb is absorbed as soon as it is made.
  engine::RequiredJoin<void(BattleView&)> attachOrbPool{"BattleJoins::attachOrbPool"};
  engine::RequiredJoin<bool(BattleView&, Role& at, const std::vector<int>& kinds)> dropOrbKinds{
      "BattleJoins::dropOrbKinds"};
  engine::RequiredJoin<bool(BattleView&, Role& at, const std::vector<std::vector<int>>& orbs)> dropOrbs{
      "BattleJoins::dropOrbs"};

  // Whether a battle runs (the battle manager has its screen model): effects place themselves only then.
  // The skill system installs it; unset, no effect places itself.
  engine::RequiredJoin<bool()> effectInBattle{"BattleJoins::effectInBattle"};
  // The buff system's manager (the skill system's); unset or null, the base one, whose hooks run no buffs.
  engine::RequiredJoin<BuffManager*()> buffManager{"BattleJoins::buffManager"};
  // The skill system's maker of casts; a maker that returns null falls back to a cast without nodes.
  engine::RequiredJoin<std::shared_ptr<Skill>()> skillFactory{"BattleJoins::skillFactory"};
  // What the battle asks of the skill system's helpers: a skill's condition test and the target selection.
  // Until the skill system installs them only a skill without conditions has them met and no target type
  // selects anyone.
  engine::RequiredJoin<bool(const Role& sender, const std::string& conds)> condEvaluator{
      "BattleJoins::condEvaluator"};
  engine::RequiredJoin<std::vector<Role*>(Role& self, int targetType, const std::string& targetParam,
                                          Role* fireTarget)>
      targetSelector{"BattleJoins::targetSelector"};

  static BattleJoins& Get();
};

}  // namespace varel::game
