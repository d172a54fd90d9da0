/*
 * Plays the hits that the attack step recorded, then applies them to HP and power. The doing phase
 * shows effects, numbers and shakes per unit, or reveals summoned units, and changes no HP. The
 * completed phase settles every recorded model, logs the result and runs the closing buffs.
 * `stepCount` joins the two: each finished part reports through DoStepOver, and the base class's
 * completion runs only when the count is used up and the settlement has begun.
 */
#include "game/skills/nodes/skill_behit_node.h"

#include "config/tables/skill_tables.h"
#include "config/tables/text_tables.h"
#include "engine/base/log.h"
#include "engine/base/saturate.h"
#include "engine/base/text.h"
#include "engine/loop/routine.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/effects/effect.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/nodes/skill_attack_node.h"
#include "game/skills/nodes/skill_buff_node.h"
#include "game/skills/nodes/skill_effect_node.h"
#include "game/skills/skills_joins.h"

namespace varel::game::node {
namespace {

SkillEffectNode* BeHitEffectOf(const std::shared_ptr<Node>& node) { return dynamic_cast<SkillEffectNode*>(node.get()); }
bool BeHitHasAsset(const SkillEffectNode* e) { return e && !e->assetName.empty(); }

// Also hands the tween to the battle manager, when there is one, along with its other delayed
// calls.
void BeHitDelayed(float seconds, std::function<void()> call) {
  auto tween = engine::Tweens::DelayedCall(seconds, engine::TweenCallback(std::move(call)));
  if (auto mgr = BattleManager::gi()) mgr->Add2DelayMethod(tween);
}

// Gives 0 when the constant table or the row is missing, so a hit then grants no power.
int BeHitPowerFromHit() {
  auto constants = ConstantDB::gi();
  auto row = constants ? constants->GetDataById("PowerFromHit") : nullptr;
  return row ? row->Value : 0;
}

}  // namespace

void SkillBeHitNode::DoingHandler() {
  // Replaying the hits would report extra steps, so the node starts them only once.
  if (running_) return;
  running_ = true;
  auto init = initNode.lock();
  if (init) init->beHitTargetCount = static_cast<int>(init->beHiters.size());
  const int logic = skillModel ? skillModel->LogicType : 0;
  if (logic == 3)
    SummonAction();
  else
    AttackAction();
}

void SkillBeHitNode::AttackAction() {
  auto attack = std::dynamic_pointer_cast<SkillAttackNode>(attackNode.lock());
  SkillEffectNode* a = attack ? BeHitEffectOf(attack->effectNode) : nullptr;
  // This class reports two steps itself, one after the be-hit buffs and one after the closing
  // buffs; an attack effect with an asset adds a third to wait for.
  stepCount = BeHitHasAsset(a) ? 3 : 2;
  engine::StartDetached(RunHits());
}

engine::Task<void> SkillBeHitNode::RunHits() {
  // Keeps the node alive across the waits between hits, while the callbacks hold only the weak
  // pointer.
  auto self = std::static_pointer_cast<SkillBeHitNode>(shared_from_this());
  std::weak_ptr<SkillBeHitNode> weak = self;
  auto init = initNode.lock();
  auto attack = std::dynamic_pointer_cast<SkillAttackNode>(attackNode.lock());
  SkillEffectNode* a = attack ? BeHitEffectOf(attack->effectNode) : nullptr;
  SkillEffectNode* e = BeHitEffectOf(effectNode);
  const size_t groups = skillModel ? engine::Split(skillModel->Coefficient, ';').size() : 0;
  // A named type: the coroutine frame keeps it, and a lambda's type has no linkage.
  const std::function<void(Role*, int32_t)> setBeAttack = [weak](Role* target, int32_t index) {
    if (auto node = weak.lock()) node->SetBeAttack(target, index);
  };
  // A copy, because the loop can suspend between hits and `beHiters` may change meanwhile.
  std::vector<SkillInitNode::BeHiter> hits = init ? init->beHiters : std::vector<SkillInitNode::BeHiter>{};
  for (const auto& [unitRef, model] : hits) {
    Role* unit = unitRef.get();
    if (!unit || !model) continue;
    // Units that only receive a scattered share do not play the be-hit effect.
    const bool scatter = model->source == combat::DamageSource::Scatter;
    EffectDelay* d = a && a->effectDelay ? a->effectDelay.get() : nullptr;
    if (a && d && !d->delayTimes.empty()) {
      // Places 1 to 3 and 4 to 6 both map to slots 0 to 2, so place 5 uses the second delay time.
      const size_t slot = static_cast<size_t>(unit->PosIndex <= 3 ? unit->PosIndex - 1 : unit->PosIndex - 4);
      engine::Ref<Role> ref(unit);
      std::weak_ptr<Node> weakEffect = effectNode;
      // Unit and effect are looked up again when the delay ends, as either may be gone by then.
      BeHitDelayed(d->DelayTimeAt(slot), [weak, ref, scatter, weakEffect, setBeAttack] {
        auto node = weak.lock();
        if (!node || !ref) return;
        auto* effect = BeHitEffectOf(weakEffect.lock());
        if (BeHitHasAsset(effect) && !scatter)
          effect->DoAction(ActionStruct{ref.get(), 0, setBeAttack});
        else
          node->SetBeAttack(ref.get(), -1);
      });
    } else if (BeHitHasAsset(e) && !scatter) {
      e->DoAction(ActionStruct{unit, 0, setBeAttack});
      const float next = e->effectDelay ? e->effectDelay->delayNext : -1;
      if (next != -1) {
        const size_t segments = model->damages->size();
        // With one coefficient group but several segments the pause grows with the segments: 0.2
        // seconds and three segments make 0.6.
        const float k = groups == 1 && segments > 1 ? static_cast<float>(segments) : 1.0f;
        // The next unit's hit starts only after this pause; with a `delayNext` of -1 the hits
        // follow each other without one.
        co_await engine::Delay(next * k);
        if (!weak.lock()) co_return;
      }
    } else if (a && d && !d->callBack) {
      SetBeAttack(unit, -1);
    }
  }
  // The be-hit buffs, then one step report.
  if (auto buffNode = GetNode<SkillBuffNode>())
    buffNode->DoBehitedBuff([weak] {
      if (auto node = weak.lock()) node->DoStepOver();
    });
  else
    DoStepOver();
  const bool noHits = !init || init->beHiters.empty();
  // Decides whether this routine ends the step itself. If it stays false, the node is left in
  // DOING when the routine returns.
  bool complete = false;
  if (a && a->assetName.empty())
    complete = true;
  else if (noHits)
    complete = true;
  else if (init && init->skillType == SkillType::COMBINED)
    complete = a && a->effect && !a->effect->callBack;
  else
    // Without an attack or a be-hit effect nothing else would ever complete the step (a prepare node
    // alone has no say in it).
    complete = !BeHitHasAsset(a) && !BeHitHasAsset(e);
  if (complete) SetComplete(0);
}

// An `effectCount` of -1 asks for the whole hit, any other value for that segment. An empty
// coefficient shows neither a number nor a shake.
void SkillBeHitNode::SetBeAttack(Role* target, int32_t effectCount) {
  if (!target || !skillModel || skillModel->Coefficient.empty()) return;
  auto attack = std::dynamic_pointer_cast<SkillAttackNode>(attackNode.lock());
  const size_t groups = engine::Split(skillModel->Coefficient, ';').size();
  // The same condition under which SkillAttackNode::DoDamage shows nothing.
  if (groups >= 2 && attack && attack->effectNode) return;
  if (attack) {
    if (effectCount == -1)
      attack->DoDamage(target);
    else
      attack->SegmentDamage(target, effectCount);
  }
  if (target->BattleUnit) {
    target->BattleUnit->StartBehited();
    target->BattleUnit->StartShock(0.35f, 40);
  }
}

void SkillBeHitNode::SummonAction() {
  auto init = initNode.lock();
  SkillEffectNode* e = BeHitEffectOf(effectNode);
  std::vector<engine::Ref<Role>> summoned = init ? init->targetRoles : std::vector<engine::Ref<Role>>{};
  // One report comes at the end of this method, the other from CompletedHandler.
  stepCount = 2;
  for (const auto& unit : summoned) {
    if (!unit) continue;
    if (!BeHitHasAsset(e)) {
      unit->gameObject()->SetActive(true);
      continue;
    }
    // With an effect asset the unit appears when the effect calls back, not at once.
    e->DoAction(ActionStruct{unit.get(), 0, [](Role* target, int32_t) {
                               if (target) target->gameObject()->SetActive(true);
                             }});
  }
  DoStepOver();
  // When an effect has to reveal units, the node stays in DOING here.
  if (summoned.empty() || !BeHitHasAsset(e)) SetComplete(0);
}

void SkillBeHitNode::SetComplete(float delayTime) {
  if (auto init = initNode.lock()) init->beHitTargetCount = 0;
  if (delayTime == 0) {
    if (nodeState == NodeState::DOING) nodeState = NodeState::COMPLETED;
    return;
  }
  std::weak_ptr<Node> weak = weak_from_this();
  BeHitDelayed(delayTime, [weak] {
    // The state is checked again when the delay ends, so a node that has moved on is left alone.
    if (auto node = weak.lock(); node && node->nodeState == NodeState::DOING) node->nodeState = NodeState::COMPLETED;
  });
}

void SkillBeHitNode::CompletedHandler() {
  // Guards the settlement: a second run would take the same damage from HP again.
  if (completedRan_) return;
  completedRan_ = true;
  auto init = initNode.lock();
  auto mgr = BattleManager::gi();
  Role* caster = sender.get();
  std::vector<SkillInitNode::BeHiter> hits = init ? init->beHiters : std::vector<SkillInitNode::BeHiter>{};
  for (const auto& [unitRef, model] : hits) {
    Role* unit = unitRef.get();
    if (!unit) continue;
    // An error while settling one unit is logged and the remaining units are still settled.
    try {
      if (model) {
        const int32_t total = model->TotalDamage();
        // Conversion turns the total into healing: 40 becomes +40 with it and -40 without. The
        // negation is done in 64 bits because the lowest 32-bit value has no positive counterpart.
        const int32_t delta = model->Has(Conversion) ? total : engine::saturate::ToInt(-static_cast<int64_t>(total));
        if (mgr)
          mgr->UpdateHp(caster, unit, delta, 1.0f);
        else
          BuffBattle::ChangeHp(caster, *unit, delta, 1.0f);
        // A total of 0 grants the unit no power.
        if (total >= 1) {
          if (mgr)
            mgr->UpdatePower(unit, BeHitPowerFromHit(), false);
          else
            BuffBattle::ChangePower(*unit, BeHitPowerFromHit());
        }
        if (auto* buffs = SkillBuffManager::Get()) buffs->OnAfterSetDamage(caster, unit, *model);
      }
      // Read after the HP change, so it sees deaths caused by this hit; one unit at 0 HP sets the
      // flag for the whole cast.
      if (init && unit->CurHp() == 0) init->isSkilled = true;
    } catch (const std::exception& ex) {
      engine::console::Error(std::string("受击结算错误: ") + ex.what());
    }
  }
  // Written after all units are settled; entries without a unit or model are left out.
  if (auto log = BattleRuntimeMgr::gi(); log && init) {
    std::vector<std::pair<int, DamageModel>> records;
    for (const auto& [unitRef, model] : hits)
      if (unitRef && model) records.emplace_back(unitRef->Id, model->Record());
    const auto& w = curSenderWaitRole;
    const RoundAction action{w ? w->id : 0, caster ? caster->Id : 0,
                             w && (w->Type & varel::game::ActionType::Stable) != 0};
    auto& publicRound = SkillsJoins::Get().publicRound;
    log->RecordRoundTargetRets(publicRound ? publicRound() : 0, action, records);
  }
  std::weak_ptr<SkillBeHitNode> weak = std::static_pointer_cast<SkillBeHitNode>(shared_from_this());
  if (auto buffNode = GetNode<SkillBuffNode>())
    buffNode->DoBehitedOverBuff([weak] {
      if (auto node = weak.lock()) node->DoStepOver();
    });
  else
    DoStepOver();
}

void SkillBeHitNode::DoStepOver() {
  // With a count of 2, the be-hit buffs bring it to 1 and the closing buffs to 0, which completes
  // the node. Should the count run out before the settlement has begun, nothing happens until
  // CompletedHandler reports its own step.
  if (--stepCount <= 0 && nodeState != NodeState::END && completedRan_) Node::CompletedHandler();
}

}  // namespace varel::game::node
