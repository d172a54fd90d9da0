/*
 * Creates buffs from table rows and passes battle events on to the buffs of all units. A row's
 * type picks a maker from a static table that `WireBuffSystem` fills, so wiring has to run before
 * the first buff is set. `SetBuff` then checks vetoes and stacking, adds the component,
 * initialises it and awaits its creation. Events go out in three ways: a plain walk, a walk that
 * awaits one hook after another, and groups that run together. Each works on lists of references
 * taken beforehand and logs a hook's exception, so one failing buff does not stop the others.
 */
#include "game/skills/buffs/skill_buff_manager.h"

#include <exception>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/saturate.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff.h"
#include "game/skills/buffs/control_buffs.h"
#include "game/skills/buffs/attr_buffs.h"
#include "game/skills/buffs/damage_mod_buffs.h"
#include "game/skills/buffs/dispel_buffs.h"
#include "game/skills/buffs/dot_buffs.h"
#include "game/skills/buffs/redirect_buffs.h"
#include "game/skills/buffs/shield_buffs.h"
#include "game/skills/buffs/trigger_buffs.h"
#include "game/skills/buffs/heal_buffs.h"
#include "game/skills/buffs/order_buffs.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/buffs/taunt_buffs.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

// The highest type wired at the bottom. It has to grow with new kinds, since `MakerFor` treats
// anything above it as unknown.
constexpr int kMaxKnownType = 58;

// Built on first use, so registering a maker does not depend on the order in which static objects
// are initialised.
std::map<int, SkillBuffManager::Maker>& Makers() {
  static std::map<int, SkillBuffManager::Maker> makers;
  return makers;
}

void LogHookFailure(const Buff& buff, const char* what) {
  const int id = buff.buffModel ? buff.buffModel->Id : 0;
  engine::console::Error("Buff " + std::to_string(id) + " hook failed: " + what);
}

BattleUnitMgr::RoleList Units(bool containNotInBattle, int priorityCamp) {
  BattleUnitMgr* mgr = BattleUnitMgr::gi().get();
  return mgr ? mgr->GetAllRoleRefs(containNotInBattle, priorityCamp) : BattleUnitMgr::RoleList{};
}

// The unit's buffs as they are now, into `buffs` (emptied first), so one walk reuses one list.
void BuffsOf(Role& role, std::vector<engine::Ref<Buff>>& buffs) {
  buffs.clear();
  VisitBuffsOn<Buff>(*role.gameObject(), [&buffs](Buff* buff) { buffs.emplace_back(buff); });
}

std::vector<engine::Ref<Buff>> BuffsOf(Role& role) {
  std::vector<engine::Ref<Buff>> buffs;
  BuffsOf(role, buffs);
  return buffs;
}

// Buff and hook are taken by value, so the coroutine owns them, and with them the hook's captures,
// for as long as it is suspended. The buff can disappear during the await, which is why it is
// tested again before its id is logged.
engine::Task<void> Guarded(engine::Ref<Buff> buff, std::function<engine::Task<void>(Buff&)> hook) {
  if (!buff) co_return;
  try {
    co_await hook(*buff);
  } catch (const std::exception& e) {
    if (buff) LogHookFailure(*buff, e.what());
  }
}

constexpr int kFriendly = static_cast<int>(RoleCamp::FRIENDLY);

}  // namespace

// Null when the installed manager is of another class.
SkillBuffManager* SkillBuffManager::Get() { return dynamic_cast<SkillBuffManager*>(&BuffManager::gi()); }

// A later registration for the same type replaces the earlier one.
void SkillBuffManager::SetBuffMaker(int type, Maker maker) { Makers()[type] = std::move(maker); }

