/*
 * Works out attribute changes during battle, applies them with ChangeAtt and takes the same
 * amounts back later. What is kept for the way back differs: recorded deltas, the list of changed
 * units, or the depth from which the delta is computed again. The row's own attributes go on in
 * Buff::OnCreate, so work done before or after that call sees different values. On ending,
 * UndoState runs first, then the row's attributes come off, then AfterEnd runs; MaxHpUp needs that
 * order to compare max HP on both sides of the change.
 */
#include "game/skills/buffs/attr_buffs.h"

#include <algorithm>
#include <cmath>

#include "config/tables/skill_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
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

namespace varel::game {
namespace {

// The "a_b_c|..." entries of a row text; a bad text is logged and gives none.
std::vector<std::vector<int32_t>> AttEntries(const Buff& buff, const std::string& text, size_t fields,
                                             size_t attAt = 0) {
  // Judges each entry alone, so one bad entry doesn't cost the others. With three fields,
  // "1_50_3|2_x_4" gives {1, 50, 3} and logs the second entry. attAt is the position of the
  // attribute id and must be below fields.
  std::vector<std::vector<int32_t>> out;
  for (const std::string& entry : engine::Split(text, '|')) {
    if (entry.empty()) continue;
    std::vector<int32_t> numbers;
    bool ok = true;
    for (const std::string& part : engine::Split(entry, '_')) {
      if (part.empty()) continue;
      auto v = Utils::TryParseInt(part);
      if (!v) ok = false;
      else numbers.push_back(*v);
    }
    // The size test has to come before the two reads of numbers[attAt], which would otherwise run
    // past the end of a short entry.
    if (!ok || numbers.size() < fields || numbers[attAt] < 1 || numbers[attAt] > 45) {
      engine::console::Error("Buff " + std::to_string(buff.buffModel ? buff.buffModel->Id : 0) +
                             ": bad attribute entry \"" + entry + "\"");
      continue;
    }
    out.push_back(std::move(numbers));
  }
  return out;
}

}  // namespace

// ---- By lost HP

void HpLinkedUpAtt::CancleEff() {
  // Gives back the recorded amounts rather than computing them again, as HP may have moved since.
  // The list is emptied afterwards, so a second call changes nothing. The negation is done in 64
  // bits because the smallest int32 has no positive counterpart.
  Role* holder = Bearer();
  if (holder)
    for (const auto& [att, delta] : ChangeAtts) holder->ChangeAtt(att, engine::saturate::ToInt(-int64_t{delta}), false);
  ChangeAtts.clear();
}

void HpLinkedUpAtt::RefreshEff() {
  // The old deltas go first, so a refresh replaces them instead of adding to them, and max HP is
  // read without this buff's own share.
  CancleEff();
  Role* holder = Bearer();
  if (!holder || !buffModel) return;
  const int64_t maxHp = holder->GetAtt(UnitAtt::Hp, false);
  const int64_t step = Utils::TryParseInt(buffModel->Parm1).value_or(0);
  // Lost HP in ten-thousandths of the maximum. With max 2000, current 1500 and a step of 1000,
  // lost is 2500 and steps is 2, the remainder being dropped. A zero maximum or step gives no
  // steps instead of a division by zero.
  const int64_t lost = maxHp == 0 ? 0 : (maxHp - holder->CurHp()) * 10000 / maxHp;
  const int64_t steps = step == 0 ? 0 : lost / step;
  for (const auto& e : AttEntries(*this, buffModel->Parm2, 3)) {
    // The third field caps the steps: at 2 steps "5_30_4" adds 60 to attribute 5, and from 4 steps
    // on it stays at 120.
    const int32_t delta = engine::saturate::ToInt(int64_t{e[1]} * std::min<int64_t>(steps, e[2]));
    ChangeAtts.emplace_back(e[0], delta);
    holder->ChangeAtt(e[0], delta, false);
  }
}

engine::Task<void> HpLinkedUpAtt::OnCreate() {
  // Measured before the base call adds the row's own attributes; a max HP they change counts from
  // the next refresh.
  RefreshEff();
  co_await Buff::OnCreate();
}

void HpLinkedUpAtt::OnAfterSetDamage(Role*, Role* beHurtRole, combat::DamageModel&) {
  const Role* holder = Bearer();
  // Without the isDestroy test, a late hit could put deltas back on after the buff has taken them
  // off.
  if (holder && beHurtRole && beHurtRole->Uid() == holder->Uid() && !isDestroy) RefreshEff();
}

// ---- Max HP

bool MaxHpUp::IsBeneficial() const {
  // Stays true when the row has no readable HP entry; with several, the last one decides.
  bool beneficial = true;
  if (!buffModel) return beneficial;
  for (const std::string& entry : engine::Split(buffModel->Attribute, '|')) {
    auto parts = engine::Split(entry, '_');
    if (parts.size() < 2) continue;
    auto att = Utils::TryParseInt(parts[0]);
    auto value = Utils::TryParseInt(parts[1]);
    if (att && value && (*att == UnitAtt::Hp || *att == UnitAtt::HpPercent)) beneficial = *value > 0;
  }
  return beneficial;
}

void MaxHpUp::SetCurHp(int32_t deltaHp, int32_t newMaxHp) {
  Role* holder = Bearer();
  if (!holder) return;
  // A rise in max HP is added to current HP: 400 of 1000 becomes 600 of 1200. A fall only trims
  // what exceeds the new maximum, so 1100 drops to 1000 but 600 stays. IsBeneficial keeps a max HP
  // reduction from healing the holder when it ends and the maximum rises again.
  if (deltaHp >= 1 && IsBeneficial())
    holder->CurHp(engine::saturate::ToInt(int64_t{holder->CurHp()} + deltaHp));
  else if (deltaHp < 0 && holder->CurHp() > newMaxHp)
    holder->CurHp(newMaxHp);
}

engine::Task<void> MaxHpUp::OnCreate() {
  Role* holder = Bearer();
  // Must be read before the base call, which is where the row's attributes change the maximum.
  const int32_t before = holder ? holder->GetAtt(UnitAtt::Hp, false) : 0;
  co_await Buff::OnCreate();
  // Looked up again because the holder may have gone while the base call was awaited.
  if ((holder = Bearer())) {
    const int32_t after = holder->GetAtt(UnitAtt::Hp, false);
    SetCurHp(engine::saturate::ToInt(int64_t{after} - before), after);
  }
}

void MaxHpUp::UndoState() {
  // The row's attributes are still on at this point; AfterEnd subtracts this value from the
  // maximum left once they are off.
  const Role* holder = Bearer();
  maxBeforeEnd_ = holder ? holder->GetAtt(UnitAtt::Hp, false) : 0;
}

void MaxHpUp::AfterEnd() {
  if (const Role* holder = Bearer()) {
    const int32_t after = holder->GetAtt(UnitAtt::Hp, false);
    SetCurHp(engine::saturate::ToInt(int64_t{after} - maxBeforeEnd_), after);
  }
}

// ---- On a group

void AttGlowBuff::ChangeRoleAtt(Role& role, bool state) {
  if (!buffModel || buffModel->Parm2.empty()) return;
  // Read before the loop because the event carries both the old and the new speed. It is sent
  // once, after the last entry, however many entries touch speed.
  const int32_t speedBefore = role.GetAtt(UnitAtt::Speed, false);
  bool speed = false;
  for (const auto& e : AttEntries(*this, buffModel->Parm2, 2)) {
    // Undoing reads the same row text again with the sign turned, so no deltas need to be stored.
    role.ChangeAtt(e[0], state ? e[1] : engine::saturate::ToInt(-int64_t{e[1]}), false);
    speed = speed || e[0] == UnitAtt::Speed || e[0] == UnitAtt::SpeedPercent;
  }
  if (speed) Messenger::DispatchEvent(Notif::UPDATE_ACTIONS_BY_SPEED, &role, speedBefore, role.GetAtt(UnitAtt::Speed, false));
}

engine::Task<void> AttGlowBuff::OnCreate() {
  Role* holder = Bearer();
  if (holder && buffModel) {
    auto items = engine::Split(buffModel->Parm1, '|');
    auto type = items.size() >= 2 ? Utils::TryParseInt(items[0]) : std::nullopt;
    if (!type) {
      engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": \"" + buffModel->Parm1 +
                             "\" needs a target type and a parameter");
    } else {
      // The group is chosen once and remembered. UndoState goes by this list, so units that would
      // no longer be picked still get their change taken back.
      for (Role* r : SkillHelper::GetTargets(*holder, *type, items[1], nullptr)) changedRoles.emplace_back(r);
      for (const auto& r : changedRoles)
        if (r) ChangeRoleAtt(*r, true);
    }
  }
  co_await Buff::OnCreate();
}

