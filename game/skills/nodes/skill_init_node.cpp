/*
 * Carries a cast from set-up to the point where its steps may run, and keeps the record those
 * steps share. Init fills that record and then links the step nodes to it and to one another;
 * StartHandler later picks the targets and the facing angle. DoHandler then either lets the steps
 * go at once or tries a cut-in, whose callback moves the node from START to DOING. While another
 * cut-in is playing the node stays put, and Execute asks again. Damage is gathered by unit in
 * beHiters, which GetSkillTargets reads back.
 */
#include "game/skills/nodes/skill_init_node.h"

#include <algorithm>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/skill_anime_helper.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/taunt_buffs.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/nodes/skill_effect_node.h"
#include "game/skills/skills_joins.h"

namespace varel::game::node {

namespace {

// Asked at every cast: the battle's own helper when the screen bound one, and a search of the scenes only
// when some helper exists.
SkillAnimeHelper* FindCutInHelper() {
  if (auto mgr = BattleManager::gi(); mgr && mgr->CutInHelper) return mgr->CutInHelper.get();
  return SkillAnimeHelper::Live() > 0 ? engine::FindObjectOfType<SkillAnimeHelper>() : nullptr;
}

// The role an action's extra data names, if it names one.
Role* ForcedRole(const std::any& data) {
  // The data may hold a bare pointer or a Ref. The pointer form of any_cast matches the exact
  // stored type and gives null on a mismatch instead of throwing, so both can be tried in turn.
  if (!data.has_value()) return nullptr;
  if (auto* role = std::any_cast<Role*>(&data)) return *role;
  if (auto* ref = std::any_cast<engine::Ref<Role>>(&data)) return ref->get();
  engine::console::Error("技能的指定目标不是战斗单位");
  return nullptr;
}

}  // namespace

// ---- Set-up

void SkillInitNode::Init(std::shared_ptr<WaitRole> sender, std::shared_ptr<Skill> cast) {
  // The record is filled before the steps are initialised below, because they copy the caster,
  // cast and row from it. The node must already be owned by a shared_ptr, since shared_from_this
  // is used here.
  curSenderWaitRole = std::move(sender);
  senderRole = curSenderWaitRole ? curSenderWaitRole->role() : nullptr;
  skill = cast;
  skillModel = cast ? cast->model : nullptr;
  nextSkillId = skillModel ? skillModel->NextSkill : 0;
  targetRoles.clear();
  atkBuffRoles.clear();
  isCrit = isSkilled = false;
  auto self = std::static_pointer_cast<SkillInitNode>(shared_from_this());
  const SkillNode::Steps steps = SkillNode::StepsOf(*this);
  for (const auto& step : steps.all) step->Init(self, steps);
  if (auto log = BattleRuntimeMgr::gi(); log && curSenderWaitRole && senderRole) {
    const RoundAction action{curSenderWaitRole->id, senderRole->Id,
                             (curSenderWaitRole->Type & varel::game::ActionType::Stable) != 0};
    auto& publicRound = SkillsJoins::Get().publicRound;
    log->InitRecordRoundRet(publicRound ? publicRound() : 0, action, skillModel ? skillModel->Id : 0);
  }
}

// Looks at direct children only, so a step nested deeper is neither initialised nor known to its
// siblings. When two children are of one kind, the first fills the slot, while both still go into
// `all`.
SkillNode::Steps SkillNode::StepsOf(const SkillInitNode& init) {
  Steps steps;
  for (const auto& child : init.childs) {
    auto step = std::dynamic_pointer_cast<SkillNode>(child);
    if (!step) continue;
    steps.all.push_back(step);
    if (!steps.sing) steps.sing = std::dynamic_pointer_cast<SkillSingNode>(step);
    if (!steps.pre) steps.pre = std::dynamic_pointer_cast<SkillPreNode>(step);
    std::shared_ptr<SkillNode>* slot = nullptr;
    // These three are told apart by their type tag, not by class as sing and prepare are, so a
    // node whose tag is not set correctly is left unlinked.
    switch (step->skillNodeType) {
      case SkillNodeType::ATTACK: slot = &steps.attack; break;
      case SkillNodeType::BEHIT: slot = &steps.beHit; break;
      case SkillNodeType::COMPLETED: slot = &steps.completed; break;
      default: break;
    }
    if (slot && !*slot) *slot = step;
  }
  return steps;
}

void SkillNode::Init(const std::shared_ptr<SkillInitNode>& init) { Init(init, StepsOf(*init)); }

// Sibling and init links are weak because the tree already owns those nodes through its child
// lists; strong links back up would form a cycle and keep a finished cast alive.
void SkillNode::Init(const std::shared_ptr<SkillInitNode>& init, const Steps& steps) {
  initNode = init;
  curSenderWaitRole = init->curSenderWaitRole;
  sender = init->senderRole;
  skill = init->skill;
  skillModel = init->skillModel;
  singNode = steps.sing;
  preNode = steps.pre;
  attackNode = steps.attack;
  beHitNode = steps.beHit;
  completedNode = steps.completed;
  effectNode = GetNode<SkillEffectNode>();
}

// ---- The start step

void SkillInitNode::StartHandler() {
  Role* caster = senderRole.get();
  if (!caster || !skillModel) {
    // Nothing to aim with: the steps still run, so the cast ends the way a cast does.
    engine::console::Error("技能初始化节点缺少施法者或技能配置");
    nodeState = NodeState::DOING;
    return;
  }
  targetType = skillModel->TargetType;
  damageType = skillModel->HurtType;
  // The queued action's skill type wins over the row's; the row is the fallback when there is no
  // wait role.
  skillType = curSenderWaitRole ? curSenderWaitRole->skillType : skillModel->SkillType;
  targetCamp = SkillTargeting::GetTargetTypeTargetCamp(caster->Camp, targetType);
  auto cast = skill.lock();
  // A target stored with the cast replaces the taunt and focus-fire search altogether. Extra data
  // that is not a role gives null here, and the search is still not made.
  Role* forced = cast && cast->extendData.has_value() ? ForcedRole(cast->extendData)
                                                     : GetExTarget(*caster, targetCamp, targetType);
  targetRoles.clear();
  for (Role* role : SkillTargeting::GetTargets(*caster, targetType, skillModel->TargetParm, forced))
    targetRoles.emplace_back(role);
  // Exactly one target of a single-target type turns the cast towards that unit. Otherwise the
  // angle is fixed by camp: a single-target skill that found nobody, or an area skill, gets 180
  // when aimed at the friendly camp and 0 for others.
  if (SkillTargeting::IsSingleTarget(targetType) && targetRoles.size() == 1 && targetRoles[0])
    angle = SkillTargeting::Get2DUpRotateAngle(*caster->transform(), *targetRoles[0]->transform());
  else
    angle = targetCamp == RoleCamp::FRIENDLY ? 180.0f : 0.0f;
  DoHandler();
}

// The first match wins: a taunt on the caster itself, then a taunting unit in the target camp,
// then the focus-fire unit. ENEMY_AVERAGE still obeys taunts but skips focus fire.
Role* SkillInitNode::GetExTarget(Role& role, RoleCamp camp, int type) const {
  if (Role* taunter = GetBeTauntedSender(role, camp)) return taunter;
  if (Role* taunting = GetTauntTarget(camp)) return taunting;
  if (type == TargetType::ENEMY_AVERAGE) return nullptr;
  return GetSetFireTarget(role, camp);
}

Role* SkillInitNode::GetBeTauntedSender(Role& role, RoleCamp camp) const {
  // Taunts do not redirect a skill aimed at the caster's own camp, so a heal keeps its normal
  // targets.
  if (camp == role.Camp || !role.gameObject()) return nullptr;
  std::vector<BeTauntedBuff*> buffs;
  for (BeTauntedBuff* buff : BuffsOn<BeTauntedBuff>(*role.gameObject())) {
    Role* taunter = buff->GetTaunter();
    // A taunt counts only while its taunter is present and belongs to the camp being aimed at.
    if (taunter && taunter->Camp == camp) buffs.push_back(buff);
  }
  // The lowest rank comes first, and the stable sort keeps the found order among equals: with
  // ranks 2, 1, 1 the earlier of the two 1s decides.
  std::stable_sort(buffs.begin(), buffs.end(),
                   [](const BeTauntedBuff* a, const BeTauntedBuff* b) { return TauntRank(*a) < TauntRank(*b); });
  return buffs.empty() ? nullptr : buffs.front()->GetTaunter();
}

// Here the buff sits on the unit that draws attacks, not on the caster. One buff is taken from
// each living unit of the camp, then the lowest rank wins, with ties going to the unit listed
// first.
Role* SkillInitNode::GetTauntTarget(RoleCamp camp) const {
  auto units = BattleUnitMgr::gi();
  if (!units) return nullptr;
  std::vector<TauntBuff*> buffs;
  for (Role* role : units->GetAliveRolesByCamp(static_cast<int>(camp), false))
    if (auto* buff = FirstBuffOn<TauntBuff>(*role->gameObject())) buffs.push_back(buff);
  std::stable_sort(buffs.begin(), buffs.end(),
                   [](const TauntBuff* a, const TauntBuff* b) { return TauntRank(*a) < TauntRank(*b); });
  return buffs.empty() ? nullptr : buffs.front()->Bearer();
}

Role* SkillInitNode::GetSetFireTarget(const Role& selfRole, RoleCamp camp) {
  // Focus fire applies in one direction: a friendly caster aiming at the enemy camp. The result
  // may be null when no unit is marked.
  if (camp == RoleCamp::ENEMY && selfRole.Camp == RoleCamp::FRIENDLY) return BattleUnit::AllFireRole.get();
  return nullptr;
}

// ---- The cut-in

void SkillInitNode::DoHandler() {
  auto sing = GetNode<SkillSingNode>();
  // A sing step with its own effect takes the place of the cut-in, unless the skill itself is of
  // the SING type.
  if (sing && sing->effectNode && skillModel && skillModel->SkillType != SkillType::SING) {
    nodeState = NodeState::DOING;
    return;
  }
  DoCutIn();
}

void SkillInitNode::DoCutIn() {
  SkillAnimeHelper* helper = FindCutInHelper();
  if (!helper) {
    nodeState = NodeState::DOING;
    return;
  }
  // A refused start would drop this cast's callback and leave it at its start for good: wait instead.
  if (helper->IsPlaying()) {
    cutInWaiting_ = true;
    return;
  }
  cutInWaiting_ = false;
  // The helper may hold the callback longer than the tree lives, so it keeps a weak link. The
  // START check stops a late callback from pulling a node that has moved on back to DOING.
  std::weak_ptr<Node> weak = weak_from_this();
  helper->StartCutIn(CallBack<>([weak] {
    if (auto self = weak.lock(); self && self->nodeState == NodeState::START) self->nodeState = NodeState::DOING;
  }));
}

void SkillInitNode::Execute() {
  // The retry comes before the base pass, so a state changed by DoCutIn is already in place when
  // Node::Execute runs in the same frame.
  if (cutInWaiting_ && auto_ && !isBreak) {
    SkillAnimeHelper* helper = FindCutInHelper();
    if (!helper || !helper->IsPlaying()) DoCutIn();
  }
  Node::Execute();
}

// ---- The record of hits

std::vector<Role*> SkillInitNode::GetSkillTargets(bool removeMiss) const {
  std::vector<Role*> out;
  // Add2BeHiters merges repeat hits into one entry, so a unit struck three times is returned once,
  // at the place of its first hit.
  for (const auto& [role, model] : beHiters) {
    if (!role || !model || model->source == combat::DamageSource::Scatter) continue;
    if (removeMiss && model->Has(Miss)) continue;
    out.push_back(role.get());
  }
  return out;
}

// The model of a unit's first hit becomes its record and is shared with the caller, not copied;
// later hits are combined into that same object. `damageModel` must not be null, as a repeat hit
// dereferences it.
void SkillInitNode::Add2BeHiters(Role& target, std::shared_ptr<combat::DamageModel> damageModel, bool add2Segment) {
  for (auto& [role, model] : beHiters)
    if (role.get() == &target) {
      model->CombineDamage(*damageModel, add2Segment);
      return;
    }
  beHiters.emplace_back(engine::Ref<Role>(&target), std::move(damageModel));
}

// ---- Steps

void SkillPreNode::DoingHandler() {
  if (effectNode) {
    effectNode->DoAction({});
    return;
  }
  nodeState = NodeState::COMPLETED;
}

}  // namespace varel::game::node
