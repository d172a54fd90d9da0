/*
 * Deals damage over time from the action callbacks, with amounts taken from the giver's attack,
 * the buff's row or damage stored at creation. `DotActs` tells whether the current action is the
 * holder's, and `DotHit` then applies, shows, marks and records the damage. Poison carries
 * `targetBeHited` from the damage callback to the next action end, and the bleeding buff carries
 * `skillTotalDamage` from `OnCreate`. The spore buff does not use `DotHit`, because it hurts the
 * marked units rather than its holder and turns the sum into healing.
 */
#include "game/skills/buffs/dot_buffs.h"

#include <cmath>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "game/battle/role.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/combat/skill_damage.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

// Units are matched by `Uid()`, not by pointer. A missing holder, action or acting role counts as
// not acting.
bool DotActs(const Role* holder, const std::shared_ptr<WaitRole>& action) {
  return holder && action && action->role() && action->role()->Uid() == holder->Uid();
}

// Item `index` of a "|" list; a missing or unreadable item is logged and reads 0.
float DotItem(const Buff& buff, const std::string& text, size_t index) {
  const std::vector<std::string> items = engine::Split(text, '|');
  if (index >= items.size()) {
    BuffParmFloat(buff, "");
    return 0;
  }
  return BuffParmFloat(buff, items[index]).value_or(0.0f);
}

// The two roundings differ only below zero: -2.5 becomes -2 here and -3 in `DotFloor`.
int32_t DotTrunc(float value) { return engine::mathf::TruncToInt(std::trunc(value)); }
int32_t DotFloor(float value) { return engine::mathf::TruncToInt(std::floor(value)); }
// Negates in 64 bits, so the lowest `int32_t` is clamped to the highest instead of overflowing.
int32_t DotMinus(int32_t value) { return engine::saturate::ToInt(-int64_t{value}); }

// An already finished task, for methods that are not coroutines but must return one.
engine::Task<void> DotDone() { co_return; }

// The buff's hit on `unit`: the HP change from the giver, the name with the number over the holder, the mark
// and the record under the holder.
void DotHit(Buff& buff, Role& unit, int32_t damage) {
  // `damage` is passed in as a positive number: HP change and record get it negated, the number on
  // screen does not. That number appears over the bearer whatever `unit` is, so callers here pass
  // the bearer.
  BuffBattle::ChangeHp(buff.senderRole.get(), unit, DotMinus(damage), 1.0f);
  if (Role* holder = buff.Bearer(); holder && SkillsJoins::Get().showBuffDamage)
    SkillsJoins::Get().showBuffDamage(*holder, buff.buffModel ? buff.buffModel->Title : 0, damage);
  buff.didEffect = true;
  BuffBattle::Record(buff, DotMinus(damage));
}

}  // namespace

std::pair<int32_t, int32_t> ColdInjury::GetDamage() const {
  const std::string text = buffModel ? buffModel->Parm1 : std::string();
  const Role* sender = senderRole.get();
  const float ratio = DotItem(*this, text, 0);
  // An attack of 1250 with a ratio of 0.25 gives 312.5, cut to 312. Without a giver this half is 0
  // and the fixed amount is used instead.
  const int32_t byAttack = sender ? DotTrunc(ratio * static_cast<float>(sender->GetAtt(UnitAtt::Attack, false))) : 0;
  return {byAttack, DotTrunc(DotItem(*this, text, 1))};
}

int32_t ColdInjury::GetColdInjuryDamage() const {
  const auto [byAttack, fixed] = GetDamage();
  return senderRole ? byAttack : fixed;
}

engine::Task<void> ColdInjury::OnRoundStart(std::shared_ptr<WaitRole> roundRole) {
  // Taken before the first wait, since the buff may be gone when the coroutine resumes. `self` has
  // to be tested before any member is touched again, `Bearer()` included.
  engine::Ref<ColdInjury> self(this);
  co_await Buff::OnRoundStart(roundRole);
  Role* holder = self ? Bearer() : nullptr;
  if (!DotActs(holder, roundRole)) co_return;
  DotHit(*this, *holder, GetColdInjuryDamage());
  co_await engine::Delay(1.0f);
}

// Only raises a flag, so three hits between two action ends still cause a single on-hit tick. A
// miss does not count.
void Poison::OnAfterSetDamage(Role*, Role* beHurtRole, combat::DamageModel& damageModel) {
  const Role* holder = Bearer();
  if (holder && beHurtRole && beHurtRole->Uid() == holder->Uid() && !damageModel.Has(DamageInfo::Miss))
    targetBeHited = true;
}

// The list holds two ratios and then two fixed amounts. With "0.5|0.25|100|40" and an attack of
// 1000 the result is (500, 250); without a giver it is (100, 40).
std::pair<int32_t, int32_t> Poison::GetDamage() const {
  const std::string text = buffModel ? buffModel->Parm1 : std::string();
  if (const Role* sender = senderRole.get()) {
    const float attack = static_cast<float>(sender->GetAtt(UnitAtt::Attack, false));
    return {DotTrunc(DotItem(*this, text, 0) * attack), DotTrunc(DotItem(*this, text, 1) * attack)};
  }
  return {DotTrunc(DotItem(*this, text, 2)), DotTrunc(DotItem(*this, text, 3))};
}

engine::Task<void> Poison::DoExecute(Role* role, int32_t damage) {
  if (role) DotHit(*this, *role, damage);
  co_await engine::Delay(0.3f);
}

