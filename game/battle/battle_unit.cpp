#include "game/battle/battle_unit.h"

#include <stdexcept>

#include "game/battle/fight_type.h"
#include "engine/reflect/register.h"
#include "game/battle/role.h"

namespace varel::game {

void BattleUnit::Init(int id, int camp, int posIndex) {
  Role* fighter = GetComponent<Role>();
  if (!fighter) throw std::runtime_error("the unit object has no Role");
  role = fighter;
  fighter->InitRole(id, camp, posIndex);
  fighter->BattleUnit = this;
  SwitchAutoSkill(static_cast<RoleCamp>(camp) == RoleCamp::ENEMY);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BattleUnit, engine::Component) {}