// Type 0 makes nothing. A registered maker comes first; after that, an unregistered type from 1 to
// 58 gets a plain `Buff`, while 3 and types outside that range, such as 59 or -1, get
// `UpdateAttrHandler`.
SkillBuffManager::Maker SkillBuffManager::MakerFor(int type) {
  if (type == 0) return nullptr;
  if (auto it = Makers().find(type); it != Makers().end()) return it->second;
  // A known kind not built yet keeps the life and attribute rules of every buff.
  if (type > 0 && type <= kMaxKnownType && type != 3)
    return [](engine::GameObject& go) -> Buff* { return go.AddComponent<Buff>(); };
  return [](engine::GameObject& go) -> Buff* { return go.AddComponent<UpdateAttrHandler>(); };
}

// Applies the row's attribute changes, or takes them back when `state` is false: a pair (4, 150)
// adds 150 to attribute 4 and later subtracts it. The result holds the signed sum per attribute.
std::map<int, int> SkillBuffManager::UpdateAttr(const BuffModel& buffModel, Role& role, bool state) {
  std::map<int, int> changed;
  // Read before any change, because the speed event below carries both the old and the new value.
  const int speedBefore = role.GetAtt(UnitAtt::Speed, false);
  if (buffModel.Attribute.empty()) return changed;
  for (const auto& entry : Utils::ParseEncodedStringArrayArray(buffModel.Attribute)) {
    const auto att = entry.size() >= 2 ? Utils::TryParseInt(entry[0]) : std::nullopt;
    const auto delta = entry.size() >= 2 ? Utils::TryParseInt(entry[1]) : std::nullopt;
    // Valid indices run from 1 to `kAttCount` - 1. A bad entry is logged and skipped, and the
    // remaining ones still apply.
    if (!att || !delta || *att < 1 || *att >= Role::kAttCount) {
      engine::console::Error("Buff " + std::to_string(buffModel.Id) + ": bad attribute entry in \"" +
                       buffModel.Attribute + "\"");
      continue;
    }
    const int signedDelta = state ? *delta : engine::saturate::ToInt(-int64_t{*delta});
    // An attribute may occur more than once: 100 and then 50 add up to 150 in the result, starting
    // from the 0 that the map creates.
    changed[*att] = engine::saturate::ToInt(int64_t{changed[*att]} + signedDelta);
    role.ChangeAtt(*att, signedDelta, false);
  }
  // The test is whether a speed attribute was touched, not whether its value moved, so changes
  // that cancel out still send the event.
  if (changed.count(UnitAtt::Speed) || changed.count(UnitAtt::SpeedPercent))
    Messenger::DispatchEvent(Notif::UPDATE_ACTIONS_BY_SPEED, &role, speedBefore,
                             role.GetAtt(UnitAtt::Speed, false));
  return changed;
}

engine::Task<void> SkillBuffManager::SetBuff(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
                                             std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill,
                                             bool playSounds, std::any args) {
  if (!sender || !buffTarget || !buffModel || !buffTarget->role()) co_return;
  // Existing buffs can refuse the new one before anything is created. This and the other early
  // returns end without an error, so a caller cannot tell from the task whether the buff was
  // added.
  if (OnBeforeAddBuff(sender, buffTarget, *buffModel)) co_return;
  Maker maker = MakerFor(buffModel->Type);
  if (!maker) co_return;
  engine::Ref<Buff> buff = AddBuff(maker, buffTarget, *buffModel);
  if (!buff) co_return;
  // `Init` has to come before `OnCreate`, because the creation hooks read the row, the sender and
  // `args`.
  buff->Init(sender, buffTarget, buffModel, std::move(skill), playSounds, std::move(args));
  co_await buff->OnCreate();
}