void AttGlowBuff::UndoState() {
  for (const auto& r : changedRoles)
    if (r) ChangeRoleAtt(*r, false);
  changedRoles.clear();
}

// ---- Depth

void AttributeDeepen::ChangeAttribute(bool reset) {
  Role* holder = Bearer();
  if (!holder || !buffModel) return;
  // Part of a step counts as a whole one: at depth 1.5 the entry "5_10" adds 20. Undoing computes
  // the delta from curDepth again, so curDepth may change only between a reset and the next apply.
  const int32_t depth = engine::mathf::CeilToInt(curDepth);
  for (const auto& e : AttEntries(*this, buffModel->Parm2, 2)) {
    const int32_t delta = engine::saturate::ToInt(int64_t{e[1]} * depth);
    holder->ChangeAtt(e[0], reset ? engine::saturate::ToInt(-int64_t{delta}) : delta, false);
  }
  applied_ = !reset;
}

engine::Task<void> AttributeDeepen::OnCreate() {
  if (buffModel) {
    curDepth = static_cast<float>(Utils::TryParseInt(buffModel->Parm1).value_or(0));
    maxDepth = static_cast<float>(Utils::TryParseInt(buffModel->Parm5).value_or(0));
  }
  ChangeAttribute(false);
  co_await Buff::OnCreate();
}

