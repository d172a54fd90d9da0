/*
 * Finishes a cast and decides who carries on. Doing gathers one counter-attack handler from each
 * eligible unit hit; completion then sends the follow-up skill, reports to the parent link, or
 * runs the closing sequence itself. That sequence goes from RoundCompleted through the
 * counter-attacks, one at a time, to Completed, which brings intervening units back, and ends in
 * InvokeRoundEnd. Handlers recorded on a follow-up's link are handed upward when its callback
 * runs.
 */
#include "game/skills/nodes/skill_completed_node.h"

#include <algorithm>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "engine/loop/task.h"
#include "game/battle/battle_manager.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_dialog.h"
#include "game/battle/view/battle_view.h"
#include "game/skills/buffs/redirect_buffs.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/skill_cast.h"

namespace varel::game {

// Null handlers and ones already listed are dropped, and the rest keep the order in which they
// came.
void SkillParent::AddAttackBack(const AttackBacks& handlers) {
  for (const auto& h : handlers)
    if (h && std::find(attackBacks.begin(), attackBacks.end(), h) == attackBacks.end()) attackBacks.push_back(h);
}

namespace node {
namespace {

Intervene* CompletedIntervene(Role& unit) {
  for (Buff* buff : BuffsOn<Buff>(*unit.gameObject()))
    if (auto* intervene = dynamic_cast<Intervene*>(buff); intervene && !intervene->isDestroy) return intervene;
  return nullptr;
}

void CompletedRoundEnd(const std::shared_ptr<Skill>& cast) {
  auto mgr = BattleManager::gi();
  if (!mgr || !cast) return;
  engine::StartDetached(mgr->RoundEnd(cast->sender, cast));
}

}  // namespace

// All the work is done in one call, so the node marks itself completed at the end without waiting
// for anything.
void SkillCompletedNode::DoingHandler() {
  auto init = initNode.lock();
  Role* caster = sender.get();
  if (init)
    for (const auto& [unit, model] : init->beHiters) {
      // A caster that hit itself does not counter its own cast, and a unit no longer in battle
      // cannot counter.
      if (!unit || !unit->InBattle() || (caster && unit->Uid() == caster->Uid())) continue;
      for (AttackBackHandler* back : BuffsOn<AttackBackHandler>(*unit->gameObject()))
        if (!back->isDestroy) {
          attackBacks.emplace_back(back);
          // Stops at the first live handler, so several counter buffs on one unit still give one
          // counter for this hit.
          break;
        }
    }
  if (auto mgr = BattleManager::gi(); mgr && caster && skillModel) mgr->UpdatePower(caster, skillModel->Gain, false);
  // Every unit hit may have fallen low enough for its line; none is waited for.
  if (init && !init->beHiters.empty())
    if (auto view = BattleView::gi())
      if (BattleDialogView* dialog = view->dialogView.get()) {
        std::vector<FightTalkUnit> hit;
        for (const auto& [unit, model] : init->beHiters)
          if (unit)
            hit.push_back({unit->Id, static_cast<float>(unit->GetAtt(UnitAtt::Hp, false)),
                           static_cast<float>(unit->CurHp())});
        dialog->StartHpLowDialog(hit, {});
      }
  nodeState = NodeState::COMPLETED;
}

// Has three exits. A sent follow-up leaves the ending to the link's callback, a cast with a parent
// reports to it, and a cast with neither starts RoundCompleted. A follow-up that is missing or
// would loop is logged and falls through to the last two.
void SkillCompletedNode::CompletedHandler() {
  Node::CompletedHandler();
  auto init = initNode.lock();
  auto cast = skill.lock();
  if (cast)
    if (auto* ns = dynamic_cast<NodeSkill*>(cast.get())) ns->completedNodeRan = true;
  const int next = init ? init->nextSkillId : 0;
  auto parent = cast ? std::dynamic_pointer_cast<SkillParent>(cast->parentSkill) : nullptr;
  bool sent = false;
  if (next != 0 && cast && sender) {
    // The chain holds the ids above this cast plus its own. If 101 sends 102 and 102 names 101
    // next, the chain is 101, 102 and the third cast is refused, which keeps skills from calling
    // each other forever.
    std::vector<int32_t> chain = parent ? parent->chain : std::vector<int32_t>{};
    if (cast->model) chain.push_back(cast->model->Id);
    auto row = SkillDB::gi() ? SkillDB::gi()->GetDataById(next) : nullptr;
    if (!row)
      engine::console::Error("后续技能不存在: " + std::to_string(next));
    else if (std::find(chain.begin(), chain.end(), next) != chain.end())
      engine::console::Error("后续技能形成循环: " + std::to_string(next));
    else {
      auto link = std::make_shared<SkillParent>();
      link->chain = std::move(chain);
      std::weak_ptr<SkillParent> weakLink = link;
      std::weak_ptr<Node> weakSelf = weak_from_this();
      std::weak_ptr<Skill> weakCast = cast;
      // The captures are weak because the link owns this callback; a strong pointer to the link
      // would keep it alive for good.
      link->callBack = [weakLink, weakSelf, weakCast](std::shared_ptr<Skill>) {
        auto l = weakLink.lock();
        auto c = weakCast.lock();
        auto self = std::static_pointer_cast<SkillCompletedNode>(weakSelf.lock());
        if (!l || !c || !self) return;
        // A cast that is itself a follow-up passes the handlers one link up. The first cast has no
        // parent, so it takes them into its own list and starts the counters.
        if (auto up = std::dynamic_pointer_cast<SkillParent>(c->parentSkill)) {
          up->RecordInfo(l->attackBacks);
          if (up->callBack) up->callBack(c);
        } else {
          self->RecordInfo(l->attackBacks);
          self->RoundCompleted();
        }
      };
      sender->SendSkill(curSenderWaitRole, next, cast->curRound, link, cast->extendData);
      sent = true;
    }
  }
  if (sent) return;
  if (parent) {
    // Recorded before the callback, which reads the handlers from the link.
    parent->RecordInfo(attackBacks);
    if (parent->callBack) parent->callBack(cast);
    return;
  }
  RoundCompleted();
}

// The check for duplicates matters when a follow-up hits the same unit again: its handler is
// already listed and must not counter twice.
void SkillCompletedNode::RecordInfo(const AttackBacks& handlers) {
  for (const auto& h : handlers)
    if (h && std::find(attackBacks.begin(), attackBacks.end(), h) == attackBacks.end()) attackBacks.push_back(h);
}

void SkillCompletedNode::RoundCompleted() {
  std::erase_if(attackBacks, [](const engine::Ref<AttackBackHandler>& h) { return !h; });
  if (attackBacks.empty()) {
    Completed();
    return;
  }
  auto speed = [](const engine::Ref<AttackBackHandler>& h) {
    Role* r = h ? h->Bearer() : nullptr;
    return r ? r->GetAtt(UnitAtt::Speed, false) : 0;
  };
  // Highest speed goes first, and the stable sort keeps ties in their gathered order. A handler
  // without a bearer counts as speed 0.
  std::stable_sort(attackBacks.begin(), attackBacks.end(),
                   [&](const auto& a, const auto& b) { return speed(a) > speed(b); });
  StartFirst();
}

void SkillCompletedNode::StartFirst() {
  std::weak_ptr<Node> weak = weak_from_this();
  // Works on a copy of the Ref, since the finishing callback erases the entry from attackBacks and
  // would pull the element away if it ran inside DoAttack.
  engine::Ref<AttackBackHandler> first = attackBacks.front();
  first->DoAttack(initNode.lock(), [weak](AttackBackHandler* done) {
    if (auto self = std::static_pointer_cast<SkillCompletedNode>(weak.lock())) self->AttackBackOverHandler(done);
  });
}

// Removes the finished counter by identity, then starts the next one or moves on to Completed.
// This call is what keeps the counters strictly one after another.
void SkillCompletedNode::AttackBackOverHandler(AttackBackHandler* attackBackBuff) {
  auto at = std::find_if(attackBacks.begin(), attackBacks.end(),
                         [attackBackBuff](const auto& h) { return h.get() == attackBackBuff; });
  if (at != attackBacks.end()) attackBacks.erase(at);
  // A counter whose holder went away meanwhile is passed over.
  std::erase_if(attackBacks, [](const engine::Ref<AttackBackHandler>& h) { return !h; });
  if (attackBacks.empty()) {
    Completed();
    return;
  }
  StartFirst();
}

void SkillCompletedNode::Completed() {
  auto init = initNode.lock();
  std::vector<Intervene*> backs;
  if (init)
    for (const auto& [unit, model] : init->beHiters)
      if (unit && unit->isIntervening) {
        // The flag is cleared for every intervening unit hit, but only those that still carry a
        // live Intervene buff are waited for.
        unit->isIntervening = false;
        if (Intervene* buff = CompletedIntervene(*unit)) backs.push_back(buff);
      }
  if (backs.empty()) {
    InvokeRoundEnd();
    return;
  }
  // The action ends once, after the last unit is back.
  pullBacks_ = static_cast<int>(backs.size());
  std::weak_ptr<Node> weak = weak_from_this();
  // The count was set in full before this loop, so a unit that is back at once cannot end the
  // action early: with two units it goes 2, 1, 0 and only the last step ends it.
  for (Intervene* buff : backs)
    buff->Back2Origin([weak] {
      auto self = std::static_pointer_cast<SkillCompletedNode>(weak.lock());
      if (self && --self->pullBacks_ == 0) self->InvokeRoundEnd();
    });
}

// The flag is set before the round end is started, so a repeated call does nothing.
void SkillCompletedNode::InvokeRoundEnd() {
  if (roundEnded_) return;
  roundEnded_ = true;
  CompletedRoundEnd(skill.lock());
}

void SkillCompletedNode::EndCast(const std::shared_ptr<Skill>& cast, AttackBacks attackBacks) {
  if (!cast) return;
  if (auto parent = std::dynamic_pointer_cast<SkillParent>(cast->parentSkill)) {
    parent->RecordInfo(attackBacks);
    if (parent->callBack) parent->callBack(cast);
    return;
  }
  CompletedRoundEnd(cast);
}

}  // namespace node
}  // namespace varel::game
