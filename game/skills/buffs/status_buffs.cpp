/*
 * Turns buff rows into effects on their bearer by overriding the hooks that the buff manager
 * walks. Each hook first finds the bearer and, where units are passed in, compares Uids, because a
 * hook reaches the buffs of other units as well. Control flags live both on the role and on its
 * queued actions, so creation and ending change the two together and then announce a reorder. The
 * intervention is a sequence driven from outside: move to the ally, give buffs on arrival, then
 * move back, with the saved origins and a completion flag linking the steps.
 */
#include "game/skills/buffs/status_buffs.h"

#include <cmath>

#include "config/tables/skill_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/anim/animator.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/object/transform_decl.h"
#include "engine/reflect/register.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_unit.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/buff_battle.h"

namespace varel::game {

void UpdateAttrHandler::Init(std::shared_ptr<WaitRole> sender, std::shared_ptr<WaitRole> buffTarget,
                             std::shared_ptr<BuffModel> buffModel, std::shared_ptr<Skill> skill, bool playSounds,
                             std::any args) {
  Buff::Init(std::move(sender), std::move(buffTarget), std::move(buffModel), std::move(skill), playSounds,
             std::move(args));
  // Assigned after the base Init, so this value stands whatever the base set.
  buffType = ATTR_UPDATE;
}

engine::Task<void> ControlFlagBuff::OnCreate() {
  // The count and both flags are in place before the events go out, so a handler that recalculates
  // the order during the dispatch already finds them.
  lastNum = buffModel ? buffModel->LastNum : 0;
  if (Role* bearer = Bearer()) {
    bearer->ControlInfo |= Flag();
    if (auto next = bearer->GetWaitRole()) next->ControlInfo |= Flag();
    Messenger::DispatchEvent(Notif::RESET_ORDER_BY_STUN, buffTarget);
    Messenger::DispatchEvent(Notif::POWER_FULL_HIT, bearer, false);
  }
  return Buff::OnCreate();
}

// Mirrors OnCreate: only this buff's bit is cleared, on the role and on its next action, before
// the order is announced as changed.
void ControlFlagBuff::AfterEnd() {
  Role* bearer = Bearer();
  if (!bearer) return;
  bearer->ControlInfo &= ~Flag();
  if (auto next = bearer->GetWaitRole()) next->ControlInfo &= ~Flag();
  Messenger::DispatchEvent(Notif::RESET_ORDER_BY_STUN, buffTarget);
  if (BattleUnit* card = bearer->BattleUnit.get()) card->CheckPowerFullHit();
}

// Fixes the time of a flagged action of the bearer and passes the flag on to the one calculated
// after it. With LastNum 2, the first flagged action drops lastNum to 1 and flags preCalRound; the
// second drops it to 0 and the chain stops.
void ControlFlagBuff::OnAfterCalST(std::shared_ptr<WaitRole> curRound, std::shared_ptr<WaitRole> preCalRound, int& st) {
  Role* bearer = Bearer();
  if (!bearer || !curRound || !curRound->role() || curRound->role()->Uid() != bearer->Uid()) return;
  // An unflagged action keeps its calculated time and uses up none of lastNum.
  if ((curRound->ControlInfo & Flag()) == 0) return;
  st = BuffBattle::ControlST(buffModel ? buffModel->Parm1 : std::string());
  --lastNum;
  if (lastNum > 0 && preCalRound) preCalRound->ControlInfo |= Flag();
}

int StunHandler::Flag() const { return ControlInfo::Stun; }

// Returning true refuses the incoming buff. Parm1 must equal the row's IsBeneficial, or be 2 to
// match either kind; then the level must be within the cap or the type listed in Parm3. With Parm1
// "2", Parm2 empty and Parm3 "7", a level 4 row of type 7 is refused, while a level 4 row of type
// 8 gets through.
bool BuffImmunity::OnBeforeAddBuff(const std::shared_ptr<WaitRole>&, const std::shared_ptr<WaitRole>& bearer,
                                   const BuffModel& buffCfg) {
  Role* mine = Bearer();
  if (!mine || !bearer || !bearer->role() || bearer->role()->Uid() != mine->Uid() || !buffModel) return false;
  const auto kind = BuffParmInt(*this, buffModel->Parm1);
  if (!kind) return false;
  const bool kindMatches = *kind == buffCfg.IsBeneficial || *kind == 2;
  // An empty or unparsable Parm2 both give a cap of 3.
  const int levelCap = buffModel->Parm2.empty() ? 3 : BuffParmInt(*this, buffModel->Parm2).value_or(3);
  bool typeListed = false;
  if (!buffModel->Parm3.empty())
    for (const std::string& entry : engine::Split(buffModel->Parm3, '|'))
      if (auto type = BuffParmInt(*this, entry); type && *type == buffCfg.Type) typeListed = true;
  if (kindMatches && (buffCfg.Level <= levelCap || typeListed)) {
    didEffect = true;
    return true;
  }
  return false;
}

void buffs::Invincible::OnAfterCreateDamageModel(Role*, Role* bearer, combat::DamageModel& damageModel, const SkillModel*) {
  Role* mine = Bearer();
  if (!mine || !bearer || bearer->Uid() != mine->Uid()) return;
  // A missed hit, or a model without the Hurt flag, is left as it is and does not count as this
  // buff taking effect.
  if (!damageModel.Has(DamageInfo::Hurt) || damageModel.Has(DamageInfo::Miss)) return;
  damageModel.info |= DamageInfo::Invincible;
  if (damageModel.damages) damageModel.damages->clear();
  didEffect = true;
}

engine::Task<void> OnceAgain::OnCreate() {
  co_await Buff::OnCreate();
  if (buffModel && buffModel->Type == ONCE_AGAIN_ACTION) DoOnceAgain();
}

// Compares the killer, not the dead unit, with the bearer, so kills by other units add nothing.
engine::Task<void> OnceAgain::OnAfterRoleDead(engine::Ref<Role> killer, engine::Ref<Role>) {
  Role* mine = Bearer();
  if (buffModel && buffModel->Type == ONCE_AGAIN_SKILLED && killer && mine && killer->Uid() == mine->Uid())
    DoOnceAgain();
  co_return;
}

// Queues a fresh WaitRole for the bearer, so the extra action carries none of the flags set on an
// action already waiting.
void OnceAgain::DoOnceAgain() {
  Role* bearer = Bearer();
  if (!bearer) return;
  auto action = std::make_shared<WaitRole>();
  action->role(bearer);
  Messenger::DispatchEvent(Notif::ADD_NEW_ACTION_ORDER, action);
}

// Parm1 holds two rates in ten-thousandths and a use count: "5000|3000|2" gives noDamageRate 0.5,
// hpPercent 0.3 and maxCount 2.
engine::Task<void> Intervene::OnCreate() {
  const std::vector<std::string> parts = engine::Split(buffModel ? buffModel->Parm1 : std::string(), '|');
  std::optional<int> values[3];
  for (size_t i = 0; i < 3 && i < parts.size(); ++i) values[i] = Utils::TryParseInt(parts[i]);
  // Nothing is stored unless all three parse; maxCount then stays 0 and CountIsEnough is false
  // from the start.
  if (!values[0] || !values[1] || !values[2]) {
    engine::console::Error("Buff " + std::to_string(buffModel ? buffModel->Id : 0) + ": intervention needs three "
                           "integers in \"" + (buffModel ? buffModel->Parm1 : std::string()) + "\"");
  } else {
    noDamageRate = static_cast<float>(*values[0]) / 10000;
    hpPercent = static_cast<float>(*values[1]) / 10000;
    maxCount = static_cast<float>(*values[2]);
  }
  return Buff::OnCreate();
}

// True while uses remain, not once they have run out.
bool Intervene::CountIsEnough() const { return curCount < maxCount; }

combat::DamageModel& Intervene::UpdateDamage(combat::DamageModel& damageModel) {
  curCount += 1;
  const float total = static_cast<float>(damageModel.TotalDamage());
  // The share is rounded up and passed as a negative change: rate 0.5 on a total of 101 gives
  // 50.5, so -51. Widening to 64 bits before negating keeps the sign change from overflowing.
  damageModel.ChangeTotalDamage(engine::saturate::ToInt(-int64_t{engine::mathf::CeilToInt(noDamageRate * total)}));
  return damageModel;
}

void Intervene::Move2Target(Role* target, std::function<void()> callBack) {
  Role* bearer = Bearer();
  if (!target || !bearer) return;
  gueenRole = target;
  if (BattleUnit* card = target->BattleUnit.get()) card->SwitchUIOrderBottom(true);
  engine::Transform* guard = target->transform();
  // The ally's origin is a local position and the bearer's a world position; Back2Origin has to
  // use the matching kind of move for each.
  gueenOrigin = guard->localPosition();
  engine::DoLocalMove(guard, gueenOrigin + engine::Vector3{-35, -35, 0}, 0.4f);
  back2OriginIsCompelted = false;
  engine::Transform* self = bearer->transform();
  masterOrigin = self->position();
  if (BattleUnit* card = bearer->BattleUnit.get())
    if (auto* animator = card->animator.get()) animator->enabled(false);
  // The tween can outlast the buff, so the callback holds a Ref and checks it instead of capturing
  // this.
  engine::Ref<Intervene> me(this);
  engine::DoMove(self, guard->position(), 0.4f)->OnComplete([me, callBack = std::move(callBack)] {
    if (Intervene* buff = me.get()) buff->AddBuff(callBack);
  });
}

void Intervene::AddBuff(std::function<void()> onAddOver) { engine::StartDetached(GiveBuffs(std::move(onAddOver))); }

// Each Parm2 entry reads targetType_targetParam_buffId, so "1_0_2001" gives row 2001 to the
// targets picked by type 1 with parameter "0". Entries are handled one after another, the
// receivers of one entry are awaited together, and a bad entry is logged and skipped.
engine::Task<void> Intervene::GiveBuffs(std::function<void()> onAddOver) {
  engine::Ref<Intervene> me(this);
  const std::string text = buffModel ? buffModel->Parm2 : std::string();
  for (const std::string& entry : engine::Split(text, '|')) {
    // The buff may have been destroyed during the previous entry's await, so it is checked again
    // before any member is read.
    if (!me) co_return;
    const std::vector<std::string> parts = engine::Split(entry, '_');
    const auto targetType = parts.size() >= 3 ? Utils::TryParseInt(parts[0]) : std::nullopt;
    const auto buffId = parts.size() >= 3 ? Utils::TryParseInt(parts[2]) : std::nullopt;
    auto row = buffId && BuffDB::gi() ? BuffDB::gi()->GetDataById(*buffId) : nullptr;
    Role* bearer = Bearer();
    if (!targetType || !row || !bearer) {
      engine::console::Error("Type2, Buff选敌配置错误");
      continue;
    }
    std::vector<engine::Task<void>> giving;
    // Only the first receiver of an entry is given playSounds, so a group does not repeat the
    // sound per unit.
    bool first = true;
    for (Role* receiver : SkillHelper::GetTargets(*bearer, *targetType, parts[1], nullptr)) {
      giving.push_back(BuffManager::gi().SetBuff(buffTarget, receiver->GetWaitRole(), row, nullptr, first, {}));
      first = false;
    }
    co_await engine::WhenAll(std::move(giving));
  }
  if (onAddOver) onAddOver();
}

// When no move is outstanding, callBack runs at once, so calling this without an earlier
// Move2Target is harmless.
void Intervene::Back2Origin(std::function<void()> callBack) {
  if (back2OriginIsCompelted) {
    if (callBack) callBack();
    return;
  }
  Role* guarded = gueenRole.get();
  Role* bearer = Bearer();
  if (guarded) engine::DoLocalMove(guarded->transform(), gueenOrigin, 0.4f);
  engine::Ref<Intervene> me(this);
  auto arrived = [me, callBack = std::move(callBack)] {
    if (Intervene* buff = me.get()) {
      if (Role* guardedRole = buff->gueenRole.get())
        if (BattleUnit* card = guardedRole->BattleUnit.get()) card->SwitchUIOrderBottom(false);
      buff->back2OriginIsCompelted = true;
      if (Role* self = buff->Bearer())
        if (BattleUnit* card = self->BattleUnit.get())
          if (auto* animator = card->animator.get()) animator->enabled(true);
    }
    // Outside the Ref check on purpose of flow: the caller's sequence continues even if the buff
    // is gone on arrival.
    if (callBack) callBack();
  };
  // With no bearer there is no tween to wait for, so the arrival steps run immediately.
  if (!bearer) return arrived();
  engine::DoMove(bearer->transform(), masterOrigin, 0.4f)->OnComplete(std::move(arrived));
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::UpdateAttrHandler, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::ControlFlagBuff, varel::game::Buff) {}
// Registered under its direct base, ControlFlagBuff, rather than Buff.
ENGINE_REGISTER(varel::game::StunHandler, varel::game::ControlFlagBuff) {}
ENGINE_REGISTER(varel::game::BuffImmunity, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::buffs::Invincible, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::OnceAgain, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::Intervene, varel::game::Buff) {}
