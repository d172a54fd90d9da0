/*
 * Marks teammates for damage sharing, pays back damage the holder has collected, and answers enemy
 * hits with a counter skill. The return buff adds up damage in its damage hook and spends the sum
 * when its last counted action ends. The counter works in two stages: the damage hook arms a flag,
 * and `DoAttack` later spends it and either sends the skill or declines. Much of this waits on
 * effects or movement, so code that resumes later holds `engine::Ref` handles and checks them
 * again.
 */
#include "game/skills/buffs/redirect_buffs.h"

#include <cmath>

#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/skill_helper.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/battle/view/pool_manager.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

// Returns -1 when nothing was shown or the effect has no delay part, which callers can tell apart
// from a real delay of 0. `made` is written only once an effect was requested; an empty name or a
// null `at` leaves the caller's reference as it was.
float ShowBuffEffect(Role* holder, Role* at, const std::string& name, engine::Ref<Effect>* made) {
  if (name.empty() || !at) return -1;
  auto helper = EffectHelper::gi();
  if (!helper) helper = EffectHelper::Create(true);
  std::vector<Role*> hits{at};
  Effect* effect = helper->CreateEffect<Role>(holder, &hits, name, at->transform(), true);
  if (made) *made = effect;
  return effect && effect->effectDelay ? effect->effectDelay->delayNext : -1;
}

// ---- Scatter

engine::Task<void> DamageScatterBuff::OnCreate() {
  co_await Buff::OnCreate();
  Role* holder = Bearer();
  auto units = BattleUnitMgr::gi();
  if (!holder || !units || !buffModel || buffModel->ExtraEff1.empty()) co_return;
  float wait = 0;
  // The effects start together and creation then waits once, for the longest: delays of 0.3 and
  // 0.5 give a wait of 0.5. The holder gets no mark.
  for (Role* mate : units->GetAliveRolesByCamp(static_cast<int>(holder->Camp), false)) {
    if (mate->Uid() == holder->Uid()) continue;
    engine::Ref<Effect> effect;
    const float next = ShowBuffEffect(holder, mate, buffModel->ExtraEff1, &effect);
    // The entry is stored even when no effect was made, so whoever reads the map has to test the
    // reference first.
    teamateEffs[mate] = effect;
    if (next != -1) wait = std::max(wait, next);
  }
  if (wait > 0) co_await engine::Delay(wait);
}

// Without a pool manager there is nowhere to return the effects to, so the map is left alone.
void DamageScatterBuff::UndoState() {
  if (!PoolManager::gi()) return;
  for (auto& [mate, effect] : teamateEffs)
    if (effect) effect->ReturnBack();
  teamateEffs.clear();
}

// The dead teammate's entry is erased along with returning its effect, so `UndoState` cannot
// return the same effect a second time.
engine::Task<void> DamageScatterBuff::OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) {
  if (auto it = teamateEffs.find(dead.get()); it != teamateEffs.end()) {
    if (it->second) it->second->ReturnBack();
    teamateEffs.erase(it);
  }
  co_await Buff::OnAfterRoleDead(killer, dead);
}

// ---- Return

void ReturnDamageBuff::OnAfterSetDamage(Role*, Role* beHurtRole, combat::DamageModel& damageModel) {
  // Collects damage dealt to the holder over the buff's whole life, whatever its source or the
  // attacker's camp. The sum is clamped, so a long fight cannot wrap it into a negative value.
  const Role* holder = Bearer();
  if (holder && beHurtRole && beHurtRole->Uid() == holder->Uid())
    totalSufferDamage = engine::saturate::ToInt(int64_t{totalSufferDamage} + damageModel.TotalDamage());
}

