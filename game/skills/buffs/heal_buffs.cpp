/*
 * Changes HP or power straight from buff callbacks, without building a hit. Heals and power gains
 * run their `DoAction` at creation or at counted action starts, depending on `LastType`; life
 * steal follows the holder's own damage. HP changes go through `BuffBattle::ChangeHp` and are then
 * noted with `BuffBattle::Record`. The sacrifice buff and `LifeContinued` meet in the death
 * callbacks: the first empties the holder's HP and announces the death, and the second may restore
 * HP before that death is settled.
 */
#include "game/skills/buffs/heal_buffs.h"

#include <algorithm>
#include <cmath>

#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_unit.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/combat/skill_damage.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

int32_t HealTrunc(float value) { return engine::mathf::TruncToInt(std::trunc(value)); }

// Without the constant's row the ratio is 0, so a mode "1" heal comes to 0.
float HealRatio() {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("HealRatio") : nullptr;
  return row ? row->ValueFloat : 0.0f;
}

std::string HealNum(float value) { return engine::FormatNumber(value); }

}  // namespace

engine::Task<void> AddHpHandler::OnCreate() {
  // An immediate buff acts only here; `OnRoundStartTogether` excludes the same `LastType`, so a
  // heal is never given by both.
  if (buffModel && buffModel->LastType == BuffLastType::RIGHT_NOW) DoAction();
  return Buff::OnCreate();
}

engine::Task<void> AddHpHandler::OnRoundStartTogether(std::shared_ptr<WaitRole> roundRole) {
  if (buffModel && buffModel->LastType != BuffLastType::RIGHT_NOW &&
      IsLifeCountRound(buffModel->LastType, roundRole.get(), nullptr)) {
    DoAction();
    return PlayTriggerEffect();
  }
  return Buff::OnRoundStartTogether(std::move(roundRole));
}

float AddHpHandler::GetParm2() const {
  if (!buffModel) return 0;
  // A mode "1" value of "0.25" is taken as it stands, while the other modes write the same quarter
  // as "2500".
  if (buffModel->Parm1 == "1") return BuffParmFloat(*this, buffModel->Parm2).value_or(0.0f);
  return static_cast<float>(BuffParmInt(*this, buffModel->Parm2).value_or(0)) / 10000;
}

void AddHpHandler::DoAction() {
  Role* holder = Bearer();
  if (!holder || !buffModel) return;
  const Role* sender = senderRole.get();
  const std::string& mode = buffModel->Parm1;
  // Modes "1" and "2" read the giver's attributes, so they need it alive in `senderRole`; mode "3"
  // uses the holder's own HP and works without one.
  if ((mode == "1" || mode == "2") && !sender) {
    engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": heal without its giver");
  } else if (mode == "1") {
    const float ratio = HealRatio();
    const int attack = sender->GetAtt(UnitAtt::Attack, false);
    const float treat = sender->GetPercentAtt(UnitAtt::TreatAddition, false);
    const float beTreat = holder->GetPercentAtt(UnitAtt::BeTreatAddition, false);
    // The two bonuses are added together, not multiplied. With a ratio of 1, `Parm2` of 0.5, an
    // attack of 1000 and both bonuses at 0.25, the heal is 500 * 1.5 = 750.
    addHp = HealTrunc(((ratio * GetParm2()) * static_cast<float>(attack)) * ((1 + treat) + beTreat));
    engine::console::Log("AddHP:" + std::to_string(addHp) + " HealRatio:" + HealNum(ratio) +
                         " senderRoleAttack:" + std::to_string(attack) + " senderRoleTreatAddition:" + HealNum(treat) +
                         " buffTargetRoleBeTreatAddition" + HealNum(beTreat));
  } else if (mode == "2") {
    const int maxHp = sender->GetAtt(UnitAtt::Hp, false);
    addHp = HealTrunc(GetParm2() * static_cast<float>(maxHp));
    engine::console::Log("AddHP:" + std::to_string(addHp) + " senderRoleHp:" + std::to_string(maxHp) +
                         " Parm2:" + HealNum(GetParm2()));
  } else if (mode == "3") {
    const int maxHp = holder->GetAtt(UnitAtt::Hp, false);
    addHp = HealTrunc(GetParm2() * static_cast<float>(maxHp));
    engine::console::Log("AddHP:" + std::to_string(addHp) + " buffTargetRoleHp:" + std::to_string(maxHp) +
                         " Parm2:" + HealNum(GetParm2()));
  }
  // Bonuses below -1 in total would turn the heal negative; the clamp keeps it from taking HP.
  addHp = std::max(0, addHp);
  if (auto& showCure = SkillsJoins::Get().showCure) showCure(*holder, addHp);
  BuffBattle::ChangeHp(senderRole.get(), *holder, addHp);
  didEffect = true;
  BuffBattle::Record(*this, addHp);
}

