/*
 * Finds the unit at either end of a taunt and the taunt's rank, answering null or 0 when something
 * is absent.
 */
#include "game/skills/buffs/taunt_buffs.h"

#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "engine/reflect/register.h"
#include "game/battle/role.h"

namespace varel::game {

Role* TauntBuff::buffTargetRole() const { return gameObject() ? gameObject()->GetComponent<Role>() : nullptr; }

Role* BeTauntedBuff::GetTaunter() const {
  // Resolved once into a local, so the battle check and the returned pointer concern the same
  // unit.
  Role* giver = senderRole.get();
  return giver && giver->InBattle() ? giver : nullptr;
}

int TauntRank(const BuffHandler& buff) {
  if (!buff.buffModel || buff.buffModel->Parm1.empty()) return 0;
  return Utils::TryParseInt(buff.buffModel->Parm1).value_or(0);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::TauntBuff, varel::game::BuffHandler) {}
ENGINE_REGISTER(varel::game::BeTauntedBuff, varel::game::BuffHandler) {}
