// The action side of a fighter's card: the ultimate request (with the main role's combined-skill
// partners), and the playing of one action from the stun check to the cast.
#include <algorithm>
#include <string>

#include "config/tables/battle_setup_tables.h"
#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/audio_manager.h"
#include "engine/anim/animator.h"
#include "engine/tween/tween.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/combined_anime.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/skill_anime_helper.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_float_text_mgr.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/guide/player_guide_manager.h"

namespace varel::game {
namespace {

// Reads a tuning value by key; a missing table or row gives 0, so callers need no check of their
// own.
int UnitConstant(const char* key) {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

// A borrowed pointer owned by the battle view; null while there is no battle manager or no view.
ActionOrder* UnitOrder() {
  auto mgr = BattleManager::gi();
  return mgr && mgr->View ? mgr->View->actionOrder.get() : nullptr;
}

// Builds the skill that stands for a skipped turn: it carries the current round and passCurRound,
// and its model may be null when there was nothing to cast.
std::shared_ptr<Skill> UnitPassedSkill(std::shared_ptr<SkillModel> model) {
  auto skill = std::make_shared<Skill>();
  auto mgr = BattleManager::gi();
  skill->curRound = mgr ? mgr->Round() : 0;
  skill->model = std::move(model);
  skill->passCurRound = true;
  return skill;
}

// RoundEnd is started detached, so the caller goes on without waiting for it. The skill is moved
// in and must not be used afterwards.
void UnitEndRound(const std::shared_ptr<WaitRole>& action, std::shared_ptr<Skill> skill) {
  if (auto mgr = BattleManager::gi()) engine::StartDetached(mgr->RoundEnd(action, std::move(skill)));
}

// The assist cost is what a partner in a combined skill pays; an unknown skill costs 0.
int UnitCostOf(int skillId, bool assist) {
  auto db = SkillDB::gi();
  auto row = db ? db->GetDataById(skillId) : nullptr;
  return row ? (assist ? row->AssistCost : row->Cost) : 0;
}

// Takes the cost as a positive number and negates it here, so a cost of 30 changes the power by
// -30.
void UnitPay(Role* r, int cost) {
  if (auto mgr = BattleManager::gi()) mgr->UpdatePower(r, -cost, false);
}

}  // namespace

// Checks that the fighter may act, then queues either a combined action with its ready partners or
// a plain ultimate. Power is paid here, at the request, and not when the action is played;
// DoAction later plays what was queued.
void BattleUnit::SendActiveSkill(engine::GameObject*) {
  Role* fighter = role.get();
  if (!fighter) return;
  auto mgr = BattleManager::gi();
  BattleViewModel* model = mgr ? mgr->battleModel.get() : nullptr;
  const bool roundIsOver = model && model->roundIsOver;
  const bool completed = model && model->battleIsCompleted;
  // The lock test stops a second request while an earlier one of the same fighter is still
  // pending.
  if (!fighter->InBattle() || WaitRole::HasLock(fighter) || fighter->CannotAction() || roundIsOver || completed) {
    Logger::LogError("InBattle:" + std::string(fighter->InBattle() ? "True" : "False") +
                     " HasLock:" + (WaitRole::HasLock(fighter) ? "True" : "False") +
                     " CannotAction:" + (fighter->CannotAction() ? "True" : "False") +
                     " roundIsOver:" + (roundIsOver ? "True" : "False") +
                     " battleIsCompleted" + (completed ? "True" : "False"));
    return;
  }
  // Lack of power is an ordinary case, so unlike the refusals above it leaves no log entry.
  if (!PowerIsFull()) return;
  ActionOrder* order = UnitOrder();
  auto action = std::make_shared<WaitRole>();
  action->role(fighter);
  action->skillType = SkillType::UNIQUE;
  // A request that could never be played is refused before anything on the card changes.
  if (!order || !action->GetSkill(SkillType::UNIQUE)) {
    Logger::LogError("SendActiveSkill: no ultimate for " + std::to_string(fighter->Id));
    return;
  }
  const bool friendly = fighter->Camp == RoleCamp::FRIENDLY;
  if (friendly) SwichClickArea(false);
  Messenger::DispatchEvent(Notif::POWER_FULL_HIT, fighter, false);
  // The requester is first in the cut-in list; partners are appended behind, and the list's size
  // later tells whether any joined.
  action->cutin = {engine::Ref<Role>(fighter)};
  // Only the role with Id 1 can lead a combined skill; the others go straight to the plain
  // ultimate below.
  if (fighter->Id == 1 && fighter->hasCombinedSkill()) {
    auto combinedRow = SkillDB::gi() ? SkillDB::gi()->GetDataById(fighter->CombinedSkillId) : nullptr;
    auto units = BattleUnitMgr::gi();
    std::vector<std::shared_ptr<WaitRole>> partners;
    if (combinedRow && units)
      for (Role* p : units->GetRoleByCamp(static_cast<int>(RoleCamp::FRIENDLY), false)) {
        if (p == fighter || !p->RoleCfg || p->RoleCfg->Type == 3) continue;
        // A partner joins only with its power at the limit, in battle, able to act and with a
        // combined skill of its own.
        if (p->CurPower() < p->attributes[UnitAtt::PowerLimit] || !p->InBattle() || p->CannotAction() ||
            !p->hasCombinedSkill())
          continue;
        auto part = std::make_shared<WaitRole>();
        part->role(p);
        part->skillType = SkillType::COMBINED;
        if (!part->SetSkill(SkillType::COMBINED)) continue;  // no combined row: it can't join
        // The partner's action points back to the leader's and the leader's to the partner's.
        // Members are weak pointers, so this cycle does not keep either alive.
        part->members.push_back(action);
        WaitRole::AddLock(part);
        if (p->BattleUnit) p->BattleUnit->SwichClickArea(false);
        Messenger::DispatchEvent(Notif::POWER_FULL_HIT, p, false);
        action->cutin.emplace_back(p);
        action->members.push_back(part);
        partners.push_back(part);
      }
    // DoAction starts the group that stands at the front, so members must be in ascending
    // CombinedSkillOrder. Orders 2, 1, 1 become 1, 1, 2, and equal ones keep the order in which
    // they were found. A missing role or config counts as 0.
    std::stable_sort(action->members.begin(), action->members.end(), [](const auto& a, const auto& b) {
      auto pa = a.lock(), pb = b.lock();
      const int oa = pa && pa->role() && pa->role()->RoleCfg ? pa->role()->RoleCfg->CombinedSkillOrder : 0;
      const int ob = pb && pb->role() && pb->role()->RoleCfg ? pb->role()->RoleCfg->CombinedSkillOrder : 0;
      return oa < ob;
    });
    // More than one entry means that at least one partner joined, which also proves combinedRow is
    // not null. With no partner the code falls through to the plain ultimate.
    if (action->cutin.size() > 1) {
      action->skillType = SkillType::ORDER;
      UnitPay(fighter, combinedRow->Cost);
      // Partners pay the assist cost from the leader's combined row, not a cost from their own
      // skill.
      for (const auto& part : partners) UnitPay(part->role(), combinedRow->AssistCost);
      if (auto queued = order->Add2Waiting(action)) {
        WaitRole::AddLock(queued);
      } else {
        for (const auto& part : partners) WaitRole::RemoveLock(part);
      }
      return;
    }
  }
  UnitPay(fighter, UnitCostOf(fighter->ActiveSkillId, false));
  if (auto queued = order->Add2Waiting(action)) WaitRole::AddLock(queued);
}

// Entry point for a turn. A controlled unit loses it; otherwise the action goes to
// PlayActionAnimation. For a combined action this runs on the leader first and then again on the
// partners, each with its own action.
void BattleUnit::DoAction(std::shared_ptr<WaitRole> wRole) {
  if (!wRole) return;
  wRole->started = true;
  // SkillHandler takes no argument and casts whatever curAction holds, so it must be set before
  // any animation starts.
  curAction = wRole;
  auto mgr = BattleManager::gi();
  if (mgr) mgr->CurAction = wRole;
  Role* fighter = role.get();
  if (wRole->ControlInfo != ControlInfo::None) {
    Logger::Log("Cannot Action: " + std::to_string(fighter ? fighter->Uid() : 0));
    if (auto* anim = animator.get()) anim->SetTrigger("BeStun");
    engine::Ref<BattleUnit> self = this;
    // The callback runs a second later, when the unit may be gone, so self is tested again. The
    // action is held by the shared pointer and its round is ended even without the unit.
    auto tween = engine::Tweens::DelayedCall(1.0f, [self, wRole] {
      auto m = BattleManager::gi();
      if (!m) return;
      // The unit gains power for the lost turn, and this comes before the round is ended.
      if (self && self->role) m->UpdatePower(self->role.get(), UnitConstant("PowerFromHit"), false);
      UnitEndRound(wRole, UnitPassedSkill(nullptr));
    });
    if (mgr) mgr->Add2DelayMethod(tween);
    return;
  }
  if (wRole->skillType == SkillType::ORDER) {
    // Time passes between request and turn: partners that have expired, left the battle or can no
    // longer act are dropped. The remaining ones keep their sorted order.
    std::erase_if(wRole->members, [](const std::weak_ptr<WaitRole>& m) {
      auto p = m.lock();
      return !p || !p->role() || !p->role()->InBattle() || p->role()->CannotAction();
    });
    if (wRole->members.empty()) {
      // With no partner left there is nothing to combine, so the action takes the default branch
      // of PlayActionAnimation.
      wRole->skillType = SkillType::NORMAL;
      WaitRole::RemoveLock(wRole);
    }
  }
  PlayActionAnimation(wRole);
}

// Chooses the presentation by skill type. Except for ORDER, each branch ends in DoSkill for this
// action, directly or by way of DoSkillAnim; ORDER only gathers the roles and hands over to the
// partners' DoAction.
void BattleUnit::PlayActionAnimation(const std::shared_ptr<WaitRole>& action) {
  Role* fighter = role.get();
  if (!fighter) return;
  auto mgr = BattleManager::gi();
  SkillAnimeHelper* cutIn = mgr ? mgr->CutInHelper.get() : nullptr;
  BattleViewModel* model = mgr ? mgr->battleModel.get() : nullptr;
  switch (action->skillType) {
    case SkillType::ORDER: {
      std::vector<engine::Ref<Role>> shown;
      for (const auto& r : action->cutin)
        if (r && !r->isDied) shown.push_back(r);
      // Captures by value, because the cut-in may call it after this method has returned.
      auto gather = [action, shown] {
        if (auto audio = AudioManager::gi()) audio->PlayUISound("battle_CombineChangePos.ogg");
        // A countdown shared by the copies of the callback. With three roles shown it goes 3, 2,
        // 1, 0, and only the last to finish starts the cast.
        auto left = std::make_shared<int>(static_cast<int>(shown.size()));
        auto done = [action, left](Role*) {
          if (--*left != 0) return;
          auto first = action->members.empty() ? nullptr : action->members.front().lock();
          // The front member has the lowest order, and all members sharing it start together. With
          // orders 1, 1, 2 the first two act here and the third does not.
          const int order = first && first->role() && first->role()->RoleCfg ? first->role()->RoleCfg->CombinedSkillOrder : 0;
          for (const auto& m : action->members)
            if (auto p = m.lock())
              if (p->role() && p->role()->RoleCfg && p->role()->RoleCfg->CombinedSkillOrder == order &&
                  p->role()->BattleUnit)
                p->role()->BattleUnit->DoAction(p);
        };
        for (const auto& r : shown) {
          CombinedAnime* anime = r->BattleUnit ? r->BattleUnit->combinedAnime.get() : nullptr;
          if (anime) anime->StartAnime(action, CallBack<Role*>(done));
          else done(r.get());
        }
      };
      if (cutIn) {
        cutIn->SetCutInRoles(shown);
        cutIn->StartCutIn(CallBack<>(gather));
      } else {
        gather();
      }
      return;
    }
    case SkillType::COMBINED:
      // The leading role casts its combined part without an attack clip of its own.
      if (fighter->Id == 1) {
        DoSkill(action);
        return;
      }
      DoSkillAnim(action);
      {
        engine::Ref<BattleUnit> self = this;
        // The light follows the start of the attack by 0.2 seconds; the unit may be gone by then.
        engine::Tweens::DelayedCall(0.2f, [self] {
          if (self && self->combinedAnime) self->combinedAnime->PlaySkillLight();
        });
      }
      return;
    case SkillType::UNIQUE: {
      // An NPC gets a cut-in only if its row asks for one. It is also left out when the round is
      // over or another skill is waiting.
      const bool animated = fighter->RoleCfg || (fighter->NpcCfg && fighter->NpcCfg->Animation != 0);
      if (animated && cutIn && !(model && (model->roundIsOver || model->hasWaitingSkill)))
        cutIn->SetCutInRoles(action->cutin);
      DoSkillAnim(action);
      return;
    }
    default:
      DoSkillAnim(action);
  }
}

// When the trigger is set, this method does not cast; SkillHandler does so later. As that reads
// curAction, the action passed here must be the current one.
void BattleUnit::DoSkillAnim(const std::shared_ptr<WaitRole>& action) {
  engine::Animator* anim = animator.get();
  // Only a clip that can raise the hit may hold the action; without one the hit comes at once.
  if (action->DoAttackAnim && anim && anim->isActiveAndEnabled() && anim->HasParameter("Attack"))
    anim->SetTrigger("Attack");
  else
    SkillHandler();
}

void BattleUnit::SkillHandler() {
  auto guide = PlayerGuideManager::gi();
  if (!guide || guide->isBattleAttackGuideFinished) {
    DoSkill(curAction);
    return;
  }
  engine::Ref<BattleUnit> self = this;
  // While the attack guide is unfinished, the cast is handed over as a callback. It reads
  // curAction when it runs, not when the event is sent.
  Messenger::DispatchEvent(Notif::GUIDE_ATTACK, CallBack<>([self] {
                             if (self) self->DoSkill(self->curAction);
                           }));
}

// Last step of an action: it is either sent as a skill or ended as passed. The buff hook comes
// first and so runs even for a cast that is then dropped.
void BattleUnit::DoSkill(std::shared_ptr<WaitRole> wRole) {
  if (!wRole) return;
  BuffManager::gi().OnBeforeDoSkill(wRole);
  auto mgr = BattleManager::gi();
  BattleViewModel* model = mgr ? mgr->battleModel.get() : nullptr;
  // The round was decided while this skill was waiting: misses are shown, for the partners too if
  // it is combined, and the turn ends a second later without a cast.
  if (model && model->roundIsOver && model->hasWaitingSkill) {
    auto floats = BattleFloatTextMgr::gi();
    if (floats && (wRole->skillType == SkillType::COMBINED || wRole->skillType == SkillType::ORDER))
      for (const auto& m : wRole->members)
        if (auto p = m.lock()) floats->ShowMiss(p->role());
    if (floats) floats->ShowMiss(role.get());
    auto model_ = wRole->skillModel();
    auto tween = engine::Tweens::DelayedCall(1.0f, [wRole, model_] { UnitEndRound(wRole, UnitPassedSkill(model_)); });
    if (mgr) mgr->Add2DelayMethod(tween);
    return;
  }
  if (!wRole->skillModel()) {
    // Nothing to cast: the action ends as skipped rather than holding the battle.
    Logger::LogError("DoSkill: no skill for " + std::to_string(role ? role->Id : 0));
    UnitEndRound(wRole, UnitPassedSkill(nullptr));
    return;
  }
  wRole->SendSkill(wRole->skillModel()->Id, nullptr, {});
}

}  // namespace varel::game