Buff* SkillBuffManager::AddBuff(const Maker& maker, const std::shared_ptr<WaitRole>& buffTarget,
                                const BuffModel& buffModel) {
  Role* target = buffTarget ? buffTarget->role() : nullptr;
  if (!target) return nullptr;
  // An ended buff waiting for the frame's end no longer counts, or a second override in one frame would
  // end it again and leave two.
  std::vector<Buff*> same;
  // Buffs are of the same kind when `Type` and `ChildType` agree; the row id plays no part. Two
  // rows that differ only in strength therefore share one stacking rule.
  for (Buff* buff : BuffsOn<Buff>(*target->gameObject()))
    if (!buff->isDestroy && buff->buffModel && buff->buffModel->Type == buffModel.Type &&
        buff->buffModel->ChildType == buffModel.ChildType)
      same.push_back(buff);
  // `NO_SUPERIMPOSE_OVERRIDE` keeps the buff that is there and refuses the new one. `SUPERIMPOSE`
  // adds up to `RepeatNum`, so with a limit of 3 a fourth is refused, and 0 means no limit.
  // `OVERRIDE` ends the old buff and lets the new one in. An unknown rule refuses.
  switch (buffModel.RepeatType) {
    case BuffRepeatType::NO_SUPERIMPOSE_OVERRIDE:
      if (!same.empty()) return nullptr;
      break;
    case BuffRepeatType::SUPERIMPOSE:
      if (buffModel.RepeatNum != 0 && static_cast<int64_t>(same.size()) >= buffModel.RepeatNum) return nullptr;
      break;
    case BuffRepeatType::OVERRIDE:
      if (!same.empty()) same.front()->Destroy();
      break;
    default:
      return nullptr;
  }
  return maker(*target->gameObject());
}

// A unit appears once per matching buff, so one that carries two such marks is listed twice.
SkillBuffManager::Roles SkillBuffManager::GetBuffMarkRoles(int markBuffId) const {
  Roles marked;
  for (const auto& unit : Units(false, kFriendly))
    if (Role* role = unit.get())
      for (Buff* buff : BuffsOn<Buff>(*role->gameObject()))
        if (buff->buffModel && buff->buffModel->Id == markBuffId) marked.push_back(role);
  return marked;
}

// A template, so a hook's captures need no allocation: some walks run a dozen times a round.
template <class Hook>
void SkillBuffManager::Walk(bool containNotInBattle, int priorityCamp, Hook&& hook) {
  // The references are copied before the hooks run, so a hook may add or remove buffs without
  // upsetting the loop. One that is gone by its turn reads as null and is skipped; one added to
  // the unit being walked waits for the next walk. The list belongs to this call, so a hook may
  // start another walk.
  std::vector<engine::Ref<Buff>> buffs;
  buffs.reserve(8);
  for (const auto& unit : Units(containNotInBattle, priorityCamp)) {
    Role* role = unit.get();
    if (!role) continue;
    BuffsOf(*role, buffs);
    for (const auto& ref : buffs) {
      Buff* buff = ref.get();
      if (!buff) continue;
      try {
        hook(*buff);
      } catch (const std::exception& e) {
        LogHookFailure(*buff, e.what());
      }
    }
  }
}

engine::Task<void> SkillBuffManager::WalkAwaiting(bool containNotInBattle,
                                                  std::function<engine::Task<void>(Buff&)> hook) {
  for (const auto& unit : Units(containNotInBattle, kFriendly)) {
    Role* role = unit.get();
    if (!role) continue;
    // Each hook finishes before the next starts, so a later buff sees what an earlier one did. The
    // list is taken when its unit's turn comes, so buffs added to later units in the meantime are
    // included.
    for (const auto& ref : BuffsOf(*role)) co_await Guarded(ref, hook);
  }
}

engine::Task<void> SkillBuffManager::OnRoundStartTogether(std::shared_ptr<WaitRole> roundAction) {
  // `keys` remembers the order in which the kinds were first met; the map alone would run them
  // sorted by number.
  std::vector<int> keys;
  std::map<int, std::vector<engine::Ref<Buff>>> groups;
  for (const auto& unit : Units(false, kFriendly)) {
    if (!unit) continue;
    for (const auto& ref : BuffsOf(*unit)) {
      const BuffModel* row = ref->buffModel.get();
      // Type and child type are packed into one number: type 11 with child type 2 gives 11002.
      // Buffs without a row share key 0.
      const int key = row ? engine::saturate::ToInt(int64_t{row->Type} * 1000 + row->ChildType) : 0;
      auto& group = groups[key];
      if (group.empty()) keys.push_back(key);
      group.push_back(ref);
    }
  }
  const std::function<engine::Task<void>(Buff&)> hook = [roundAction](Buff& buff) {
    return buff.OnRoundStartTogether(roundAction);
  };
  for (int key : keys) {
    // Buffs of one kind run side by side, and the next kind starts only when the whole group is
    // done. The references were gathered before the first await, so `Guarded` skips those gone
    // since.
    std::vector<engine::Task<void>> running;
    for (const auto& ref : groups[key]) running.push_back(Guarded(ref, hook));
    co_await engine::WhenAll(std::move(running));
  }
}

