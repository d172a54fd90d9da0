/*
 * Absorbs damage with shields, turns lost HP into a shield, shatters a crystal and swaps a normal
 * attack skill. The shield subclasses only work out `AbsorbDamageVal` at creation; the base class
 * spends it in the damage hook. The lost-HP buff compares health between the start and end of an
 * action and hands the amount to the buff manager as extra arguments, which `AbsorbDamageShield`
 * reads ahead of its row. The crystal notes a hit when damage is set and acts on it only at the
 * end of the action.
 */
#include "game/skills/buffs/shield_buffs.h"

#include <cmath>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/buffs/taunt_buffs.h"
#include "game/skills/skills_joins.h"

namespace varel::game {
namespace {

// Table shares are in ten-thousandths: 2500 becomes 0.25.
float ShieldShare(int32_t parm) { return static_cast<float>(parm) / 10000; }
int32_t ShieldFloor(float v) { return engine::mathf::TruncToInt(std::floor(v)); }

}  // namespace

// ---- Absorbing

void ShieldBuff::OnAfterCreateDamageModel(Role*, Role* bearer, combat::DamageModel& m, const SkillModel*) {
  // Only a real hit on the holder uses up the shield; missed hits and hits on an invincible unit
  // leave it untouched.
  const Role* holder = Bearer();
  if (!holder || !bearer || bearer->Uid() != holder->Uid() || !m.Has(Hurt) || m.Has(Miss) || m.Has(Invincible))
    return;
  m.info |= Absorbed;
  // The whole remaining shield is offered to each segment in turn, and it loses what the segment's
  // total really dropped by. If an offer of 100 brings a segment from 60 to 0, 60 is noted as
  // absorbed and 40 is left for the next. A used-up shield still adds a 0, so there is one entry
  // per segment.
  for (combat::SegmentDamage& segment : *m.damages) {
    const int32_t before = segment.TotalDamage();
    segment.ChangeTotalDamage(engine::saturate::ToInt(-int64_t{AbsorbDamageVal}));
    const int32_t after = segment.TotalDamage();
    AbsorbDamageVal = engine::saturate::ToInt(int64_t{AbsorbDamageVal} + after - before);
    m.absorbedDamages.push_back(engine::saturate::ToInt(int64_t{before} - after));
  }
  // The empty shield stays for another second before it ends. The callback holds a reference and
  // checks `isDestroy`, since the buff may have ended by other means or been scheduled twice by
  // another hit in that time.
  if (AbsorbDamageVal == 0) {
    engine::Ref<ShieldBuff> self(this);
    auto tween = engine::Tweens::DelayedCall(1.0f, engine::TweenCallback([self] {
      if (self && !self->isDestroy) self->Destroy();
    }));
    if (auto mgr = BattleManager::gi()) mgr->Add2DelayMethod(tween);
  }
  didEffect = true;
}

// An amount handed over in `args`, as a list or a single number, wins over the row. That is how
// `ShieldConvenseBuff` passes the value it computed. Without such an amount a sender is needed,
// otherwise the shield is 0.
int32_t AbsorbDamageShield::GetAbsorbDamageVal(const Role* sender, const BuffModel& buffModel, const std::any& args) {
  if (const auto* list = std::any_cast<std::vector<int32_t>>(&args); list && !list->empty()) return list->front();
  if (const auto* value = std::any_cast<int32_t>(&args)) return *value;
  const int32_t a = buffModel.Parm1.empty() ? 0 : Utils::TryParseInt(buffModel.Parm1).value_or(0);
  const float x = buffModel.Parm2.empty() ? 0.0f : Utils::TryParseFloat(buffModel.Parm2).value_or(0.0f);
  if (!sender) return 0;
  // Divided before it is clamped: a share of a large health stays whole.
  const int32_t share = engine::saturate::ToInt(int64_t{a} * sender->GetAtt(UnitAtt::Hp, false) / 10000);
  // Adds a share of the sender's Hp attribute and a multiple of its attack. With `Parm1` 1500,
  // `Parm2` 0.5, Hp 8000 and attack 301 this is 1200 + 150.5, cut to 1350.
  return engine::mathf::TruncToInt(
      std::trunc(static_cast<float>(share) + x * static_cast<float>(sender->GetAtt(UnitAtt::Attack, false))));
}

engine::Task<void> AbsorbDamageShield::OnCreate() {
  co_await Buff::OnCreate();
  if (buffModel) AbsorbDamageVal = GetAbsorbDamageVal(senderRole.get(), *buffModel, args);
}

int32_t ShieldForTaunt::GetAbsorbDamageVal(const Role& bearer, const BuffModel& buffModel) {
  // The shield's own share of each enemy just taunted; a be-taunted row's Parm1 is the taunt's rank.
  const float share = ShieldShare(Utils::TryParseInt(buffModel.Parm1).value_or(0));
  int64_t sum = 0;
  if (auto units = BattleUnitMgr::gi()) {
    const int other = bearer.Camp == RoleCamp::FRIENDLY ? static_cast<int>(RoleCamp::ENEMY)
                                                        : static_cast<int>(RoleCamp::FRIENDLY);
    // Each living enemy adds its share once per newborn taunt on it, floored separately. At 0.25,
    // enemies with 5000 and 3000 Hp give 1250 + 750 = 2000.
    for (Role* unit : units->GetAliveRolesByCamp(other, false))
      for (BeTauntedBuff* taunted : unit->gameObject()->GetComponents<BeTauntedBuff>())
        if (!taunted->isDestroy && taunted->newBorn())
          sum += ShieldFloor(share * static_cast<float>(unit->GetAtt(UnitAtt::Hp, false)));
  }
  // The same share of the bearer's own Hp is the upper limit: for 6000 Hp the cap is 1500, so a
  // sum of 2000 gives a shield of 1500.
  const int32_t cap = ShieldFloor(share * static_cast<float>(bearer.GetAtt(UnitAtt::Hp, false)));
  return static_cast<int32_t>(std::min<int64_t>(engine::saturate::ToInt(sum), cap));
}

engine::Task<void> ShieldForTaunt::OnCreate() {
  // The amount is taken before the base creation is awaited, so it reflects the taunts as they
  // stand at that moment.
  if (Role* bearer = Bearer(); bearer && buffModel) AbsorbDamageVal = GetAbsorbDamageVal(*bearer, *buffModel);
  co_await Buff::OnCreate();
}

// ---- Lost HP into a shield

engine::Task<void> ShieldConvenseBuff::OnRoundStart(std::shared_ptr<WaitRole> curRound) {
  // The snapshot is renewed at the start of every action, not just the holder's, so HP lost in
  // anyone's action counts.
  if (Role* bearer = Bearer()) startHp = bearer->CurHp();
  co_await Buff::OnRoundStart(std::move(curRound));
}

engine::Task<void> ShieldConvenseBuff::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  Role* bearer = Bearer();
  // Negative when HP fell: 900 now against 1200 at the start gives -300. No change or a gain leads
  // to the base behaviour alone.
  const int64_t lost = bearer ? int64_t{bearer->CurHp()} - startHp : 0;
  if (!bearer || lost >= 0 || !buffModel) {
    co_await Buff::OnRoundEnd(std::move(curRound), std::move(skill));
    co_return;
  }
  auto p1 = BuffParmInt(*this, buffModel->Parm1);
  auto p2 = BuffParmInt(*this, buffModel->Parm2);
  auto row = p2 && BuffDB::gi() ? BuffDB::gi()->GetDataById(*p2) : nullptr;
  if (!p1 || !row) {
    if (p2 && !row) engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": no buff row " + buffModel->Parm2);
    co_return;
  }
  // With 300 HP lost and `Parm1` 5000 the shield is worth 150.
  const int32_t value = ShieldFloor(ShieldShare(*p1) * static_cast<float>(-lost));
  // The bearer's action is both sender and target, so the holder shields itself. The new buff
  // passes the manager's veto and stacking rules like any other and may be refused there.
  auto action = bearer->GetWaitRole();
  std::vector<int32_t> shield(1, value);
  std::any extra(std::move(shield));
  auto giving = BuffManager::gi().SetBuff(action, action, row, nullptr, true, std::move(extra));
  co_await std::move(giving);
}

