/*
 * Changes the damage of a hit once its DamageModel is built, with shares read from the buff's row
 * in ten-thousandths. Some kinds act when the holder is hit, some when it attacks, and two on the
 * hits of a whole camp. They edit the model they are handed in place, so a share is taken of the
 * total as it stands at that call. An unreadable parameter leaves the damage as it was.
 */
#include "game/skills/buffs/damage_mod_buffs.h"

#include <algorithm>
#include <cmath>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "game/battle/role.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/combat/damage_model.h"

namespace varel::game {
namespace {

float Share(int32_t parm) { return static_cast<float>(parm) / 10000; }
// Floor and Trunc differ only below zero: -2.5 gives -3 and -2.
int32_t Floor(float v) { return engine::mathf::TruncToInt(std::floor(v)); }
int32_t Trunc(float v) { return engine::mathf::TruncToInt(std::trunc(v)); }
float MaxHp(const Role& r) { return static_cast<float>(r.GetAtt(UnitAtt::Hp, false)); }

}  // namespace

bool DamageModifyBuff::IsHolder(const Role* unit) const {
  const Role* holder = Bearer();
  return holder && unit && unit->Uid() == holder->Uid();
}

void DamageReduce::OnAfterCreateDamageModel(Role*, Role* bearer, combat::DamageModel& m, const SkillModel*) {
  if (!IsHolder(bearer) || Missed(m) || !buffModel) return;
  auto p = BuffParmInt(*this, buffModel->Parm1);
  if (!p) return;
  // The cut is rounded up: 1500 on a total of 1001 is 150.15, so 151 comes off and 850 stays.
  const int64_t product = int64_t{m.TotalDamage()} * *p;
  m.ChangeTotalDamage(
      engine::saturate::ToInt(-int64_t{engine::mathf::CeilToInt(static_cast<float>(product) / 10000)}));
  didEffect = true;
}

void SeeThrough::OnAfterCreateDamageModel(Role* attacker, Role*, combat::DamageModel& m, const SkillModel* skillCfg) {
  const Role* holder = Bearer();
  // The test is on the attacker's camp, not on who is hit: the other camp's skills are cut unless
  // their HurtType is 0. This cut is rounded down, so 2500 on 999 takes off 249.
  if (!holder || !attacker || attacker->Camp == holder->Camp || !skillCfg || skillCfg->HurtType == 0 || !buffModel)
    return;
  auto p = BuffParmInt(*this, buffModel->Parm1);
  if (!p) return;
  m.ChangeTotalDamage(engine::saturate::ToInt(-int64_t{Floor(Share(*p) * static_cast<float>(m.TotalDamage()))}));
  didEffect = true;
}

// Parm1 of "500|300" reads as a step of 0.05 and a bonus of 0.03; further items are ignored.
std::optional<std::pair<float, float>> LostHPDamageUp::GetParam() const {
  if (!buffModel) return std::nullopt;
  auto items = engine::Split(buffModel->Parm1, '|');
  if (items.size() < 2) {
    engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": \"" + buffModel->Parm1 +
                           "\" needs a step and a bonus");
    return std::nullopt;
  }
  auto step = BuffParmInt(*this, items[0]);
  auto bonus = BuffParmInt(*this, items[1]);
  if (!step || !bonus) return std::nullopt;
  return std::pair{Share(*step), Share(*bonus)};
}

float LostHPDamageUp::GetAddDamagesMutiple(const Role& target) const {
  auto param = GetParam();
  const float maxHp = MaxHp(target);
  // A zero step or a unit without max HP would divide by zero: no bonus.
  if (!param || param->first == 0 || maxHp == 0) return 0;
  const float lost = static_cast<float>(target.GetAtt(UnitAtt::Hp, false) - target.CurHp()) / maxHp;
  // Only whole steps count: 370 of 1000 HP lost at a step of 0.05 is 7.4, so 7 steps, and a bonus
  // of 0.03 each gives 0.21.
  const int32_t steps = Trunc(lost / param->first);
  return param->second * static_cast<float>(steps);
}

void LostHPDamageUp::OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& m,
                                              const SkillModel*) {
  if (!IsHolder(attacker) || !bearer || !m.Has(Hurt) || Missed(m)) return;
  const float multiple = GetAddDamagesMutiple(*bearer);
  m.ChangeTotalDamage(Floor(multiple * static_cast<float>(m.TotalDamage())));
  // Set even when the bonus came to 0.
  didEffect = true;
}

void MaxHPDamageUp::OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& m,
                                             const SkillModel*) {
  if (!IsHolder(attacker) || !bearer || Missed(m) || !buffModel) return;
  auto p1 = BuffParmInt(*this, buffModel->Parm1);
  auto p2 = BuffParmInt(*this, buffModel->Parm2);
  if (!p1 || !p2) return;
  const int32_t a = Floor(Share(*p1) * MaxHp(*bearer));
  const int32_t b = Floor(Share(*p2) * static_cast<float>(attacker->GetAtt(UnitAtt::Attack, false)));
  // The smaller share wins. Parm1 of 500 on 20010 max HP gives 1000 and Parm2 of 15000 on 600
  // attack gives 900, so 900 is added.
  m.ChangeTotalDamage(std::min(a, b));
  didEffect = true;
}