engine::Task<void> Poison::OnRoundEnd(std::shared_ptr<WaitRole> roundRole, std::shared_ptr<Skill>) {
  engine::Ref<Poison> self(this);
  engine::Ref<Role> holder = Bearer();
  const bool acts = DotActs(holder.get(), roundRole);
  const bool hit = targetBeHited;
  // Read and cleared before the waits below, so that a hit landing during them is kept for the
  // next action end instead of being wiped.
  targetBeHited = false;
  if (!acts && !hit) co_return;
  // Both amounts are worked out before the first wait, so they belong to the same moment. If the
  // holder acted and was also hit, both ticks follow, its own first.
  const auto [own, onHit] = GetDamage();
  if (acts) co_await DoExecute(holder.get(), own);
  if (hit && self) co_await DoExecute(holder.get(), onHit);
}

void Burn::DoExecute(Role* role) {
  const Role* sender = senderRole.get();
  // Burn has no fixed amount to fall back on: without its giver it does nothing.
  if (!role || !sender || !buffModel) return;
  const auto ratio = BuffParmFloat(*this, buffModel->Parm1);
  DotHit(*this, *role, DotFloor(ratio.value_or(0.0f) * static_cast<float>(sender->GetAtt(UnitAtt::Attack, false))));
}

engine::Task<void> Burn::OnRoundEnd(std::shared_ptr<WaitRole> roundRole, std::shared_ptr<Skill> skill) {
  // This method is not a coroutine, so the hit lands during the call itself. `roundRole` is read
  // here before it is moved into the base call.
  if (Role* holder = Bearer(); DotActs(holder, roundRole)) DoExecute(holder);
  return Buff::OnRoundEnd(std::move(roundRole), std::move(skill));
}

engine::Task<void> HpOutflow::OnCreate() {
  if (const auto* played = dynamic_cast<const NodeSkill*>(skill.get()); played && played->node) {
    // Adds to what the field already holds, in 64 bits so that many targets cannot overflow the
    // sum before it is clamped. A cast that is not a `NodeSkill` with a node leaves the field as
    // it was.
    int64_t sum = skillTotalDamage;
    for (const auto& [target, model] : played->node->beHiters)
      if (model) sum += model->TotalDamage();
    skillTotalDamage = engine::saturate::ToInt(sum);
  }
  return Buff::OnCreate();
}

engine::Task<void> HpOutflow::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> cast) {
  Role* holder = Bearer();
  const int mode = buffModel ? BuffParmInt(*this, buffModel->Parm1).value_or(0) : 0;
  // Mode 1 ticks at the end of the holder's own actions, mode 2 at whichever action end reaches
  // this buff. Other modes stay silent.
  const bool ticks = (mode == 1 && DotActs(holder, curRound)) || mode == 2;
  if (ticks && holder && skillTotalDamage > 0) {
    // `Parm2` is in ten-thousandths: 1500 with a stored total of 2001 gives 300.15, so 300 damage.
    const float share = static_cast<float>(BuffParmInt(*this, buffModel->Parm2).value_or(0)) / 10000;
    DotHit(*this, *holder, DotFloor(share * static_cast<float>(skillTotalDamage)));
  }
  return Buff::OnRoundEnd(std::move(curRound), std::move(cast));
}

engine::Task<void> SporeInvokeBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> cast) {
  Role* holder = Bearer();
  if (!DotActs(holder, curRound) || !buffModel) return Buff::OnRoundEnd(std::move(curRound), std::move(cast));
  const int mark = BuffParmInt(*this, buffModel->Parm1).value_or(0);
  // The mark's row is needed only for its title. If it is missing the damage and healing still go
  // ahead, just without the number on screen.
  auto markRow = BuffDB::gi() ? BuffDB::gi()->GetDataById(mark) : nullptr;
  if (!markRow) engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": mark buff " +
                                       std::to_string(mark) + " has no row");
  const int element = DotFloor(DotItem(*this, buffModel->Parm2, 0));
  const float coefficient = DotItem(*this, buffModel->Parm2, 1);
  int64_t sum = 0;
  std::vector<Role*> victims;
  if (auto* manager = SkillBuffManager::Get()) victims = manager->GetBuffMarkRoles(mark);
  for (Role* victim : victims) {
    // The damage is worked out with the holder as attacker, even though the marks may sit on any
    // unit.
    const int32_t damage = SkillDamage::Damage(*holder, *victim, SkillType::NONE, element, coefficient);
    sum += damage;
    BuffBattle::ChangeHp(holder, *victim, DotMinus(damage), 1.0f);
    BuffBattle::Record(*this, DotMinus(damage));
    if (markRow && markRow->Title != 0 && SkillsJoins::Get().showBuffDamage)
      SkillsJoins::Get().showBuffDamage(*victim, markRow->Title, damage);
  }
  const auto allies = SkillHelper::GetTargets(*holder, TargetType::FRIEND_ALL, "", nullptr);
  // Without an ally there is nobody to share the sum with.
  if (!allies.empty()) {
    // The sum is split evenly and the fraction dropped: 1000 among three allies heals 333 each.
    // The damage above names the holder as its source, while the heal names the buff's giver.
    const int32_t heal = DotFloor(static_cast<float>(engine::saturate::ToInt(sum)) / static_cast<float>(allies.size()));
    for (Role* ally : allies) {
      if (auto& showCure = SkillsJoins::Get().showCure) showCure(*ally, heal);
      BuffBattle::ChangeHp(senderRole.get(), *ally, heal, 1.0f);
      BuffBattle::Record(*this, heal);
    }
  }
  didEffect = true;
  // The wait for the heal effects comes with the battle view's effects.
  return DotDone();
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ColdInjury, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::Poison, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::Burn, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::HpOutflow, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::SporeInvokeBuff, varel::game::Buff) {}