engine::Task<void> ReturnDamageBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  Role* holder = Bearer();
  if (!holder || !buffModel || !BornRoundCanExcute() ||
      !IsLifeCountRound(buffModel->LastType, curRound.get(), skill.get()))
    co_return;
  // `round` does not yet include the action that is ending, hence the + 1: with `LastNum` 3 the
  // return comes when `round` is 2. A `MaxLastNum` of 0 means there is no second limit.
  const bool last = round + 1 >= buffModel->LastNum ||
                    (buffModel->MaxLastNum != 0 && publicRound + 1 >= buffModel->MaxLastNum);
  if (!last) co_return;
  // The buff or its holder may be gone after the delay, so both are checked again before any
  // member is read.
  auto self = engine::Ref<ReturnDamageBuff>(this);
  const float next = ShowBuffEffect(holder, holder, buffModel->ExtraEff1);
  if (next > 0) co_await engine::Delay(next);
  if (!self || !(holder = Bearer())) co_return;
  auto items = engine::Split(buffModel->Parm3, '_');
  auto type = items.empty() ? std::nullopt : BuffParmInt(*this, items[0]);
  if (!type) co_return;
  // Targets are held as references because each return waits for its own effect, and a unit may
  // vanish meanwhile.
  std::vector<engine::Ref<Role>> targets;
  for (Role* r : SkillHelper::GetTargets(*holder, *type, items.size() > 1 ? items[1] : std::string(), nullptr))
    targets.emplace_back(r);
  std::vector<engine::Task<void>> returns;
  // The returns run side by side, and the round end continues once the last has finished.
  for (const auto& target : targets) returns.push_back(DoReturnDamage(target));
  co_await engine::WhenAll(std::move(returns));
}

engine::Task<void> ReturnDamageBuff::DoReturnDamage(engine::Ref<Role> target) {
  auto self = engine::Ref<ReturnDamageBuff>(this);
  Role* holder = Bearer();
  if (!target || !holder || !buffModel) co_return;
  const float next = ShowBuffEffect(holder, target.get(), buffModel->ExtraEff2);
  if (next > 0) co_await engine::Delay(next);
  if (!self || !target || !(holder = Bearer())) co_return;
  // The shake and hit reaction need a battle unit; without one the damage is still dealt.
  if (BattleUnit* card = target->BattleUnit.get()) {
    card->StartShock(0.35f, 40);
    card->StartBehited();
  }
  const float flat = static_cast<float>(BuffParmInt(*this, buffModel->Parm1).value_or(0));
  const float share = static_cast<float>(BuffParmInt(*this, buffModel->Parm2).value_or(0)) / 10000;
  // Each target takes the full amount; it is not split between them. With `Parm1` 50, `Parm2` 2500
  // and 1001 damage suffered, the result is 0.25 * 1001 + 50 = 300.25, floored to 300. Parameters
  // that do not parse count as 0.
  const int32_t damage =
      engine::mathf::TruncToInt(std::floor(share * static_cast<float>(totalSufferDamage) + flat));
  if (auto& showBuffDamage = SkillsJoins::Get().showBuffDamage)
    showBuffDamage(*target, buffModel->Title, damage);
  // Damage is a negative HP change. Negating in 64 bits keeps the lowest int32 value from
  // overflowing.
  BuffBattle::ChangeHp(holder, *target, engine::saturate::ToInt(-int64_t{damage}), 1.0f);
  BuffBattle::Record(*this, engine::saturate::ToInt(-int64_t{damage}));
}

// ---- Counter-attack

void AttackBackHandler::OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& m,
                                                 const SkillModel* skillCfg) {
  // Only a direct hit by the other camp on the holder arms the counter, and only outside the gap.
  // Hits made by a counter skill are left out; a hit without a skill row is accepted.
  const Role* holder = Bearer();
  if (!attacker || !bearer || !holder || !buffModel || attacker->Camp == bearer->Camp ||
      bearer->Uid() != holder->Uid() || m.source != combat::DamageSource::Direct ||
      (skillCfg && skillCfg->SkillType == SkillType::ATTACK_BACK) || gapRound >= 1)
    return;
  doAttackBack = true;
  const std::string& fate = buffModel->Parm2;
  // `Parm2` decides what becomes of the incoming hit. 0, an empty text or one that does not parse
  // turns it into a miss with no segments, 2 absorbs it whole, and other values let the damage
  // stand. The counter is armed in all these cases.
  const int value = fate.empty() ? 0 : BuffParmInt(*this, fate).value_or(0);
  if (value == 0) {
    m.info |= Miss;
    m.damages->clear();
  } else if (value == 2) {
    // Taken whole by the counter's guard: nothing gets through, shown as a reduction of 0.
    m.info |= Absorbed;
    m.absorbedDamages = {0};
    m.ChangeTotalDamage(engine::saturate::ToInt(-int64_t{m.TotalDamage()}));
  }
}

