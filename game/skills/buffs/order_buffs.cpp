/*
 * Lets buffs insert extra actions into the battle's action queue or shift the holder's next one.
 * The queue comes from a join that may be unset, so the code checks for it before use. Pursuit and
 * sniper buffs decide at the end of an action and insert their shot at time 0, while the called
 * attack and the push back do their work once, at creation. Sniper buffs share one static counter,
 * which must be reset at the start of an action before their end hooks compare against it.
 */
#include "game/skills/buffs/order_buffs.h"

#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

ActionOrder* Queue() { return SkillsJoins::Get().actionOrder ? SkillsJoins::Get().actionOrder() : nullptr; }

// Units are matched by Uid rather than by pointer, and a missing action, actor or unit counts as
// no match.
bool Acts(const std::shared_ptr<WaitRole>& action, const Role* unit) {
  return unit && action && action->role() && action->role()->Uid() == unit->Uid();
}

void LogStep(const Buff& buff, const std::string& what) {
  engine::console::Error("Buff " + std::to_string(buff.buffModel ? buff.buffModel->Id : 0) + ": " + what);
}

// An extra action of the holder casting `skillId` at action time `at`; null, logged, without a queue.
WaitRole::Ptr Insert(const Buff& buff, Role& holder, int skillId, int at) {
  ActionOrder* order = Queue();
  if (!order) {
    LogStep(buff, "no action queue for an extra action");
    return nullptr;
  }
  return order->InsertImmutableAction(&holder, skillId, at);
}

}  // namespace

// `Parm3` holds "type_count", and both parts must parse before either is stored. The counter
// starts full, so with a count of 2 the first pursuit also has to wait for two counted actions.
// Without a valid gap the fields stay 0 and every matching action can trigger.
engine::Task<void> PursuingBuff::OnCreate() {
  if (buffModel && !buffModel->Parm3.empty()) {
    const std::vector<std::string> parts = engine::Split(buffModel->Parm3, '_');
    const auto type = parts.size() >= 2 ? BuffParmInt(*this, parts[0]) : std::nullopt;
    const auto count = parts.size() >= 2 ? BuffParmInt(*this, parts[1]) : std::nullopt;
    if (type && count) {
      gapLastType = *type;
      gapRound = gapRoundCounter = *count;
    } else if (parts.size() < 2) {
      LogStep(*this, "pursuit gap \"" + buffModel->Parm3 + "\" needs a life type and a count");
    }
  }
  return Buff::OnCreate();
}

void PursuingBuff::SetGapCounter(const std::shared_ptr<WaitRole>& curRound) {
  if (IsLifeCountRound(gapLastType, curRound.get(), nullptr) && gapRoundCounter > 0) --gapRoundCounter;
}

engine::Task<void> PursuingBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> cast) {
  Role* holder = Bearer();
  // An action that any pursuit inserted carries that buff in `FromFlag`. Its end neither counts
  // down the gap nor triggers a further pursuit, otherwise trigger 3 would chain without end.
  const bool pursuit = curRound && dynamic_cast<PursuingBuff*>(curRound->FromFlag.get());
  if (BornRoundCanExcute() && !pursuit && holder && buffModel) {
    // Counting down comes before the test, so with a gap of 1 the action that brings the counter
    // to 0 can itself trigger the pursuit.
    SetGapCounter(curRound);
    const auto trigger = BuffParmInt(*this, buffModel->Parm1);
    const Role* actor = curRound ? curRound->role() : nullptr;
    // Trigger 1 wants the holder's own action, 2 an action of anyone in the holder's camp, the
    // holder included, and 3 accepts whatever action ended.
    const bool matches = trigger && ((*trigger == 1 && Acts(curRound, holder)) ||
                                     (*trigger == 2 && actor && actor->Camp == holder->Camp) || *trigger == 3);
    // The gap restarts only after a successful insert; a failed one leaves the counter below 1, so
    // the next matching action tries again.
    if (gapRoundCounter < 1 && matches)
      if (const auto skillId = BuffParmInt(*this, buffModel->Parm2))
        if (WaitRole::Ptr extra = Insert(*this, *holder, *skillId, 0)) {
          extra->FromFlag = this;
          didEffect = true;
          gapRoundCounter = gapRound;
        }
  }
  co_await Buff::OnRoundEnd(std::move(curRound), std::move(cast));
}