engine::Task<void> AddPowerHandler::OnCreate() {
  if (buffModel && buffModel->LastType == BuffLastType::RIGHT_NOW) DoAction();
  return Buff::OnCreate();
}

engine::Task<void> AddPowerHandler::OnRoundStartTogether(std::shared_ptr<WaitRole> roundRole) {
  if (buffModel && buffModel->LastType != BuffLastType::RIGHT_NOW &&
      IsLifeCountRound(buffModel->LastType, roundRole.get(), nullptr)) {
    DoAction();
    return PlayTriggerEffect();
  }
  return Buff::OnRoundStartTogether(std::move(roundRole));
}

void AddPowerHandler::DoAction() {
  Role* holder = Bearer();
  if (!holder || !buffModel) return;
  if (auto amount = BuffParmInt(*this, buffModel->Parm1)) BuffBattle::ChangePower(*holder, *amount);
  didEffect = true;
}

void VampireBuff::OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) {
  Role* holder = Bearer();
  // Reacts to damage the holder deals, not to damage it takes.
  if (holder && attacker && attacker->Uid() == holder->Uid()) DoExcute(beHurtRole, &damageModel);
}

void VampireBuff::DoExcute(Role*, const combat::DamageModel* damage) {
  Role* holder = Bearer();
  if (!damage || !holder || !buffModel) return;
  const int64_t share = BuffParmInt(*this, buffModel->Parm1).value_or(0);
  // Multiplied in 64 bits before dividing: 2,000,000 damage at a share of 1500 passes through
  // 3,000,000,000, too big for `int32_t`, and ends as 300,000.
  const int32_t heal = engine::saturate::ToInt(int64_t{damage->TotalDamage()} * share / 10000);
  if (auto& showCure = SkillsJoins::Get().showCure) showCure(*holder, heal);
  BuffBattle::ChangeHp(senderRole.get(), *holder, heal);
  BuffBattle::Record(*this, heal);
  // The power gain is optional, so an empty `Parm2` is skipped here rather than parsed and logged
  // as a bad number.
  if (!buffModel->Parm2.empty())
    if (auto power = BuffParmInt(*this, buffModel->Parm2)) BuffBattle::ChangePower(*holder, *power);
  didEffect = true;
}

