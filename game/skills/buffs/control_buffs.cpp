/*
 * Runs the buffs that hold a fighter back or hide it, driven by the hooks of Buff. Action-end
 * hooks do the self-hits, the waking, the thawing and the conceal cooldown; selection hooks edit
 * the role lists in place; escape listens to action starts and to damage. Sleep, freeze and
 * conceal do their own work first and then pass the action on to Buff::OnRoundEnd. Freeze and
 * conceal also put a mark component on the bearer in OnCreate and take it off in UndoState.
 */
#include "game/skills/buffs/control_buffs.h"

#include <algorithm>
#include <cmath>

#include "config/tables/skill_tables.h"
#include "core/utils/hash_random.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/base/saturate.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/combat/skill_damage.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

bool ControlOwns(const Role* bearer, const std::shared_ptr<WaitRole>& action) {
  return bearer && action && action->role() && action->role()->Uid() == bearer->Uid();
}

// Takes the player's focus mark off the bearer.
void DropFocusMark(Role& bearer) {
  // AllFireRole is shared, so it is cleared only when it points at this bearer.
  if (BattleUnit::AllFireRole.get() != &bearer) return;
  if (BattleUnit* card = bearer.BattleUnit.get()) card->SwitchAtkMark(false);
  BattleUnit::AllFireRole = nullptr;
}

void RemoveCandidate(Buff::Roles& roles, const Role* bearer) {
  roles.erase(std::remove(roles.begin(), roles.end(), bearer), roles.end());
}

}  // namespace

engine::Task<void> SelfHitBuff::OnCreate() {
  if (Role* bearer = Bearer(); bearer && buffModel) {
    // Parm3 is a share of max HP in ten-thousandths: 2500 of 8000 HP allows 2000 self-damage. The
    // cap is fixed here, so later changes of max HP do not move it; an unreadable Parm3 gives 0,
    // which stops the self-hits.
    const int64_t cap = BuffParmInt(*this, buffModel->Parm3).value_or(0);
    const int64_t product = int64_t{bearer->GetAtt(UnitAtt::Hp, false)} * cap;
    maxDamage = engine::mathf::TruncToInt(std::trunc(static_cast<float>(engine::saturate::ToInt(product)) / 10000));
  }
  return ControlFlagBuff::OnCreate();
}

engine::Task<void> SelfHitBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill>) {
  Role* bearer = Bearer();
  // The row check must come before the roll, because ConfusionBuff::RollsToHit reads buffModel
  // unchecked.
  if (!ControlOwns(bearer, curRound) || !buffModel || !RollsToHit()) co_return;
  const auto coefficient = BuffParmInt(*this, buffModel->Parm2);
  if (!coefficient) co_return;
  const int32_t hit = SkillDamage::Damage(*bearer, *bearer, SkillType::NORMAL, 0, *coefficient / 10000.0f);
  // With a cap of 500 and 450 already dealt, a hit of 120 brings the total to 500 and costs 50 HP.
  // Once the cap is reached the total stops moving, and nothing is shown, dealt or recorded.
  const int32_t total = std::min<int64_t>(maxDamage, int64_t{hit} + totalDamage);
  if (total == totalDamage) co_return;
  const int32_t amount = engine::saturate::ToInt(int64_t{total} - totalDamage);
  totalDamage = total;
  if (auto& showBuffDamage = SkillsJoins::Get().showBuffDamage)
    showBuffDamage(*bearer, buffModel->Title, amount);
  BuffBattle::ChangeHp(senderRole.get(), *bearer, engine::saturate::ToInt(-int64_t{amount}), 1.0f);
  BuffBattle::Record(*this, engine::saturate::ToInt(-int64_t{amount}));
}

int ConfusionBuff::Flag() const { return ControlInfo::Confusion; }
// Parm4 of 5000 is passed on as 50, and an unreadable one as 0.
bool ConfusionBuff::RollsToHit() {
  const auto chance = BuffParmInt(*this, buffModel->Parm4);
  return Utils::CheckProbability(chance.value_or(0) / 100.0f);
}

int Madness::Flag() const { return ControlInfo::Mad; }

int SleepBuff::Flag() const { return ControlInfo::Sleep; }