// ---- Crystal

int CrystalState::Flag() const { return ControlInfo::Crystal; }

void CrystalState::OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& m) {
  // Only notes the hit, and only if it came from the other camp and did not miss. The crystal
  // breaks at the end of the action, after all its hits.
  const Role* holder = Bearer();
  if (holder && beHurtRole && attacker && beHurtRole->Uid() == holder->Uid() && attacker->Camp != holder->Camp &&
      !m.Has(Miss))
    targetBeHited = true;
}

engine::Task<void> CrystalState::OnRoundEnd(std::shared_ptr<WaitRole>, std::shared_ptr<Skill>) {
  // The mark is read and cleared before the handler runs, so several hits in one action shatter
  // the crystal once and nothing carries over into the next action.
  const bool hit = targetBeHited;
  targetBeHited = false;
  if (hit) CheckCrystalStateHandler(Bearer());
  co_return;
}

// "0.5|2" gives a ratio of 0.5 and a multiplier of 2. Both must parse; further parts are ignored.
std::optional<std::pair<float, float>> CrystalState::GetParm() const {
  auto items = buffModel ? engine::Split(buffModel->Parm2, '|') : std::vector<std::string>{};
  auto ratio = items.size() >= 2 ? Utils::TryParseFloat(items[0]) : std::nullopt;
  auto multiple = items.size() >= 2 ? Utils::TryParseFloat(items[1]) : std::nullopt;
  if (!ratio || !multiple) {
    engine::console::Error("Buff " + std::to_string(buffModel ? buffModel->Id : 0) + ": \"" +
                           (buffModel ? buffModel->Parm2 : std::string()) + "\" needs two numbers");
    return std::nullopt;
  }
  return std::pair{*ratio, *multiple};
}

