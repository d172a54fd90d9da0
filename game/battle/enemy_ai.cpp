/*
 * Waits for a fighter's power to be full, counts scaled time, then asks its unit to send the
 * active skill. OnFrame keeps the count between frames, and it stands still while the fighter is
 * out of battle or the round or battle is over. CanDoCombineSkill is asked last, to hold back
 * friendly fighters other than Id 1.
 */
#include "game/battle/enemy_ai.h"

#include "core/utils/hash_random.h"
#include "engine/loop/time.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/view/battle_view_model.h"

namespace varel::game {
namespace {

bool PowerFull(const Role& r) { return r.CurPower() >= r.attributes[UnitAtt::PowerLimit]; }

}  // namespace

void EnemyAI::OnFirstFrame() {
  if (!battleUnit) battleUnit = GetComponent<BattleUnit>();
}

bool EnemyAI::CanDoCombineSkill() const {
  const BattleUnit* unit = battleUnit ? battleUnit.get() : GetComponent<BattleUnit>();
  const Role* fighter = unit ? unit->role.get() : nullptr;
  auto units = BattleUnitMgr::gi();
  if (!fighter || fighter->Camp == RoleCamp::ENEMY || !units) return false;
  bool queenFull = false, otherFull = false;
  for (Role* r : units->GetAliveRolesByCamp(static_cast<int>(RoleCamp::FRIENDLY), false)) {
    if (!PowerFull(*r)) continue;
    (r->Id == 1 ? queenFull : otherFull) = true;
  }
  return queenFull && otherFull;
}

void EnemyAI::OnFrame() {
  auto mgr = BattleManager::gi();
  const BattleViewModel* model = mgr ? mgr->battleModel.get() : nullptr;
  BattleUnit* unit = battleUnit.get();
  Role* fighter = unit ? unit->role.get() : nullptr;
  if (!model || !fighter || !fighter->InBattle() || model->battleIsCompleted || model->roundIsOver) return;
  // Full power latches start: if the power drops afterwards the count still runs on to its try.
  if (unit->PowerIsFull()) start = true;
  else if (!start) return;
  time += engine::Time::deltaTime();
  if (time < kWait) return;
  // Reset before the outcome is known, so a lost roll or a held-back fighter waits the full time
  // again. Counting from -1, the first try takes 4 seconds and later ones 3.
  start = false;
  time = 0;
  if (fighter->Camp == RoleCamp::ENEMY) {
    if (fighter->ActiveSkillId != 0 && Utils::CheckProbability(90)) unit->SendActiveSkill();
    return;
  }
  if (CanDoCombineSkill() && fighter->Id != 1) return;
  unit->SendActiveSkill();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::EnemyAI, engine::Component) {
  using A = varel::game::EnemyAI;
  t.Field("battleUnit", &A::battleUnit);
}