// Shows the effect on the buff's giver, and only while the counter is armed, so before `DoAttack`
// clears the flag.
void AttackBackHandler::OnShowDamageHub(Role*, combat::DamageModel&) {
  if (!doAttackBack || !buffModel) return;
  Role* giver = senderRole.get();
  ShowBuffEffect(giver, giver, buffModel->ExtraEff1);
}

engine::Task<void> AttackBackHandler::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  // The gap shrinks at the end of every action, whoever acted: a gap of 2 blocks new counters
  // until this has run twice.
  if (gapRound > 0) --gapRound;
  co_await Buff::OnRoundEnd(std::move(curRound), std::move(skill));
}

void AttackBackHandler::DoAttack(std::shared_ptr<node::SkillInitNode> initNode,
                                 std::function<void(AttackBackHandler*)> onEnd) {
  // The flag is cleared before any check, so several hits of one cast lead to one answer and a
  // declined counter does not carry over to the next cast.
  const bool armed = doAttackBack;
  doAttackBack = false;
  // `done` runs before this method returns, so plain `this` is enough; callbacks that may run
  // later hold a reference instead.
  auto done = [this, onEnd] {
    if (onEnd) onEnd(this);
  };
  if (!armed || !buffModel) return done();
  didEffect = true;
  // The gap starts as soon as the flag is spent, so a counter declined further down for lack of a
  // target starts it too.
  gapRound = Utils::TryParseInt(buffModel->Parm3).value_or(0);
  Role* holder = Bearer();
  auto row = SkillDB::gi() ? SkillDB::gi()->GetDataById(BuffParmInt(*this, buffModel->Parm1).value_or(0)) : nullptr;
  if (!holder || !row) {
    engine::console::Error("反击技能不存在: " + buffModel->Parm1);
    return done();
  }
  Role* fire = nullptr;
  if (skill && skill->extendData.has_value()) {
    // The value may hold the unit as a reference or as a raw pointer. The pointer form of
    // `any_cast` gives null on a type mismatch, so both are tried and `fire` stays null if neither
    // fits.
    if (auto* ref = std::any_cast<engine::Ref<Role>>(&skill->extendData)) fire = ref->get();
    else if (auto* raw = std::any_cast<Role*>(&skill->extendData)) fire = *raw;
  }
  const auto targets = SkillHelper::GetTargets(*holder, row->TargetType, row->TargetParm, fire);
  Role* giver = senderRole.get();
  // A counter is not answered with a counter, or two units with this buff could go on answering
  // each other.
  const bool provokedByCounter = initNode && initNode->skillModel && initNode->skillModel->SkillType == SkillType::ATTACK_BACK;
  if (targets.empty() || provokedByCounter || !giver || !giver->InBattle()) return done();
  // A holder that is intervening has to go back to its own place first, and the skill is sent from
  // the callback. If no live `Intervene` is found, it is sent right away.
  if (holder->isIntervening)
    for (Buff* buff : BuffsOn<Buff>(*holder->gameObject()))
      if (auto* intervene = dynamic_cast<Intervene*>(buff); intervene && !intervene->isDestroy) {
        engine::Ref<AttackBackHandler> self(this);
        intervene->Back2Origin([self, initNode, onEnd] {
          if (self) self->SendAttackBackSkill(initNode, onEnd);
        });
        return;
      }
  SendAttackBackSkill(std::move(initNode), std::move(onEnd));
}

void AttackBackHandler::SendAttackBackSkill(std::shared_ptr<node::SkillInitNode> initNode,
                                            std::function<void(AttackBackHandler*)> onEnd) {
  engine::Ref<AttackBackHandler> self(this);
  auto finish = [self, onEnd](engine::Component*) {
    if (self && onEnd) onEnd(self.get());
  };
  // With no one to cast the skill, `onEnd` is called at once so that the caller is not left
  // waiting.
  if (!buffTarget || !buffModel) return finish(nullptr);
  Role* caster = initNode ? initNode->senderRole.get() : nullptr;
  buffTarget->SendSkill(BuffParmInt(*this, buffModel->Parm1).value_or(0), caster, CallBack<engine::Component*>(finish));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::DamageScatterBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::ReturnDamageBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::AttackBackHandler, varel::game::Buff) {}