float TargetDebuffDamageUp::GetAddDamagesMutiple(const Role& target) const {
  if (!buffModel) return 0;
  auto p = BuffParmInt(*this, buffModel->Parm1);
  if (!p) return 0;
  int64_t harmful = 0;
  // Counts buffs, not kinds, so two of the same row count twice; ended ones and those without a
  // row are left out. Three harmful buffs at 1000 give 0.3.
  for (const BuffHandler* buff : BuffsOn<BuffHandler>(*target.gameObject()))
    if (!buff->isDestroy && buff->buffModel && buff->buffModel->IsBeneficial == 0) ++harmful;
  return static_cast<float>(harmful * *p) / 10000;
}

void TargetDebuffDamageUp::OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& m,
                                                    const SkillModel*) {
  if (!IsHolder(attacker) || !bearer || !m.Has(Hurt) || Missed(m)) return;
  m.ChangeTotalDamage(Floor(GetAddDamagesMutiple(*bearer) * static_cast<float>(m.TotalDamage())));
  didEffect = true;
}

void MagicEnhance::OnAfterCreateDamageModel(Role* attacker, Role*, combat::DamageModel& m, const SkillModel* skillCfg) {
  const Role* holder = Bearer();
  // Helps every attacker of the holder's camp, the holder included, but not with skills of
  // HurtType 0 or 1.
  if (!holder || !attacker || attacker->Camp != holder->Camp || !skillCfg || skillCfg->HurtType == 0 ||
      skillCfg->HurtType == 1 || !buffModel)
    return;
  auto p = BuffParmInt(*this, buffModel->Parm1);
  if (!p) return;
  auto elemental = [](int32_t element) { return element != -1 && element != 0; };
  int64_t sum = 0;
  int32_t count = 0;
  for (const auto& segment : *m.damages)
    for (const auto& [element, amount] : segment.Damages)
      if (elemental(element)) {
        sum += amount;
        ++count;
      }
  didEffect = true;
  if (count == 0) return;  // nothing elemental to raise
  // Each elemental entry gets the same raise, whatever its own size. Entries of 100 and 308 at
  // 2000 sum to 408; the share of 81.6 is floored to 81, and half of that rounded up gives 41 for
  // each. The amounts are written directly, so entries of element 0 and -1 keep theirs.
  const int32_t d = Floor(Share(*p) * static_cast<float>(sum));
  const int32_t per = engine::mathf::CeilToInt(static_cast<float>(d) / static_cast<float>(count));
  for (auto& segment : *m.damages)
    for (auto& [element, amount] : segment.Damages)
      if (elemental(element)) amount = engine::saturate::ToInt(int64_t{amount} + per);
}

void HpLimitDamageBuff::OnAfterCreateDamageModel(Role*, Role* bearer, combat::DamageModel& m, const SkillModel*) {
  if (!IsHolder(bearer) || !buffModel) return;
  auto p1 = BuffParmInt(*this, buffModel->Parm1);
  auto p2 = BuffParmInt(*this, buffModel->Parm2);
  if (!p1 || !p2) return;
  const int32_t total = m.TotalDamage();
  // A hit above Parm2's share of max HP passes uncapped; others are held to Parm1's share. With
  // 10000 max HP, Parm1 of 1000 and Parm2 of 5000, a hit of 3000 becomes 1000 while 6000 stays
  // 6000.
  if (total > Trunc(Share(*p2) * MaxHp(*bearer))) return;
  const int32_t cap = Trunc(Share(*p1) * MaxHp(*bearer));
  m.ChangeTotalDamage(engine::saturate::ToInt(int64_t{std::min(cap, total)} - total));
}

void DamageConversionBuff::OnAfterCreateDamageModel(Role*, Role* bearer, combat::DamageModel& m, const SkillModel*) {
  if (!IsHolder(bearer) || !buffModel) return;
  auto p1 = BuffParmInt(*this, buffModel->Parm1);
  auto p2 = BuffParmInt(*this, buffModel->Parm2);
  if (!p1 || !p2) return;
  const int32_t total = m.TotalDamage();
  // Only a hit of at most Parm1's share of max HP is converted; a larger or an invincible one
  // passes unchanged. Parm2 is the share kept: 2500 on 1001 takes off 751 and leaves 250.
  if (Trunc(Share(*p1) * MaxHp(*bearer)) < total || m.Has(Invincible)) return;
  m.info |= Conversion;
  m.ChangeTotalDamage(
      engine::saturate::ToInt(-int64_t{engine::mathf::CeilToInt((1 - Share(*p2)) * static_cast<float>(total))}));
  didEffect = true;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::DamageModifyBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::DamageReduce, varel::game::DamageModifyBuff) {}
ENGINE_REGISTER(varel::game::SeeThrough, varel::game::DamageModifyBuff) {}
ENGINE_REGISTER(varel::game::LostHPDamageUp, varel::game::DamageModifyBuff) {}
ENGINE_REGISTER(varel::game::MaxHPDamageUp, varel::game::DamageModifyBuff) {}
ENGINE_REGISTER(varel::game::TargetDebuffDamageUp, varel::game::DamageModifyBuff) {}
ENGINE_REGISTER(varel::game::MagicEnhance, varel::game::DamageModifyBuff) {}
ENGINE_REGISTER(varel::game::HpLimitDamageBuff, varel::game::DamageModifyBuff) {}
ENGINE_REGISTER(varel::game::DamageConversionBuff, varel::game::DamageModifyBuff) {}