void CrystalState::CheckCrystalStateHandler(Role* target) {
  const Role* holder = Bearer();
  if (!target || !holder || target->Uid() != holder->Uid() || isDestroy) return;
  auto parm = GetParm();
  if (!parm) return;
  std::string tags;
  // NPCs and roles keep their tags in different tables, so the id decides where to look. A missing
  // table or row leaves the tags empty.
  if (Role::IsNpc(target->Id)) {
    if (auto npcs = NpcDB::gi())
      if (auto row = npcs->GetDataById(target->Id)) tags = row->Tag;
  } else if (auto roles = RoleDB::gi()) {
    if (auto row = roles->GetDataById(target->Id)) tags = row->Tag;
  }
  // Tags are compared whole, so "1|3" selects the multiplier while "11" does not. With "0.5|2" and
  // an attack of 301 the damage is 301 for a tagged unit, and 150.5 cut to 150 otherwise.
  float m = 1;
  for (const std::string& tag : engine::Split(tags, '|'))
    if (tag == "1") m = parm->second;
  const Role* giver = senderRole.get();
  const float attack = giver ? static_cast<float>(giver->GetAtt(UnitAtt::Attack, false)) : 0.0f;
  const int32_t damage = engine::mathf::TruncToInt(std::trunc(m * (parm->first * attack)));
  BuffBattle::ChangeHp(senderRole.get(), *target, engine::saturate::ToInt(-int64_t{damage}), 1.0f);
  // Listeners are told while the buff and its target are still in place. `Destroy` comes last
  // because the lines before it still read the buff's members.
  Messenger::DispatchEvent(Notif::BUFF_REMOVE_CRYSTAL_STATE, buffTarget);
  if (SkillsJoins::Get().showBuffDamage && buffModel)
    SkillsJoins::Get().showBuffDamage(*target, buffModel->Title, damage);
  BuffBattle::Record(*this, engine::saturate::ToInt(-int64_t{damage}));
  Destroy();
}

// ---- Skill change

void ChangeSkill::OnBeforeDoSkill(std::shared_ptr<WaitRole> curRound) {
  // Acts only on the holder's own action, and only when that is a normal attack.
  const Role* holder = Bearer();
  if (!holder || !curRound || !curRound->role() || curRound->role()->Uid() != holder->Uid() ||
      curRound->skillType != SkillType::NORMAL || !buffModel)
    return;
  auto id = BuffParmInt(*this, buffModel->Parm1);
  auto row = id && SkillDB::gi() ? SkillDB::gi()->GetDataById(*id) : nullptr;
  if (!row) {
    // Without the row the holder keeps its skill.
    engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": no skill row " + buffModel->Parm1);
    return;
  }
  // The swap is made on this action, not on the unit, so it is repeated for each normal attack
  // while the buff lasts.
  curRound->skillModel(row);
  didEffect = true;
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ShieldBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::AbsorbDamageShield, varel::game::ShieldBuff) {}
ENGINE_REGISTER(varel::game::ShieldForTaunt, varel::game::ShieldBuff) {}
ENGINE_REGISTER(varel::game::ShieldConvenseBuff, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::CrystalState, varel::game::ControlFlagBuff) {}
ENGINE_REGISTER(varel::game::ChangeSkill, varel::game::Buff) {}
