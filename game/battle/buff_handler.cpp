/*
 * Ends a buff and decides whether the card still shows it.
 */
#include "game/battle/buff_handler.h"

#include "config/tables/skill_tables.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"

namespace varel::game {

void BuffHandler::Destroy() {
  if (isDestroy) return;
  // Set first, so a repeated call returns at once and IsShown is already false when the card
  // refreshes below.
  isDestroy = true;
  RestoreAttributes();
  engine::Object::Destroy(this);
  if (auto* fighter = GetComponent<Role>())
    if (auto* card = fighter->BattleUnit.get()) card->UpdateBuffIcons();
}

bool BuffHandler::IsShown() const {
  if (!buffModel || buffModel->BuffIcon.empty() || isDestroy || !alive()) return false;
  // With a LastNum of 3 the icon shows for rounds 0 to 2. A MaxLastNum of 0 sets no public limit.
  if (round >= buffModel->LastNum) return false;
  return buffModel->MaxLastNum == 0 || publicRound < buffModel->MaxLastNum;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BuffHandler, engine::Component) {}
ENGINE_REGISTER(varel::game::FreezeBuff, varel::game::BuffHandler) {}
ENGINE_REGISTER(varel::game::ConcealBuff, varel::game::BuffHandler) {}
ENGINE_REGISTER(varel::game::AttackBackBuff, varel::game::BuffHandler) {}
