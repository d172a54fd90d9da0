/*
 * Keeps a battle's queue of coming actions sorted by time and drives the fight one action at a
 * time. A turn loops through Execute, which starts the head, RoundCompletedHandler, which removes
 * a finished action, and Next, which ends the battle or round or goes on to DoNext, which rebuilds
 * the queue and calls Execute again. Events such as a speed change, a stun or an extra action edit
 * allRoles directly and then call Tail to rebuild, record and redraw it. Those edits fetch the
 * head first, because a rebuild drops started actions and Tail has to put the acting one back.
 */
#include "game/battle/action_order.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/tables/character_tables.h"
#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "core/logger.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/math.h"
#include "engine/base/saturate.h"
#include "engine/reflect/register.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_bar.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/combined_anime.h"
#include "game/battle/role.h"
#include "game/battle/view/at_buff_bar.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/battle_view_model.h"
#include "game/battle/view/pool_manager.h"

namespace varel::game {
namespace {

// A missing table or key gives 0, so callers fall back to no power gain or no delay instead of
// failing.
int OrderConstant(const char* key) {
  auto db = ConstantDB::gi();
  auto row = db ? db->GetDataById(key) : nullptr;
  return row ? row->Value : 0;
}

// Fighters are matched by Uid, not by pointer, and a null on either side never matches.
bool OrderSameFighter(const WaitRole& a, const Role* r) { return a.role() && r && a.role()->Uid() == r->Uid(); }
// This is an exact comparison, not a bit test: an action that has gained the Active, Continue or
// Stable bit no longer counts as plain.
bool OrderPlain(const WaitRole& a) { return a.Type == ActionType::Normal; }

int OrderSpeedOf(const WaitRole& a) { return a.role() ? a.role()->GetAtt(UnitAtt::Speed, false) : 0; }

int OrderCombinedOrderOf(const WaitRole* a) {
  const Role* r = a ? a->role() : nullptr;
  return r && r->RoleCfg ? r->RoleCfg->CombinedSkillOrder : 0;
}

BattleViewModel* OrderModel() {
  auto mgr = BattleManager::gi();
  return mgr ? mgr->battleModel.get() : nullptr;
}

int OrderCurrentWave() {
  auto mgr = BattleManager::gi();
  return mgr ? mgr->Round() : 0;
}

std::vector<Role*> OrderAlive() {
  auto units = BattleUnitMgr::gi();
  return units ? units->GetAllAliveRole(true) : std::vector<Role*>{};
}

void OrderPlayOnUnit(const WaitRole::Ptr& action) {
  Role* r = action ? action->role() : nullptr;
  if (r && r->BattleUnit) r->BattleUnit->DoAction(action);
  else Logger::LogError("ActionOrder: no unit to play the action of " + std::to_string(r ? r->Id : 0));
}

}  // namespace

void ActionOrder::OnCreated() {
  // The shared pointers in WaitRole::bound are set on each call, even when the listeners below are
  // already in place. The listening_ flag then keeps a second call from registering every handler
  // twice.
  WaitRole::bound.baseId = &baseId;
  WaitRole::bound.queue = &allRoles;
  if (listening_) return;
  listening_ = true;
  Messenger::AddEventListener(Notif::UPDATE_ACTIONS_BY_SPEED, this,
                              CallBack<Role*, int, int>([this](Role* r, int o, int n) { UpdateActionBySpeed(r, o, n); }));
  Messenger::AddEventListener(Notif::RESET_ORDER_BY_STUN, this,
                              CallBack<WaitRole::Ptr>([this](WaitRole::Ptr w) { ReSetOrderByStun(w); }));
  Messenger::AddEventListener(Notif::ADD_NEW_ACTION_ORDER, this,
                              CallBack<WaitRole::Ptr>([this](WaitRole::Ptr w) { AddNewOrder(w); }));
  Messenger::AddEventListener(Notif::BUFF_REMOVE_CRYSTAL_STATE, this,
                              CallBack<WaitRole::Ptr>([this](WaitRole::Ptr w) { RemoveCrystalStateHandler(w); }));
  Messenger::AddEventListener(Notif::AUTO_SKILL_COMPLETED, this, CallBack<>([this] { AutoSkillHandler(); }));
}

void ActionOrder::OnDestroyed() {
  Reset();
  Messenger::ClearListener(this);
  Unbind();
}

// Also from the destructor: an engine reset frees components without their destroy hook.
void ActionOrder::Unbind() {
  // Each pointer is cleared only while it still refers to this object. If a second ActionOrder has
  // bound itself in the meantime, destroying this one leaves the newer binding alone.
  if (WaitRole::bound.baseId == &baseId) WaitRole::bound.baseId = nullptr;
  if (WaitRole::bound.queue == &allRoles) WaitRole::bound.queue = nullptr;
}

// Builds and shows the first queue but starts nothing; Execute has to be called for that. Reset
// comes before InitActions so that locks and effects held by the old queue are released while its
// actions are still listed.
void ActionOrder::Init(int atBuffType) {
  if (BattleBar) BattleBar->Init(ShowCount);
  if (ATBuffBar) ATBuffBar->InitATBuffs(atBuffType);
  Reset();
  InitActions();
  allRoles = UpdateActions(allRoles);
  RecordRoleActions();
  if (ATBuffBar) ATBuffBar->UpadateATBar();
  if (BattleBar) BattleBar->UpdateActionUI(allRoles, speed);
}

void ActionOrder::InitActions() {
  allRoles.clear();
  for (Role* r : OrderAlive()) {
    auto wr = std::make_shared<WaitRole>();
    wr->role(r);
    wr->SetSkill(nullptr);
    allRoles.push_back(std::move(wr));
  }
  Sort(allRoles);
  ResetIndex(allRoles);
}

void ActionOrder::Execute() {
  ++round;
  ++baseRound;
  isAction = true;
  RecordRoleActions();
  // baseRound is 1 only on the first Execute after a Reset, so automatic skills are cast once at
  // that point and not on every turn.
  if (baseRound == 1) {
    autoSkillSum = 0;
    std::vector<std::pair<WaitRole::Ptr, int>> casts;
    for (Role* r : OrderAlive()) {
      for (int skillId : r->autoSkills) {
        auto db = SkillDB::gi();
        auto row = db ? db->GetDataById(skillId) : nullptr;
        // A skill without a table row is left out of casts as well as the queue; counting it would
        // leave autoSkillSum waiting for a completion that never comes.
        if (!row) {
          Logger::LogError("ActionOrder: no automatic skill " + std::to_string(skillId) + " for " +
                           std::to_string(r->Id));
          continue;
        }
        auto wr = std::make_shared<WaitRole>();
        wr->role(r);
        wr->skillModel(row);
        // Each cast goes to the very front, so with several skills the last one collected becomes
        // the head.
        allRoles.insert(allRoles.begin(), wr);
        casts.emplace_back(wr, skillId);
      }
      r->autoSkills.clear();
    }
    // One completion comes back per cast skill, so the count is of skills.
    autoSkillSum = static_cast<int>(casts.size());
    // Casting waits until every skill has been collected and autoSkillSum is set, since each
    // completion counts that number down. The pointers in casts also keep the actions alive if one
    // leaves the queue meanwhile.
    for (auto& [wr, skillId] : casts)
      if (Role* r = wr->role()) r->SendSkill(wr, skillId, OrderCurrentWave());
    // The turn pauses here; AutoSkillHandler carries on once the last cast reports back.
    if (autoSkillSum > 0) return;
  } else {
    if (ATBuffBar) ATBuffBar->UpadateATBar();
    if (BattleBar) BattleBar->UpdateActionUI(allRoles, speed);
  }
  if (allRoles.empty()) {
    // Nobody left to act: the end check decides, or the battle would stand still.
    isAction = false;
    auto mgr = BattleManager::gi();
    if (!mgr) return;
    mgr->CheckBattleOverRoundOver();
    BattleViewModel* model = OrderModel();
    // With an empty queue HasWaitingSkill finds nothing, so Next ends the battle or the round here
    // rather than looping back into Execute.
    if (model && (model->battleIsCompleted || model->roundIsOver)) Next(OrderCurrentWave());
    else Logger::LogError("ActionOrder: no action queued and the battle goes on");
    return;
  }
  if (BattleBar) {
    BattleBar->Move2Next(speed);
  } else {
    // Without a bar there is no move to wait for, so the head is marked started and the completion
    // message is sent at once.
    auto head = allRoles.front();
    head->started = true;
    Messenger::DispatchEvent(Notif::MOVE_COMPLETED, head);
  }
}

void ActionOrder::AutoSkillHandler() {
  // Only the completion that takes the count from 1 to 0 goes on. With three casts the count runs
  // 3, 2, 1, and the first two calls return here.
  if (autoSkillSum-- != 1) return;
  if (BattleBar) BattleBar->Move2Next(1.0f);
  else if (!allRoles.empty()) {
    auto head = allRoles.front();
    head->started = true;
    Messenger::DispatchEvent(Notif::MOVE_COMPLETED, head);
  }
}

void ActionOrder::Next(int curRound) {
  auto mgr = BattleManager::gi();
  BattleViewModel* model = OrderModel();
  // A model can only come from an existing BattleManager, so this check also covers the later uses
  // of mgr.
  if (!model) return;
  if (model->battleIsCompleted) {
    isAction = false;
    auto tween = engine::Tweens::DelayedCall(1.0f, [] { Messenger::DispatchEvent(Notif::BATTLE_ISOVER); });
    mgr->Add2DelayMethod(tween);
    return;
  }
  if (model->roundIsOver) {
    // A finished round is held open while an unstarted max skill is still queued. Only when none
    // is left is the queue reset and the view told to move to the next round.
    if (!HasWaitingSkill()) {
      Reset();
      if (mgr->View) mgr->View->NextRound(curRound);
      return;
    }
    model->hasWaitingSkill = true;
    Logger::Log("<color=#ff0000>2.处理未释放的大招...</color>");
  }
  DoNext();
}

void ActionOrder::DoNext() {
  const int gain = OrderConstant("PowerNaturalGrowth");
  for (Role* r : OrderAlive())
    if (r->BattleUnit) r->BattleUnit->UpdatePower(gain, false);
  // The queue is rebuilt before Execute, so fighters who left the battle during the last action
  // cannot become the next head.
  UpdateActions();
  Execute();
}

void ActionOrder::UpdateActions() {
  std::erase_if(allRoles, [](const WaitRole::Ptr& a) {
    // Stable actions stay even when their fighter is out of battle; other actions leave with the
    // fighter.
    return !a || !a->role() || (!a->role()->InBattle() && !(a->Type & ActionType::Stable));
  });
  allRoles = UpdateActions(allRoles);
  RecordRoleActions();
}

// Called when an action has finished playing. Plain and unique actions leave the queue and the
// turn moves on. Combined skills play in stages: the parts run group by group, then the lead
// action, and only the end of the lead's closing animation calls Next. wRole is taken by value, so
// the action outlives its removal from the queue.
void ActionOrder::RoundCompletedHandler(WaitRole::Ptr wRole, int curRound) {
  if (!wRole) return;
  Role* fighter = wRole->role();
  // An action that ended under a control state does not update its fighter's cooldowns.
  if (wRole->ControlInfo == ControlInfo::None && fighter && wRole->skillModel())
    fighter->UpdateCD(*wRole->skillModel());
  if (wRole->WaitingEff) {
    if (auto pools = PoolManager::gi()) pools->EffectPool.ReturnBack(wRole->WaitingEff->gameObject());
    wRole->WaitingEff = nullptr;
  }
  if (wRole->skillType == SkillType::COMBINED && fighter) {
    if (fighter->Id != 1) {
      // A part's first member points to its lead action, and the lead's members list the parts.
      // These links are weak, so each has to be locked and may turn out to be gone.
      auto main = wRole->members.empty() ? nullptr : wRole->members.front().lock();
      if (!main) {
        Logger::LogError("ActionOrder: a combined part without its lead action");
        RemoveWaiter(wRole, true);
        Next(curRound);
        return;
      }
      std::vector<WaitRole::Ptr> members;
      for (const auto& m : main->members)
        if (auto p = m.lock()) members.push_back(p);
      const int order = OrderCombinedOrderOf(wRole.get());
      WaitRole::Ptr lastOfGroup;
      // Parts with the same CombinedSkillOrder play together, and the group moves on when its last
      // listed member finishes. With orders 1, 1, 2 the first part returns below, the second
      // starts the third, and the third starts the lead. The list must be sorted by that order,
      // because the next group is read from the following entry.
      for (const auto& m : members)
        if (OrderCombinedOrderOf(m.get()) == order) lastOfGroup = m;
      if (!lastOfGroup || !OrderSameFighter(*lastOfGroup, fighter)) return;
      auto at = std::find(members.begin(), members.end(), wRole);
      // A part that is not found is treated as the last one, which leads straight to the lead
      // action.
      const size_t i = at == members.end() ? members.size() - 1 : static_cast<size_t>(at - members.begin());
      if (i + 1 < members.size()) {
        const int nextOrder = OrderCombinedOrderOf(members[i + 1].get());
        for (const auto& m : members)
          if (OrderCombinedOrderOf(m.get()) == nextOrder) OrderPlayOnUnit(m);
      } else {
        main->SetSkill(SkillType::COMBINED);
        main->skillType = SkillType::COMBINED;
        OrderPlayOnUnit(main);
      }
      return;
    }
    auto units = BattleUnitMgr::gi();
    std::vector<Role*> side;
    if (units)
      for (Role* r : units->GetRoleByCamp(static_cast<int>(fighter->Camp), false)) side.push_back(r);
    // The counter is shared because every copy of the callback must count down the same number. It
    // holds the full size before the first call, so units without an animation, which report at
    // once, cannot finish the stage early.
    auto left = std::make_shared<int>(static_cast<int>(side.size()));
    std::weak_ptr<WaitRole> weak = wRole;
    engine::Ref<ActionOrder> self = this;
    // The animations may outlast this component or the action, so the callback holds checked
    // references and does nothing if either is gone.
    auto done = [self, weak, left, curRound](Role*) {
      if (--*left != 0) return;
      auto main = weak.lock();
      if (!self || !main) return;
      self->RemoveWaiter(main, true);
      for (const auto& m : main->members)
        if (auto p = m.lock()) self->UnLock(p);
      self->Next(curRound);
    };
    if (side.empty()) {
      // With nobody on that side no callback would come, so the count is raised from 0 to 1 and
      // done is called once to bring it back to 0 and finish the stage.
      ++*left;
      done(nullptr);
      return;
    }
    for (Role* r : side) {
      CombinedAnime* anime = r->BattleUnit ? r->BattleUnit->combinedAnime.get() : nullptr;
      if (anime) anime->EndAnime(wRole, CallBack<Role*>(done));
      else done(r);
    }
    return;
  }
  RemoveWaiter(wRole, wRole->skillType == SkillType::UNIQUE);
  Next(curRound);
}

// wr must be the caller's own pointer and not a reference to an element of allRoles, since erasing
// shifts elements while still comparing with it.
void ActionOrder::RemoveWaiter(const WaitRole::Ptr& wr, bool unLock) {
  if (unLock) UnLock(wr);
  std::erase(allRoles, wr);
}

void ActionOrder::UnLock(const WaitRole::Ptr& wr) {
  if (!wr || !WaitRole::CanUnLock(wr)) return;
  if (Role* r = wr->role())
    if (r->BattleUnit) r->BattleUnit->SwichClickArea(true);
}

void ActionOrder::Sort(List& list) const {
  std::sort(list.begin(), list.end(), [](const WaitRole::Ptr& a, const WaitRole::Ptr& b) {
    return ComparerAT(*a, *b) < 0;
  });
}

// Earlier curAt goes first, then lower Type, then lower ActionTypeIndex, then higher speed, then
// lower id. At the same time, type and index, a fighter with speed 90 acts before one with 80. The
// id settles full ties, because std::sort does not keep the order of equal elements.
int ActionOrder::ComparerAT(const WaitRole& a, const WaitRole& b) {
  if (a.curAt != b.curAt) return a.curAt < b.curAt ? -1 : 1;
  if (a.Type != b.Type) return a.Type < b.Type ? -1 : 1;
  if (a.ActionTypeIndex != b.ActionTypeIndex) return a.ActionTypeIndex < b.ActionTypeIndex ? -1 : 1;
  const int sa = OrderSpeedOf(a), sb = OrderSpeedOf(b);
  if (sa != sb) return sa > sb ? -1 : 1;
  if (a.id != b.id) return a.id < b.id ? -1 : 1;
  return 0;
}

void ActionOrder::ResetIndex(List& wRoles) {
  for (size_t i = 0; i < wRoles.size(); ++i) wRoles[i]->index = static_cast<int32_t>(i);
}

// Rebuilds the queue from each fighter's nearest action. Take A at 100 and 300 and B at 150, with
// delays of 200 and 250: A at 100 and B at 150 become bases, A's second action is reused and timed
// at 100 + 200 = 300, and B gets a new one at 400. The result is A, B, A, B. Started actions are
// left out.
ActionOrder::List ActionOrder::UpdateActions(const List& oldActions) {
  List pool;
  pool.reserve(oldActions.size());
  for (const auto& a : oldActions)
    if (a && a->role()) pool.push_back(a);
  Sort(pool);
  List bases, kept;
  // The pool is sorted, so the first plain action met for a fighter is its earliest. Active and
  // Continue actions serve as a base only when flagged as the fighter's last action; otherwise
  // they are kept without a follow-up, as Stable ones are.
  for (const auto& a : pool) {
    if (a->started) continue;
    if (a->Type & ActionType::Stable) {
      kept.push_back(a);
    } else if (a->Type & (ActionType::Active | ActionType::Continue)) {
      (a->isRoleLastAction ? bases : kept).push_back(a);
    } else if (std::none_of(bases.begin(), bases.end(), [&](const auto& b) { return OrderSameFighter(*b, a->role()); })) {
      bases.push_back(a);
    }
  }
  // What stays in the pool are surplus actions, free to be reused and retimed as follow-ups.
  std::erase_if(pool, [&](const WaitRole::Ptr& a) {
    return std::find(bases.begin(), bases.end(), a) != bases.end() ||
           std::find(kept.begin(), kept.end(), a) != kept.end();
  });
  List result = bases;
  result.insert(result.end(), kept.begin(), kept.end());
  for (const auto& base : bases) {
    base->isRoleLastAction = false;
    if (base->Type != ActionType::Normal) {
      base->SetPreCDs(nullptr);
      base->UpdateCD(base->skillModel().get());
    } else {
      base->SetSkill(nullptr);
    }
    result.push_back(SetNextAction(GetNextActionObj(pool, base), base));
  }
  Sort(result);
  // Extends the forecast through the first ShowCount + 1 places. The list grows while it is
  // walked, so added actions can be extended in turn, and indexing is used because push_back may
  // move the storage. New entries land at the end, hence the second sort.
  for (size_t i = 0; i <= static_cast<size_t>(std::max(ShowCount, 0)) && i < result.size(); ++i)
    if (result[i]->isRoleLastAction) result.push_back(SetNextAction(GetNextActionObj(pool, result[i]), result[i]));
  Sort(result);
  ResetIndex(result);
  return result;
}

// Returns the earliest unstarted action of the same fighter in the sorted pool, and removes it so
// that it cannot be handed out twice. If there is none, a new action is made.
WaitRole::Ptr ActionOrder::GetNextActionObj(List& oldActions, const WaitRole::Ptr& baseAction) {
  for (auto it = oldActions.begin(); it != oldActions.end(); ++it) {
    if ((*it)->started || !OrderSameFighter(**it, baseAction->role())) continue;
    auto next = *it;
    oldActions.erase(it);
    next->isRoleLastAction = true;
    return next;
  }
  auto fresh = std::make_shared<WaitRole>();
  fresh->role(baseAction->role());
  return fresh;
}

WaitRole::Ptr ActionOrder::SetNextAction(WaitRole::Ptr nextAction, const WaitRole::Ptr& baseAction) {
  int st = baseAction->skillModel() ? baseAction->skillModel()->ST : 0;
  BuffManager::gi().OnAfterCalST(baseAction, nextAction, st);
  Role* fighter = baseAction->role();
  const int64_t fighterSpeed = fighter ? fighter->GetAtt(UnitAtt::Speed, false) : 0;
  // The delay is ActionParm * ST / speed in whole numbers. If ActionParm were 1000, an ST of 50 at
  // speed 200 would give 250, so a base at 300 puts the next action at 550. Speed 0 gives no delay
  // rather than a division by zero, and the 64-bit product is clamped to the int range.
  const int32_t delay =
      fighterSpeed == 0 ? 0 : engine::saturate::ToInt(int64_t{OrderConstant("ActionParm")} * st / fighterSpeed);
  nextAction->role(fighter);
  nextAction->baseAt = engine::saturate::ToInt(int64_t{baseAction->baseAt} + delay);
  nextAction->deltaAT = delay;
  nextAction->curAt = nextAction->baseAt;
  nextAction->SetSkill(baseAction.get());
  return nextAction;
}

void ActionOrder::RecordRoleActions() {
  // All lists are cleared before any is filled, because a fighter can have several actions;
  // clearing and adding in one pass would lose those already recorded.
  for (const auto& a : allRoles)
    if (a && a->role()) a->role()->waitRoles.clear();
  for (const auto& a : allRoles)
    if (a && a->role()) a->role()->AddWaitRole(a, -1);
}

void ActionOrder::Tail(const WaitRole::Ptr& oldHead) {
  allRoles = UpdateActions(allRoles);
  RecordRoleActions();
  // The acting head returns after sorting and indexing, so it stays in front whatever its time,
  // and the waiting actions are numbered from 0 without it.
  if (oldHead && oldHead->started) allRoles.insert(allRoles.begin(), oldHead);
  if (BattleBar) BattleBar->UpdateActionUI(allRoles, speed);
}

// Queues a max skill ahead of the timed actions and returns it, or null when the action is not a
// max skill, has no fighter or has no skill of its kind.
WaitRole::Ptr ActionOrder::Add2Waiting(WaitRole::Ptr wr) {
  if (!wr || !WaitRole::IsMaxSkill(*wr) || !wr->role()) return nullptr;
  if (!wr->GetSkill(wr->skillType)) {
    Logger::LogError("Add2Waiting: no skill of kind " + std::to_string(wr->skillType) + " for " +
                     std::to_string(wr->role()->Id));
    return nullptr;
  }
  auto head = Head();
  Role* fighter = wr->role();
  // The fighter's unstarted plain actions go, since the rebuild times new ones after this skill.
  // Its other max skills stay but lose the last-action flag, so only the new one gets a follow-up.
  std::erase_if(allRoles, [&](const WaitRole::Ptr& a) {
    if (!OrderSameFighter(*a, fighter)) return false;
    if (WaitRole::IsMaxSkill(*a)) {
      a->isRoleLastAction = false;
      return false;
    }
    return !a->started && OrderPlain(*a);
  });
  wr->isRoleLastAction = true;
  // curAt decides the place in the queue and baseAt the time from which the follow-up is counted.
  // With curAt 0 and baseAt 300, the skill sorts to the front, yet a delay of 250 puts the
  // fighter's next action at 550, not 250.
  wr->curAt = 0;
  wr->baseAt = allRoles.empty() ? 0 : allRoles.front()->baseAt;
  wr->Type |= ActionType::Active;
  wr->SetPreCDs(nullptr);
  wr->SetSkill(wr->skillType);
  wr->ActionTypeIndex = NextTypeIndex(ActionType::Active);
  allRoles.push_back(wr);
  Tail(head);
  if (Logger::Enable)
    Logger::LogWarning(std::string("Add2Waiting== curAction:") + (head && head->started ? "True" : "False"));
  BattleViewModel* model = OrderModel();
  if (head && !head->started && model && model->battleIsStart && BattleBar) BattleBar->Move2Next(speed);
  return wr;
}

void ActionOrder::AddNewOrder(const WaitRole::Ptr& wRole) {
  if (!wRole || !wRole->role()) return;
  WaitRole::Ptr target;
  // There is no break, so the fighter's last plain action in the queue is the one converted.
  for (const auto& a : allRoles)
    if (OrderPlain(*a) && OrderSameFighter(*a, wRole->role())) target = a;
  if (!target) return;  // nothing of the fighter's own to turn into an extra action
  auto head = Head();
  // Older Continue actions of all fighters lose the flag, so the rebuild keeps them but adds
  // follow-ups only for the new one.
  for (const auto& a : allRoles)
    if (a->Type & ActionType::Continue) a->isRoleLastAction = false;
  target->isRoleLastAction = true;
  target->Type |= ActionType::Continue;
  target->curAt = 0;
  target->baseAt = head->baseAt;
  target->ActionTypeIndex = NextTypeIndex(ActionType::Continue);
  Tail(head);
}

WaitRole::Ptr ActionOrder::InsertImmutableAction(Role* role, int skillId, int baseAt) {
  auto db = SkillDB::gi();
  auto row = db ? db->GetDataById(skillId) : nullptr;
  if (!role || !row) {
    Logger::LogError("InsertImmutableAction: no skill " + std::to_string(skillId));
    return nullptr;
  }
  auto head = Head();
  auto wr = std::make_shared<WaitRole>();
  wr->role(role);
  wr->curAt = wr->baseAt = baseAt;
  // A Stable action is extra to the fighter's own sequence: it keeps the given time and, without
  // this flag, gets no follow-up.
  wr->isRoleLastAction = false;
  wr->skillModel(row);
  wr->Type |= ActionType::Stable;
  wr->ActionTypeIndex = NextTypeIndex(ActionType::Stable);
  allRoles.push_back(wr);
  Tail(head);
  return wr;
}

void ActionOrder::AddFirstOrder(Role* role) {
  if (!role) return;
  auto head = Head();
  auto wr = std::make_shared<WaitRole>();
  wr->role(role);
  // The fighter joins at the head's time plus ResurrectionST, or counts from 0 when there is no
  // head.
  wr->curAt = wr->baseAt = engine::saturate::ToInt(int64_t{head ? head->baseAt : 0} + OrderConstant("ResurrectionST"));
  wr->SetSkill(nullptr);
  allRoles.push_back(wr);
  Tail(head);
}

void ActionOrder::ReSetOrderByStun(const WaitRole::Ptr& wRole) {
  if (allRoles.empty() || !wRole || !wRole->role()) return;
  auto head = Head();
  Role* fighter = wRole->role();
  std::erase_if(allRoles, [&](const WaitRole::Ptr& a) {
    // Started actions stay, and so do those with no type bit other than Stable. The rest lose
    // their locks, including those of their combined members, before being erased.
    if (a->started || !OrderSameFighter(*a, fighter) || (a->Type & ~ActionType::Stable) == 0) return false;
    WaitRole::RemoveLock(a);
    for (const auto& m : a->members)
      if (auto p = m.lock()) WaitRole::RemoveLock(p);
    return true;
  });
  Tail(head);
}

void ActionOrder::RemoveCrystalStateHandler(const WaitRole::Ptr& wRole) {
  if (!wRole || !wRole->role()) return;
  auto head = Head();
  for (const auto& a : allRoles)
    if (OrderSameFighter(*a, wRole->role())) a->ControlInfo &= ~ControlInfo::Crystal;
  Tail(head);
}

void ActionOrder::UpdateActionBySpeed(Role* role, int oldSpeed, int newSpeed) {
  if (allRoles.empty() || !role) return;
  auto head = Head();
  WaitRole::Ptr target;
  for (const auto& a : allRoles)
    if (!a->started && OrderPlain(*a) && OrderSameFighter(*a, role)) {
      target = a;
      break;
    }
  if (!target) return;
  target->isRoleLastAction = true;
  const int32_t v = newSpeed == 0 ? 0
                                  : engine::mathf::FloorToInt(static_cast<float>(oldSpeed) *
                                                              static_cast<float>(target->deltaAT) /
                                                              static_cast<float>(newSpeed));
  // Takes off the old delay and adds it again scaled by old speed over new. For an action at 500
  // with a delay of 200, going from speed 100 to 200 gives 500 - 200 + 100 = 400. A new speed of 0
  // adds nothing, which leaves 300.
  target->baseAt = target->curAt = engine::saturate::ToInt(int64_t{target->baseAt} - target->deltaAT + v);
  // The fighter's later plain actions were timed from the old value, so they are dropped and the
  // rebuild makes new ones.
  std::erase_if(allRoles, [&](const WaitRole::Ptr& a) {
    return a != target && !a->started && OrderPlain(*a) && OrderSameFighter(*a, role);
  });
  Tail(head);
}

void ActionOrder::ResetActionsByAdjustBar(Role* role, float adjsutATPercent) {
  if (!role) return;
  auto head = Head();
  WaitRole::Ptr target;
  for (const auto& a : allRoles)
    if (!a->started && OrderPlain(*a) && OrderSameFighter(*a, role)) {
      target = a;
      break;
    }
  if (!target) return;
  const int64_t v = engine::mathf::FloorToInt(static_cast<float>(target->deltaAT) * adjsutATPercent);
  const int64_t moved = int64_t{target->baseAt} + v;
  // A push back ends at most one full delay after the head, and a pull forward never passes the
  // head. With the head at 400 and an action at 450 with a delay of 200, -0.5 would give 350 and
  // is held at 400, while 0.5 gives 550, under the limit of 600.
  const int64_t now =
      adjsutATPercent > 0 ? std::min(moved, int64_t{head->baseAt} + target->deltaAT) : std::max(moved, int64_t{head->baseAt});
  target->curAt = target->baseAt = engine::saturate::ToInt(now);
  target->isRoleLastAction = true;
  std::erase_if(allRoles, [&](const WaitRole::Ptr& a) {
    return a != target && !a->started && OrderPlain(*a) && OrderSameFighter(*a, role);
  });
  Tail(head);
}

// Besides answering, this writes the result to the model's hasWaitingSkill, so calling it changes
// state.
bool ActionOrder::HasWaitingSkill() {
  BattleViewModel* model = OrderModel();
  for (const auto& a : allRoles)
    if (WaitRole::IsMaxSkill(*a) && !a->started) {
      if (model) model->hasWaitingSkill = true;
      return true;
    }
  if (model) model->hasWaitingSkill = false;
  return false;
}

void ActionOrder::Reset() {
  // The copy keeps the actions alive and the loop valid even if a call below changes allRoles.
  const List old = allRoles;
  for (const auto& a : old) {
    UnLock(a);
    if (a->WaitingEff) {
      if (auto pools = PoolManager::gi()) pools->EffectPool.ReturnBack(a->WaitingEff->gameObject());
      a->WaitingEff = nullptr;
    }
  }
  actionTypeIndexs.clear();
  allRoles.clear();
  WaitRole::locks.clear();
  autoSkillSum = 0;
  // Back at 0, the next Execute runs the automatic skill pass again; round is not reset and keeps
  // counting.
  baseRound = 0;
}

// Logs one line per action, such as 12===305=={"305":2} for fighter 12 with skill 305 and a
// cooldown of 2. A null list means the live queue.
void ActionOrder::DebugInfo(const List* list) const {
  if (!Logger::Enable) return;
  for (const auto& a : list ? *list : allRoles) {
    std::string cds = "{";
    for (const auto& [id, cd] : a->skill_cd) {
      if (cds.size() > 1) cds += ',';
      cds += '"' + std::to_string(id) + "\":" + std::to_string(cd);
    }
    cds += '}';
    Logger::LogWarning(std::to_string(a->role() ? a->role()->Id : 0) + "===" +
                       std::to_string(a->skillModel() ? a->skillModel()->Id : 0) + "==" + cds);
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::ActionOrder, engine::Component) {
  using A = varel::game::ActionOrder;
  // Only the settings and the two bar references are registered; the queue and its counters are
  // run-time state that Init and Reset set up.
  t.Field("ShowCount", &A::ShowCount);
  t.Field("speed", &A::speed);
  t.Field("BattleBar", &A::BattleBar);
  t.Field("ATBuffBar", &A::ATBuffBar);
}