engine::Task<void> SkillBuffManager::OnRoundStart(std::shared_ptr<WaitRole> roundAction) {
  // The action is captured by value because the task outlives this call; a reference to the
  // parameter would dangle at the first suspension. The other awaiting walks do the same.
  return WalkAwaiting(false, [roundAction](Buff& buff) { return buff.OnRoundStart(roundAction); });
}

engine::Task<void> SkillBuffManager::OnRoundEnd(std::shared_ptr<WaitRole> roundAction, std::shared_ptr<Skill> skill) {
  return WalkAwaiting(false, [roundAction, skill](Buff& buff) { return buff.OnRoundEnd(roundAction, skill); });
}

engine::Task<void> SkillBuffManager::OnBeforeRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) {
  // Passes true so that buffs on units no longer in battle hear of a death as well.
  return WalkAwaiting(true, [killer, dead](Buff& buff) { return buff.OnBeforeRoleDead(killer, dead); });
}

engine::Task<void> SkillBuffManager::OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) {
  return WalkAwaiting(true, [killer, dead](Buff& buff) { return buff.OnAfterRoleDead(killer, dead); });
}

engine::Task<void> SkillBuffManager::BuffTryDoEndEffect(std::shared_ptr<WaitRole> roundAction,
                                                        std::shared_ptr<Skill> skill) {
  std::vector<engine::Task<void>> running;
  const std::function<engine::Task<void>(Buff&)> hook = [roundAction, skill](Buff& buff) {
    return buff.TryDoEndEffect(roundAction, skill);
  };
  // All end effects are collected across the units first and then awaited together, so the wait is
  // as long as the slowest one.
  for (const auto& unit : Units(false, kFriendly)) {
    if (!unit) continue;
    for (const auto& ref : BuffsOf(*unit)) running.push_back(Guarded(ref, hook));
  }
  co_await engine::WhenAll(std::move(running));
}

void SkillBuffManager::BuffLifeUpdate(std::shared_ptr<WaitRole> roundAction, std::shared_ptr<Skill> skill) {
  // `Walk` finishes before it returns, so capturing by reference is enough here and in the hooks
  // below.
  Walk(false, kFriendly, [&](Buff& buff) { buff.LifeUpdate(roundAction, skill); });
}

void SkillBuffManager::OnBeforeDoSkill(std::shared_ptr<WaitRole> wRole) {
  Walk(false, kFriendly, [&](Buff& buff) { buff.OnBeforeDoSkill(wRole); });
}

void SkillBuffManager::OnAfterCalST(std::shared_ptr<WaitRole> curRound, std::shared_ptr<WaitRole> preCalRound,
                                    int& st) {
  // `st` is handed on by reference, so each buff works on the value the previous one left.
  Walk(false, kFriendly, [&](Buff& buff) { buff.OnAfterCalST(curRound, preCalRound, st); });
}

void SkillBuffManager::OnBeforeSeletRoles(Roles& roles, Role& selfRole, int targetType,
                                          const std::string& targetParam, Role* fireTarget) {
  // The buffs edit one shared list in turn, and each sees what the earlier ones added or removed.
  Walk(false, kFriendly,
       [&](Buff& buff) { buff.OnBeforeSeletRoles(roles, selfRole, targetType, targetParam, fireTarget); });
}