// Wakes the bearer when the ended action's skill has a coefficient and its hit on the bearer hurt
// without missing. The first entry for the bearer decides, and BornRoundCanExcute can still hold
// the waking back.
engine::Task<void> SleepBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  Role* bearer = Bearer();
  const auto* played = dynamic_cast<const NodeSkill*>(skill.get());
  const node::SkillInitNode* node = played ? played->node.get() : nullptr;
  if (bearer && node && skill->model && !skill->model->Coefficient.empty()) {
    for (const auto& [target, model] : node->beHiters)
      if (target && target->Uid() == bearer->Uid()) {
        if (model && model->Has(DamageInfo::Hurt) && !model->Has(DamageInfo::Miss) && BornRoundCanExcute())
          Destroy();
        break;
      }
  }
  co_await Buff::OnRoundEnd(std::move(curRound), std::move(skill));
}

namespace buffs {

int FreezeBuff::Flag() const { return ControlInfo::Stun; }

engine::Task<void> FreezeBuff::OnCreate() {
  lastNum = buffModel ? buffModel->LastNum : 0;
  if (Role* bearer = Bearer()) {
    // game::FreezeBuff is the mark; the plain name would mean this buff itself. The reference is
    // kept so that UndoState removes this very mark.
    mark_ = bearer->gameObject()->AddComponent<game::FreezeBuff>();
    DropFocusMark(*bearer);
  }
  return ControlFlagBuff::OnCreate();
}

void FreezeBuff::UndoState() {
  if (BuffHandler* mark = mark_.get()) mark->Destroy();
  mark_ = nullptr;
}

void FreezeBuff::OnBeforeSeletRoles(Roles& targetRoles, Role&, int, const std::string&, Role*) {
  RemoveCandidate(targetRoles, Bearer());
}

engine::Task<void> FreezeBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  Role* bearer = Bearer();
  auto mgr = BattleUnitMgr::gi();
  if (bearer && mgr) {
    // When every living unit of the bearer's side holds a live freeze, one of these is ended at
    // random, not necessarily this one. The first unit without a freeze stops the search and
    // leaves the list short: with three alive and two frozen, nobody is released.
    const auto living = mgr->GetAliveRolesByCamp(static_cast<int>(bearer->Camp), true);
    std::vector<FreezeBuff*> frozen;
    for (Role* unit : living) {
      FreezeBuff* held = nullptr;
      for (FreezeBuff* buff : BuffsOn<FreezeBuff>(*unit->gameObject()))
        if (!buff->isDestroy) {
          held = buff;
          break;
        }
      if (!held) break;
      frozen.push_back(held);
    }
    // With nobody alive on the side there is nobody to release.
    if (!living.empty() && frozen.size() == living.size())
      frozen[engine::SharedRandom().Range(0, static_cast<int32_t>(frozen.size()))]->Destroy();
  }
  co_await Buff::OnRoundEnd(std::move(curRound), std::move(skill));
}

engine::Task<void> ConcealBuff::OnCreate() {
  if (Role* bearer = Bearer()) mark_ = bearer->gameObject()->AddComponent<game::ConcealBuff>();
  return Buff::OnCreate();
}

void ConcealBuff::UndoState() {
  if (BuffHandler* mark = mark_.get()) mark->Destroy();
  mark_ = nullptr;
}

void ConcealBuff::OnBeforeSeletRoles(Roles& targetRoles, Role& selectingRole, int targetType,
                                     const std::string& targetParam, Role*) {
  Role* bearer = Bearer();
  // The bearer stays selectable for its own side, while its cover is off, for pure area skills and
  // for skills aimed at another camp.
  if (!bearer || !isConcealing || selectingRole.Camp == bearer->Camp) return;
  if (SkillTargeting::IsPureAOETarget(targetType, targetParam)) return;
  if (SkillTargeting::GetTargetTypeTargetCamp(selectingRole.Camp, targetType) != bearer->Camp) return;
  auto mgr = BattleUnitMgr::gi();
  if (!mgr) return;
  // Cover needs at least one unit of the side without a ConcealBuff. If all of them hold one, the
  // bearer stays in the list, since dropping them all would leave nobody to pick.
  bool anyInTheOpen = false;
  for (Role* unit : mgr->GetAllRole(true, static_cast<int>(bearer->Camp)))
    if (BuffsOn<ConcealBuff>(*unit->gameObject()).empty()) {
      anyInTheOpen = true;
      break;
    }
  if (!anyInTheOpen) return;
  RemoveCandidate(targetRoles, bearer);
  DropFocusMark(*bearer);
}