engine::Task<void> CutHpBuff::OnCreate() {
  Role* holder = Bearer();
  if (!holder || !buffModel) return Buff::OnCreate();
  const int mode = BuffParmInt(*this, buffModel->Parm1).value_or(0);
  // Modes 1 to 3 show their number with this element; only mode 4 replaces it with one from the
  // row.
  int element = static_cast<int>(combat::ElementType::SPE);
  int32_t cut = 0;
  const std::string& amount = buffModel->Parm2;
  switch (mode) {
    case 1:
      cut = BuffParmInt(*this, amount).value_or(0);
      break;
    case 2:
    case 3: {
      const float share = static_cast<float>(BuffParmInt(*this, amount).value_or(0)) / 10000;
      // Mode 2 takes its share of the HP attribute, mode 3 of the HP left now. A share of 1000
      // with 999 HP left cuts 99.
      const int base = mode == 2 ? holder->GetAtt(UnitAtt::Hp, false) : holder->CurHp();
      cut = engine::mathf::TruncToInt(std::floor(share * static_cast<float>(base)));
      break;
    }
    case 4: {
      std::vector<float> numbers;
      for (const std::string& part : engine::Split(amount, '|'))
        if (auto number = BuffParmFloat(*this, part)) numbers.push_back(*number);
      // Mode 4 needs an element and a coefficient, as in "3|1.5". With fewer numbers, or without a
      // giver, `cut` stays 0.
      if (numbers.size() >= 2) {
        element = engine::mathf::TruncToInt(std::floor(numbers[0]));
        if (const Role* sender = senderRole.get())
          cut = SkillDamage::Damage(*sender, *holder, SkillType::NONE, element, numbers[1]);
      }
      break;
    }
    default:
      engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": unknown HP cut mode \"" + buffModel->Parm1 +
                             "\"");
  }
  if (auto& showDamage = SkillsJoins::Get().showDamage) showDamage(*holder, false, element, cut);
  BuffBattle::ChangeHp(senderRole.get(), *holder, engine::saturate::ToInt(-int64_t{cut}));
  // `Parm3` is just a switch for the shake: its text is not read.
  if (!buffModel->Parm3.empty())
    if (BattleUnit* card = holder->BattleUnit.get()) card->StartShock(0.35f, 40);
  BuffBattle::Record(*this, engine::saturate::ToInt(-int64_t{cut}));
  return Buff::OnCreate();
}

engine::Task<void> SacrificeBuff::OnCreate() {
  // The holder may fall and lose its buffs while this waits: keep only what outlives them.
  engine::Ref<SacrificeBuff> self(this);
  engine::Ref<Role> holder = Bearer();
  engine::Ref<Role> sender = senderRole;
  co_await Buff::OnCreate();
  if (!self || !holder || !buffModel) co_return;
  if (buffModel->Title != 0 && SkillsJoins::Get().showBuffDamage)
    SkillsJoins::Get().showBuffDamage(*holder, buffModel->Title, holder->CurHp());
  // Read once before the change, because `CurHp()` may differ afterwards and the record must carry
  // the same amount: with 340 HP both get -340.
  const int32_t hp = holder->CurHp();
  BuffBattle::ChangeHp(sender.get(), *holder, engine::saturate::ToInt(-int64_t{hp}), 0.1f);
  BuffBattle::Record(*this, engine::saturate::ToInt(-int64_t{hp}));
  // From this wait on only the local references are used, so the buff itself may already be gone.
  co_await engine::Delay(0.1f);
  // Has to come before the HP test below: this is where a `LifeContinued` buff can heal the
  // holder. With 1 HP or more afterwards it lives on, and neither the fall nor `OnAfterRoleDead`
  // happens.
  co_await BuffManager::gi().OnBeforeRoleDead(sender, holder);
  if (!holder || holder->CurHp() >= 1) co_return;
  if (BattleUnit* card = holder->BattleUnit.get())
    card->StartRoleDie(false);
  else
    holder->isDied = true;
  co_await BuffManager::gi().OnAfterRoleDead(sender, holder);
}

engine::Task<void> LifeContinued::OnBeforeRoleDead(engine::Ref<Role>, engine::Ref<Role> dead) {
  Role* holder = Bearer();
  // The callback can report other units' deaths, hence the `Uid()` match. The `isDestroy` test
  // stops a buff that has already been used up from reviving its holder again.
  if (!holder || !dead || dead->Uid() != holder->Uid() || !buffModel || isDestroy) co_return;
  const float share = static_cast<float>(BuffParmInt(*this, buffModel->Parm1).value_or(0)) / 10000;
  // With `Parm1` at 2500 and an HP attribute of 4000, the holder comes back with a heal of 1000.
  const int32_t heal = HealTrunc(share * static_cast<float>(holder->GetAtt(UnitAtt::Hp, false)));
  BuffBattle::ChangeHp(senderRole.get(), *holder, heal);
  BuffBattle::Record(*this, heal);
  // One revival uses the buff up, unless its life is counted by effects: then it stays and only
  // marks that it acted.
  if (buffModel->LastType != BuffLastType::EFFECT_ROUND)
    Destroy();
  else
    didEffect = true;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::AddHpHandler, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::AddPowerHandler, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::VampireBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::CutHpBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::SacrificeBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::LifeContinued, varel::game::Buff) {}