void SkillBuffManager::OnAfterSeletRoles(Roles& selectedTargets, Role& selfRole, int targetType,
                                         const std::string& targetParam, Role* fireTarget) {
  Walk(false, kFriendly,
       [&](Buff& buff) { buff.OnAfterSeletRoles(selectedTargets, selfRole, targetType, targetParam, fireTarget); });
}

void SkillBuffManager::OnBeforeCreateDamageModel(Role* attacker, Role* bearer, combat::DamageSource source) {
  Walk(false, kFriendly, [&](Buff& buff) { buff.OnBeforeCreateDamageModel(attacker, bearer, source); });
}

void SkillBuffManager::OnAfterCreateDamageModel(Role* attacker, Role* bearer, combat::DamageModel& damageModel,
                                                const SkillModel* skillCfg) {
  // The attacker's camp is passed as the priority camp, or `FRIENDLY` without an attacker. Order
  // counts here because the hooks change the same damage model: a shield absorbs from whatever the
  // earlier buffs have left.
  const int camp = attacker ? static_cast<int>(attacker->Camp) : kFriendly;
  Walk(false, camp, [&](Buff& buff) { buff.OnAfterCreateDamageModel(attacker, bearer, damageModel, skillCfg); });
}

void SkillBuffManager::OnShowDamageHub(Role* bearer, combat::DamageModel& damageModel) {
  Walk(false, kFriendly, [&](Buff& buff) { buff.OnShowDamageHub(bearer, damageModel); });
}

void SkillBuffManager::OnAfterSetDamage(Role* attacker, Role* beHurtRole, combat::DamageModel& damageModel) {
  Walk(false, kFriendly, [&](Buff& buff) { buff.OnAfterSetDamage(attacker, beHurtRole, damageModel); });
}

bool SkillBuffManager::OnBeforeAddBuff(const std::shared_ptr<WaitRole>& sender,
                                       const std::shared_ptr<WaitRole>& bearer, const BuffModel& buffCfg) {
  bool vetoed = false;
  // The hook stands on the left of `||` so that every buff is asked even after a veto. The other
  // way round, the first veto would cut off the remaining hooks and whatever they do besides
  // answering.
  Walk(false, kFriendly, [&](Buff& buff) { vetoed = buff.OnBeforeAddBuff(sender, bearer, buffCfg) || vetoed; });
  return vetoed;
}

