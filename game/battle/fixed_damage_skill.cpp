/*
 * Plays a cast in stages over repeated Execute calls, which come from Role::OnFrame while the cast
 * is in doingSkills. The first call deals and logs the hit, the later ones add up frame time, and
 * the one that reaches Duration completes the cast and starts the round's end.
 */
#include "game/battle/fixed_damage_skill.h"

#include "config/tables/skill_tables.h"
#include "engine/loop/time.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_view.h"

namespace varel::game {
namespace {

Role* FixedTargetOf(Role& attacker) {
  // The focus target counts only for a friendly attacker and only while it is in battle; otherwise
  // the first opponent is taken.
  if (attacker.Camp == RoleCamp::FRIENDLY)
    if (Role* focus = BattleUnit::AllFireRole.get(); focus && focus->InBattle()) return focus;
  auto units = BattleUnitMgr::gi();
  if (!units) return nullptr;
  const int other = attacker.Camp == RoleCamp::FRIENDLY ? static_cast<int>(RoleCamp::ENEMY)
                                                        : static_cast<int>(RoleCamp::FRIENDLY);
  auto opponents = units->GetRoleByCamp(other, false);
  return opponents.empty() ? nullptr : opponents.front();
}

}  // namespace

std::shared_ptr<Skill> FixedDamageSkill::Make() { return std::make_shared<FixedDamageSkill>(); }

void FixedDamageSkill::Execute() {
  if (isCompleted) return;
  auto mgr = BattleManager::gi();
  Role* attacker = sender ? sender->role() : nullptr;
  if (!hit_) {
    // Set before the target is looked up, so a cast that finds nobody isn't tried again and still
    // goes on to its wait.
    hit_ = true;
    Role* target = attacker ? FixedTargetOf(*attacker) : nullptr;
    if (mgr && attacker && target) {
      const int publicRound = mgr->View && mgr->View->actionOrder ? mgr->View->actionOrder->round : 0;
      const RoundAction action{sender->id, attacker->Id, (sender->Type & ActionType::Stable) != 0};
      const DamageModel damage{Damage, DamageInfo::Hurt};
      if (auto log = BattleRuntimeMgr::gi()) {
        log->RecordRoundTargetInitialRets(publicRound, action, target->Id, damage);
        log->RecordRoundTargetRets(publicRound, action, {{target->Id, damage}});
      }
      // HP takes a signed change: a Damage of 400 is logged as 400 but passed here as -400.
      mgr->UpdateHp(attacker, target, -Damage, 0);
    }
    return;
  }
  waited_ += engine::Time::deltaTime();
  if (waited_ < Duration) return;
  isCompleted = true;
  // A follow-up cast ends with its parent, not with a round of its own.
  if (!mgr || !sender || parentSkill || !attacker) return;
  // RoundEnd needs the shared pointer, which the attacker's list holds. The cast is still there,
  // since Role removes completed skills only in OnLateFrame.
  for (const auto& cast : attacker->doingSkills)
    if (cast.get() == this) {
      engine::StartDetached(mgr->RoundEnd(sender, cast));
      return;
    }
}

}  // namespace varel::game