engine::Task<void> AttributeDeepen::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill>) {
  Role* holder = Bearer();
  Role* actor = curRound ? curRound->role() : nullptr;
  // The round in which the buff was added neither deepens nor wears it.
  if (newBorn() || !holder || !actor || !buffModel || isDestroy) co_return;
  const float grow = Utils::TryParseFloat(buffModel->Parm3).value_or(0);
  const float loss = Utils::TryParseFloat(buffModel->Parm4).value_or(0);
  // Has to run while curDepth still has the value the current delta was made from.
  ChangeAttribute(true);
  if (actor->Camp == holder->Camp) {
    // With depth 2, growth 1.5 and a maximum of 3, the depth becomes 3, not 3.5.
    curDepth = std::min(curDepth + grow, maxDepth);
    ChangeAttribute(false);
    co_return;
  }
  curDepth = curDepth - loss;
  ChangeAttribute(false);
  // Worn away: it ends at once, its own change and the row's deltas given back, no follow-ups.
  if (curDepth <= 0) Destroy();
}

void AttributeDeepen::UndoState() {
  // applied_ keeps a change that is already off from being taken off twice; curDepth is cleared
  // afterwards because the reset multiplies by it.
  if (applied_) ChangeAttribute(true);
  curDepth = 0;
}

// ---- During a hit

engine::Task<void> DamagedAttChange::OnCreate() {
  attParams.clear();
  // Here the attribute is the second field, hence attAt 1. A first field of 2 means percent, so
  // "2_7_1500" is 15% of attribute 7.
  if (buffModel)
    for (const auto& e : AttEntries(*this, buffModel->Parm2, 3, 1)) attParams.push_back({e[0] == 2, e[1], e[2]});
  co_await Buff::OnCreate();
}

void DamagedAttChange::ChangeAttribution(Role& role) {
  // A change still held for this unit (its model was dropped) goes back first, so changes never stack.
  RevertAttribution(role);
  deltaRecords.push_back({engine::Ref<Role>(&role), &role, {}});
  // This reference is good only while deltaRecords keeps its size, so the loop must not add or
  // remove records.
  AttDeltas& records = deltaRecords.back().deltas;
  for (const AttParam& p : attParams) {
    const float x = p.percent ? static_cast<float>(p.value) / 10000 * static_cast<float>(role.GetAtt(p.attribute, false))
                              : static_cast<float>(p.value);
    // Floor rounds towards the lower number for both signs: 49.95 becomes 49 and -49.95 becomes
    // -50.
    const int32_t delta = engine::mathf::TruncToInt(std::floor(x));
    role.ChangeAtt(p.attribute, delta, false);
    records.emplace_back(p.attribute, delta);
  }
}

void DamagedAttChange::RevertAttribution(Role& role) {
  // The key is compared as an address and not followed; the Ref beside it tells whether the unit
  // still exists.
  auto it = std::find_if(deltaRecords.begin(), deltaRecords.end(), [&role](const Record& r) { return r.key == &role; });
  if (it == deltaRecords.end()) return;
  if (it->role)
    for (const auto& [att, delta] : it->deltas) role.ChangeAtt(att, engine::saturate::ToInt(-int64_t{delta}), false);
  deltaRecords.erase(it);
}

void DamagedAttChange::OnBeforeCreateDamageModel(Role* attacker, Role* bearer, combat::DamageSource source) {
  const Role* holder = Bearer();
  // The same conditions guard OnAfterCreateDamageModel. If one side changes alone, a change could
  // go on without its matching revert.
  if (source == combat::DamageSource::Direct && holder && attacker && bearer && attacker->Uid() == holder->Uid())
    ChangeAttribution(*bearer);
}

void DamagedAttChange::OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& m,
                                                const SkillModel*) {
  const Role* holder = Bearer();
  if (!holder || !attacker || !bearer || attacker->Uid() != holder->Uid() || m.source != combat::DamageSource::Direct)
    return;
  RevertAttribution(*bearer);
  // Marks the buff as used for rows that last by EFFECT_ROUND; LifeUpdate reads the flag and
  // clears it.
  didEffect = true;
}

engine::Task<void> DamagedAttChange::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  UndoState();
  co_await Buff::OnRoundEnd(std::move(curRound), std::move(skill));
}

void DamagedAttChange::UndoState() {
  while (!deltaRecords.empty()) {
    // Each pass removes the front record, either here when its unit is gone or inside
    // RevertAttribution, so the loop ends.
    Role* role = deltaRecords.front().role.get();
    if (!role) {
      deltaRecords.erase(deltaRecords.begin());
      continue;
    }
    RevertAttribution(*role);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::HpLinkedUpAtt, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::MaxHpUp, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::AttGlowBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::AttributeDeepen, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::DamagedAttChange, varel::game::Buff) {}