void WireBuffSystem() {
  // The numbers are matched against the `Type` column of the buff rows, so they must agree with
  // the tables. A type left out here does not fail; it falls back to the generic makers in
  // `MakerFor`.
  SkillBuffManager::SetBuffKind<StunHandler>(1);
  SkillBuffManager::SetBuffKind<UpdateAttrHandler>(3);
  SkillBuffManager::SetBuffKind<AddHpHandler>(4);
  SkillBuffManager::SetBuffKind<BeTauntedBuff>(6);
  SkillBuffManager::SetBuffKind<Intervene>(8);
  SkillBuffManager::SetBuffKind<ColdInjury>(10);
  SkillBuffManager::SetBuffKind<Poison>(11);
  // One class is registered under two types, each named by a constant of the class.
  SkillBuffManager::SetBuffKind<OnceAgain>(OnceAgain::ONCE_AGAIN_SKILLED);
  SkillBuffManager::SetBuffKind<OnceAgain>(OnceAgain::ONCE_AGAIN_ACTION);
  SkillBuffManager::SetBuffKind<Burn>(17);
  SkillBuffManager::SetBuffKind<VampireBuff>(20);
  SkillBuffManager::SetBuffKind<AddPowerHandler>(21);
  SkillBuffManager::SetBuffKind<buffs::Invincible>(24);
  SkillBuffManager::SetBuffKind<BuffImmunity>(25);
  SkillBuffManager::SetBuffKind<LifeContinued>(26);
  SkillBuffManager::SetBuffKind<Madness>(28);
  SkillBuffManager::SetBuffKind<TauntBuff>(29);
  SkillBuffManager::SetBuffKind<EscapeBuff>(30);
  SkillBuffManager::SetBuffKind<ConfusionBuff>(33);
  SkillBuffManager::SetBuffKind<SleepBuff>(42);
  SkillBuffManager::SetBuffKind<SacrificeBuff>(43);
  SkillBuffManager::SetBuffKind<CutHpBuff>(44);
  SkillBuffManager::SetBuffKind<buffs::ConcealBuff>(48);
  SkillBuffManager::SetBuffKind<buffs::FreezeBuff>(49);
  SkillBuffManager::SetBuffKind<HpOutflow>(51);
  SkillBuffManager::SetBuffKind<SporeInvokeBuff>(58);
  SkillBuffManager::SetBuffKind<DamageReduce>(5);
  SkillBuffManager::SetBuffKind<AttackBackHandler>(7);
  SkillBuffManager::SetBuffKind<AbsorbDamageShield>(2);
  SkillBuffManager::SetBuffKind<RoundEndTrigger>(18);
  SkillBuffManager::SetBuffKind<BuffTrigger>(27);
  SkillBuffManager::SetBuffKind<DamagedAttChange>(19);
  SkillBuffManager::SetBuffKind<HpLinkedUpAtt>(22);
  SkillBuffManager::SetBuffKind<MaxHpUp>(23);
  SkillBuffManager::SetBuffKind<AttributeDeepen>(40);
  SkillBuffManager::SetBuffKind<AttGlowBuff>(56);
  SkillBuffManager::SetBuffKind<CrystalState>(15);
  SkillBuffManager::SetBuffKind<ChangeSkill>(16);
  SkillBuffManager::SetBuffKind<ShieldConvenseBuff>(50);
  SkillBuffManager::SetBuffKind<ShieldForTaunt>(54);
  SkillBuffManager::SetBuffKind<DamageScatterBuff>(36);
  SkillBuffManager::SetBuffKind<ReturnDamageBuff>(45);
  SkillBuffManager::SetBuffKind<LostHPDamageUp>(12);
  SkillBuffManager::SetBuffKind<HpLimitDamageBuff>(34);
  SkillBuffManager::SetBuffKind<DamageConversionBuff>(35);
  SkillBuffManager::SetBuffKind<MaxHPDamageUp>(47);
  SkillBuffManager::SetBuffKind<MagicEnhance>(52);
  SkillBuffManager::SetBuffKind<SeeThrough>(53);
  SkillBuffManager::SetBuffKind<TargetDebuffDamageUp>(57);
  SkillBuffManager::SetBuffKind<Disperse>(9);
  SkillBuffManager::SetBuffKind<DriveBackBuff>(31);
  SkillBuffManager::SetBuffKind<MoveUpBuff>(32);
  SkillBuffManager::SetBuffKind<PursuingBuff>(37);
  SkillBuffManager::SetBuffKind<CallAtkBuff>(38);
  SkillBuffManager::SetBuffKind<CreateOrb>(39);
  SkillBuffManager::SetBuffKind<SniperBuff>(46);
  SkillBuffManager::SetBuffKind<ChangeBuffRoundBuff>(55);
  // The manager is built when it is first asked for and lives until the program ends, so the
  // returned pointer stays valid across battles.
  BattleJoins::Get().buffManager = []() -> BuffManager* {
    static SkillBuffManager manager;
    return &manager;
  };
  auto& skills = SkillsJoins::Get();
  // The manager is looked up on each call, so target selection goes on without buff hooks if
  // another manager class is installed.
  skills.beforeSelectRoles = [](auto& roles, Role& self, int type, const std::string& param, Role* fire) {
    if (auto* mgr = SkillBuffManager::Get()) mgr->OnBeforeSeletRoles(roles, self, type, param, fire);
  };
  skills.afterSelectRoles = [](auto& roles, Role& self, int type, const std::string& param, Role* fire) {
    if (auto* mgr = SkillBuffManager::Get()) mgr->OnAfterSeletRoles(roles, self, type, param, fire);
  };
}

}  // namespace varel::game