engine::Task<void> CallAtkBuff::OnCreate() {
  Role* holder = Bearer();
  ActionOrder* order = Queue();
  std::optional<int> skillId, offset, targetType;
  std::vector<std::string> targeting;
  if (buffModel) {
    skillId = BuffParmInt(*this, buffModel->Parm1);
    offset = BuffParmInt(*this, buffModel->Parm2);
    targeting = engine::Split(buffModel->Parm3, '_');
    if (!targeting.empty()) targetType = BuffParmInt(*this, targeting[0]);
  }
  if (!order || order->allRoles.empty()) {
    LogStep(*this, "a called attack on an empty action queue");
  } else if (holder && skillId && offset && targetType) {
    const int type = *targetType;
    // The time is relative to the entry at the front of the queue: a `baseAt` of 1200 with an
    // offset of -200 gives 1000. The sum is made in 64 bits and clamped.
    const int at = engine::saturate::ToInt(int64_t{order->allRoles.front()->baseAt} + *offset);
    if (WaitRole::Ptr entry = order->InsertImmutableAction(holder, *skillId, at)) {
      entry->DoAttackAnim = false;
      const std::string param = targeting.size() >= 2 ? targeting[1] : std::string();
      // `Parm3` "3_20" means target type 3 with parameter "20", and a lone "3" passes an empty
      // parameter. In this method the chosen targets serve just to place the waiting effect.
      const auto targets = SkillHelper::GetTargets(*holder, type, param, nullptr);
      if (!buffModel->ExtraEff1.empty() && !targets.empty())
        if (auto helper = EffectHelper::gi())
          entry->WaitingEff = helper->CreateBattlefieldEffect(
              holder, SkillTargeting::GetTargetsPos(*holder, targets, type), buffModel->ExtraEff1, false);
    }
  }
  return Buff::OnCreate();
}

engine::Task<void> SniperBuff::OnRoundStart(std::shared_ptr<WaitRole> curRound) {
  aimRoleCount = 0;
  return Buff::OnRoundStart(std::move(curRound));
}

// Only the holder's own actions shorten the cool-down, which stops at 0.
void SniperBuff::UpdateCD(const std::shared_ptr<WaitRole>& curRound) {
  if (roundCount >= 1 && Acts(curRound, Bearer())) --roundCount;
}

// The cool-down is shortened before it is tested. After a shot with a cool-down of 2, the holder's
// next action end leaves 1 and the one after leaves 0, which allows a new shot in that same call.
engine::Task<void> SniperBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> cast) {
  UpdateCD(curRound);
  Role* holder = Bearer();
  auto units = BattleUnitMgr::gi();
  if (roundCount < 1 && holder && buffModel && units) {
    const auto coolDown = BuffParmInt(*this, buffModel->Parm1);
    const auto threshold = BuffParmInt(*this, buffModel->Parm2);
    const auto skillId = BuffParmInt(*this, buffModel->Parm3);
    if (coolDown && threshold && skillId) {
      const int other = static_cast<int>(holder->Camp == RoleCamp::FRIENDLY ? RoleCamp::ENEMY : RoleCamp::FRIENDLY);
      int prey = 0;
      for (Role* unit : units->GetAllRolesByCamp(other)) {
        if (!unit || unit->CurHp() < 1) continue;
        // The threshold is in ten-thousandths of the Hp attribute. With 5000 and a threshold of
        // 3000 the line is 1500, so a unit at 1499 counts as prey and one at 1500 does not. The
        // product is 64-bit because it can pass the int range.
        const int64_t line = int64_t{unit->GetAtt(UnitAtt::Hp, false)} * *threshold;
        if (static_cast<float>(line) / 10000 > static_cast<float>(unit->CurHp())) ++prey;
      }
      // Each wounded enemy allows one shot across all sniper buffs: with two prey, two ready
      // snipers insert a shot and a third finds 2 < 2 false. Counter and cool-down move only if
      // the insert succeeded.
      if (aimRoleCount < prey && Insert(*this, *holder, *skillId, 0)) {
        ++aimRoleCount;
        roundCount = *coolDown;
      }
    }
  }
  co_await Buff::OnRoundEnd(std::move(curRound), std::move(cast));
}

// `Parm1` is a signed share in ten-thousandths, so 2500 passes 0.25 and -2500 passes -0.25.
// `MoveUpBuff` inherits this unchanged; the sign in its row sets the direction.
engine::Task<void> DriveBackBuff::OnCreate() {
  Role* holder = Bearer();
  if (holder && holder->InBattle() && buffModel)
    if (const auto share = BuffParmInt(*this, buffModel->Parm1)) {
      if (ActionOrder* order = Queue()) order->ResetActionsByAdjustBar(holder, static_cast<float>(*share) / 10000);
      else LogStep(*this, "no action queue to move the next action on");
    }
  return Buff::OnCreate();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::PursuingBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::CallAtkBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::SniperBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::DriveBackBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::MoveUpBuff, varel::game::DriveBackBuff) {}