void ConcealBuff::OnAfterSeletRoles(Roles& selectedTargets, Role&, int targetType, const std::string&, Role*) {
  Role* bearer = Bearer();
  if (!bearer) return;
  // A line attack on a neighbour still reaches the concealed bearer, by column for column skills
  // and by row otherwise. A bearer already selected is not added twice.
  const bool col = SkillTargeting::IsColTarget(targetType), row = SkillTargeting::IsRowTarget(targetType);
  if (!col && !row) return;
  if (std::find(selectedTargets.begin(), selectedTargets.end(), bearer) != selectedTargets.end()) return;
  // Only a unit of the bearer's own side shares its line; a hit there must not reach across the field.
  const bool inLine = std::any_of(selectedTargets.begin(), selectedTargets.end(), [&](const Role* unit) {
    return unit && unit->Camp == bearer->Camp && (col ? unit->Col == bearer->Col : unit->Row == bearer->Row);
  });
  if (inLine) selectedTargets.push_back(bearer);
}

engine::Task<void> ConcealBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  // With Parm1 of 2 the bearer's own action uncovers it and sets the cooldown to 2; the end of the
  // next unit's action makes it 1, and the one after hides the bearer again. Counting down before
  // the reset keeps the bearer's own action from using up a step of the new cooldown.
  if (!isConcealing) {
    if (concealCD == 1) isConcealing = true;
    --concealCD;
  }
  if (ControlOwns(Bearer(), curRound) && buffModel) {
    concealCD = BuffParmInt(*this, buffModel->Parm1).value_or(0);
    isConcealing = concealCD < 1;
  }
  co_await Buff::OnRoundEnd(std::move(curRound), std::move(skill));
}

}  // namespace buffs

engine::Task<void> EscapeBuff::OnCreate() {
  if (buffModel && !buffModel->Parm1.empty()) escapeRoundCountDown = BuffParmInt(*this, buffModel->Parm1).value_or(-1);
  return Buff::OnCreate();
}

engine::Task<void> EscapeBuff::OnRoundStart(std::shared_ptr<WaitRole> curRound) {
  if (ControlOwns(Bearer(), curRound) && escapeRoundCountDown > 0 && !isDestroy) {
    // Parm1 of 3 lets the bearer go at the start of its third action; the default of -1 never
    // counts down.
    if (escapeRoundCountDown-- == 1) DoEscape();
  }
  co_await Buff::OnRoundStart(std::move(curRound));
}

void EscapeBuff::OnAfterSetDamage(Role*, Role* beHurtRole, combat::DamageModel&) {
  Role* bearer = Bearer();
  if (!bearer || !beHurtRole || beHurtRole->Uid() != bearer->Uid() || isDestroy || !buffModel) return;
  // -1 lies below any HP share, so without a readable Parm2 damage never sets off the escape.
  // Parm2 of 3000 is 0.3: with 250 of 1000 HP left the share is 0.25 and the bearer leaves.
  float threshold = -1;
  if (!buffModel->Parm2.empty())
    if (auto share = BuffParmInt(*this, buffModel->Parm2)) threshold = *share / 10000.0f;
  const int maxHp = bearer->GetAtt(UnitAtt::Hp, false);
  const float ratio = maxHp > 0 ? static_cast<float>(bearer->CurHp()) / static_cast<float>(maxHp) : 0.0f;
  if (threshold >= ratio) DoEscape();
}

void EscapeBuff::DoEscape() {
  if (Role* bearer = Bearer()) BuffBattle::Escape(*bearer);
  Destroy();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::SelfHitBuff, varel::game::ControlFlagBuff) {}
ENGINE_REGISTER(varel::game::ConfusionBuff, varel::game::SelfHitBuff) {}
ENGINE_REGISTER(varel::game::Madness, varel::game::SelfHitBuff) {}
ENGINE_REGISTER(varel::game::SleepBuff, varel::game::ControlFlagBuff) {}
ENGINE_REGISTER(varel::game::buffs::FreezeBuff, varel::game::ControlFlagBuff) {}
ENGINE_REGISTER(varel::game::buffs::ConcealBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::EscapeBuff, varel::game::Buff) {}
