/*
 * Plays the effect configured for the step this node hangs under and ties the effect's moments to
 * the cast's progress. StartHandler has to run first, as it finds the asset name, the target side
 * and the sender that DoAction relies on. A prepare effect completes the pre node, an attack
 * effect reports to the be-hit node, and be-hit effects apply the hits and count targets down
 * until the be-hit step is complete. The callbacks hold weak pointers to the nodes, so an effect
 * may outlive the cast.
 */
#include "game/skills/nodes/skill_effect_node.h"

#include <cstdlib>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/object/transform.h"
#include "engine/tween/tween.h"
#include "game/battle/battle_manager.h"
#include "game/battle/role.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/effect_behaviours.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/nodes/skill_attack_node.h"
#include "game/skills/nodes/skill_behit_node.h"
#include "game/skills/nodes/skill_init_node.h"

namespace varel::game::node {
namespace {

EffectHelper* EffectNodeHelper() {
  auto helper = EffectHelper::gi();
  return helper ? helper.get() : EffectHelper::Create(true).get();
}

// A whole number, leading zeros allowed; false for anything else.
bool EffectStepType(const std::string& text, int32_t& out) {
  const std::string t = engine::Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  // The whole text must be used up: "03" gives 3, while "3a" stops at the letter and is refused.
  if (end != t.c_str() + t.size()) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Turning about z keeps effects in the plane of the 2D battlefield.
constexpr engine::Vector3 kEffectAxis{0, 0, 1};

}  // namespace

void SkillEffectNode::BeAddNodeHandler(const NodePtr& parent) {
  FieldNode::BeAddNodeHandler(parent);
  skillNode = std::dynamic_pointer_cast<SkillNode>(parent);
}

// Gathers what the step needs before any effect is made. The asset name comes last because
// GetAssetName searches effectStr.
void SkillEffectNode::StartHandler() {
  FieldNode::StartHandler();
  auto step = skillNode.lock();
  if (!step) return;
  initNode = step->initNode;
  skillNodeType = static_cast<int32_t>(step->skillNodeType);
  auto init = initNode.lock();
  if (!init) return;
  sender = init->senderRole;
  skillModel = init->skillModel;
  targetType = init->targetType;
  // The holder is that of the side being targeted, not the caster's, since the named hit positions
  // are looked up beneath it.
  const char* side = init->targetCamp == RoleCamp::FRIENDLY ? "BattleHolder/RoleM" : "BattleHolder/RoleE";
  hitHolder = nullptr;
  if (engine::GameObject* holder = engine::GameObject::Find(side))
    if (engine::Transform* hitPos = holder->transform()->Find("HitPos")) hitHolder = hitPos->gameObject();
  effectStr = skillModel ? GetValue<std::string>(skillModel->Id) : std::string();
  assetName = GetAssetName(skillNodeType);
}

// Entries are separated by | and each is type:asset. In "1:a|2:b" type 2 gives "b", and an entry
// of just "2" gives an empty name. The first match wins, and an entry with a bad type is logged
// and skipped so the others still count.
std::string SkillEffectNode::GetAssetName(int32_t skillEffectType) const {
  for (const std::string& entry : engine::Split(effectStr, '|')) {
    if (entry.empty()) continue;
    auto parts = engine::Split(entry, ':');
    int32_t type = 0;
    if (!EffectStepType(parts[0], type)) {
      engine::console::Error("技能特效配置错误: " + entry);
      continue;
    }
    if (type == skillEffectType) return parts.size() > 1 ? parts[1] : std::string();
  }
  return {};
}

// Only the be-hit step reads param; steps other than these three play nothing.
void SkillEffectNode::DoAction(const std::any& param) {
  switch (static_cast<SkillNodeType>(skillNodeType)) {
    case SkillNodeType::PREPARE:
      SetPreEffect();
      break;
    case SkillNodeType::ATTACK:
      SetAttackEffect();
      break;
    case SkillNodeType::BEHIT:
      // The pointer form of any_cast gives null for an empty or different param, so a wrong call
      // is logged instead of throwing.
      if (const auto* action = std::any_cast<SkillBeHitNode::ActionStruct>(&param))
        SetBeHitEffect(action->target, action->callBack);
      else
        engine::console::Error("受击特效缺少目标");
      break;
    default:
      break;
  }
}

// With onlyTarget the effect is given just that unit, otherwise all living references in the
// cast's target list. The members effect and effectDelay describe only the latest effect, and each
// call overwrites them, with null if creation fails.
Effect* SkillEffectNode::Create(Role* target, engine::Transform* point, bool onlyTarget) {
  auto init = initNode.lock();
  std::vector<Role*> hits;
  if (onlyTarget) {
    if (target) hits.push_back(target);
  } else if (init) {
    for (const auto& role : init->targetRoles)
      if (role) hits.push_back(role.get());
  }
  Effect* made = EffectNodeHelper()->CreateEffect<Role>(sender.get(), &hits, assetName, point, true);
  effect = made;
  effectDelay = made ? made->effectDelay.get() : nullptr;
  return made;
}

// The pre node waits for its state to change, so each path sets it: at once when there is no asset
// or no effect could be made, otherwise when the effect calls back.
void SkillEffectNode::SetPreEffect() {
  auto init = initNode.lock();
  auto pre = init ? init->GetNode<SkillPreNode>() : nullptr;
  if (assetName.empty()) {
    if (pre) pre->nodeState = NodeState::COMPLETED;
    return;
  }
  Role* caster = sender.get();
  // Uses the caster's parent as the anchor, so the effect does not hang on the caster's own
  // transform.
  engine::Transform* point = caster ? caster->transform()->parent() : nullptr;
  Effect* made = Create(nullptr, point, false);
  std::weak_ptr<SkillPreNode> weakPre = pre;
  auto complete = [weakPre](Effect&) {
    if (auto p = weakPre.lock()) p->nodeState = NodeState::COMPLETED;
  };
  if (made)
    made->callBack = complete;
  else if (pre)
    pre->nodeState = NodeState::COMPLETED;
}

engine::Transform* SkillEffectNode::HitPoint(const std::string& name) const {
  return hitHolder ? hitHolder->transform()->Find(name) : nullptr;
}

// Works in a fixed order: choose the anchor by target type, create the effect, connect its end to
// the be-hit node, turn it towards the target, then start any segment timing.
void SkillEffectNode::SetAttackEffect() {
  auto init = initNode.lock();
  if (!init) return;
  Role* first = init->targetRoles.empty() ? nullptr : init->targetRoles[0].get();
  Role* caster = sender.get();
  engine::Transform* point = nullptr;
  switch (targetType) {
    case TargetType::ENEMY_FRONT:
    case TargetType::ENEMY_BACK:
    case TargetType::ENEMY_ROW_RANDOM:
    case TargetType::FRIEND_FRONT:
    case TargetType::FRIEND_BACK:
      // The row of the first target decides the spot for the whole effect, so the other targets
      // are assumed to share that row.
      if (first) point = HitPoint(first->Row == MemberRow::FRONT ? "FrontHitPos" : "BackHitPos");
      break;
    case TargetType::ENEMY_ALL:
    case TargetType::FRIEND_ALL:
      point = HitPoint("AllHitPos");
      break;
    case TargetType::ENEMY_COLUMN:
    case TargetType::ENEMY_COLUMN_RANDOM:
      if (first) {
        // A first target with column value 2 uses "Column_2_Pos". The angle is taken to that spot
        // and not to the unit, though SetAngle may later replace it for the types it handles.
        point = HitPoint("Column_" + std::to_string(static_cast<int>(first->Col)) + "_Pos");
        if (point && caster) init->angle = SkillTargeting::Get2DUpRotateAngle(*caster->transform(), *point);
      }
      break;
    default:
      point = first ? first->transform() : nullptr;
      break;
  }
  // Without a target the effect plays over the whole side, so its moments still move the cast on.
  if (!first && !point) point = HitPoint("AllHitPos");
  Effect* made = Create(nullptr, point, false);
  std::weak_ptr<SkillInitNode> weakInit = init;
  auto beHitOf = [weakInit]() -> std::shared_ptr<SkillBeHitNode> {
    auto i = weakInit.lock();
    return i ? i->GetNode<SkillBeHitNode>() : nullptr;
  };
  if (!made) {
    if (auto beHit = beHitOf()) {
      // If the be-hit step has an effect of its own, that effect's countdown completes the step;
      // if not, nothing else would, so it is completed here.
      if (!beHit->effectNode ||
          std::static_pointer_cast<SkillEffectNode>(beHit->effectNode)->assetName.empty())
        beHit->SetComplete(0);
      beHit->DoStepOver();
    }
    return;
  }
  // Makes the same choice once the effect has played. The be-hit node is looked up only then,
  // through the init node, and a cast already gone is ignored.
  made->callBack = [beHitOf](Effect&) {
    auto beHit = beHitOf();
    if (!beHit) return;
    auto own = std::dynamic_pointer_cast<SkillEffectNode>(beHit->effectNode);
    if (!own || own->assetName.empty()) beHit->SetComplete(0);
  };
  made->onAnimOver = [beHitOf] {
    if (auto beHit = beHitOf()) beHit->DoStepOver();
  };
  if (made->aimType != Effect::Aim::None && first) {
    // An effect aimed up is turned half round for a friendly target, and one aimed down for an
    // enemy target. In the other cases the turn is 0 degrees and changes nothing.
    const bool flip = (made->aimType == Effect::Aim::Up && first->Camp == RoleCamp::FRIENDLY) ||
                      (made->aimType == Effect::Aim::Down && first->Camp == RoleCamp::ENEMY);
    made->transform()->localRotation(made->transform()->localRotation() *
                                     engine::Quaternion::AngleAxis(flip ? 180.0f : 0.0f, kEffectAxis));
    if (auto* fixed = made->GetComponent<EffectFixedPos>()) fixed->Set();
  }
  if (made->needRotate) {
    // Refreshes the angle first. For target types that SetAngle passes over, the value already in
    // init stays, such as the column angle from above. The turn is added to whatever rotation the
    // effect has by now, including the flip.
    SetAngle();
    made->transform()->localRotation(made->transform()->localRotation() *
                                     engine::Quaternion::AngleAxis(init->angle, kEffectAxis));
  }
  auto rotations = made->gameObject()->GetComponents<EffectRotation>();
  if (!rotations.empty()) {
    SetAngle();
    // These components receive the angle itself, whether or not the effect as a whole was rotated.
    for (EffectRotation* rotation : rotations) rotation->SetAngle(init->angle);
  }
  if (init->skillType == SkillType::COMBINED)
    if (auto* order = made->GetComponent<EffOrderSkillSet>(); order && curSenderWaitRole()) {
      std::vector<std::pair<int32_t, int32_t>> info;
      for (const auto& weak : curSenderWaitRole()->members)
        if (auto member = weak.lock())
          info.emplace_back(member->combinePos, member->role() ? member->role()->Id : 0);
      order->SetTimeLine(std::move(info));
    }
  segmentAttack = made->GetComponent<SegmentAttack>();
  if (segmentAttack) {
    segmentAttack->targets.clear();
    // All units with a damage model entry take part, not just the first target that placed the
    // effect.
    for (const auto& [role, model] : init->beHiters) segmentAttack->targets.push_back(role);
    std::weak_ptr<Node> weakParent = parentNode;
    segmentAttack->callBack = [weakParent](engine::GameObject*, int32_t index,
                                           const std::vector<engine::Ref<Role>>& targets) {
      auto attack = std::dynamic_pointer_cast<SkillAttackNode>(weakParent.lock());
      if (!attack) return;
      for (const auto& target : targets)
        if (target) attack->SegmentDamage(target.get(), index);
    };
    // Started last, so that the targets and the callback are in place before the first segment
    // reports.
    segmentAttack->StartDelayCall();
  }
}

std::shared_ptr<WaitRole> SkillEffectNode::curSenderWaitRole() const {
  auto init = initNode.lock();
  return init ? init->curSenderWaitRole : nullptr;
}

void SkillEffectNode::SetAngle() {
  auto init = initNode.lock();
  if (!init || !skillModel) return;
  const int type = skillModel->TargetType;
  // Only types 15 to 34 and ENEMY_ALL_RANDOM_X are aimed at the first target; for others init's
  // angle is left as it was.
  if (type != TargetType::ENEMY_ALL_RANDOM_X && (type < 15 || type > 34)) return;
  Role* caster = sender.get();
  Role* first = init->targetRoles.empty() ? nullptr : init->targetRoles[0].get();
  if (caster && first) init->angle = SkillTargeting::Get2DUpRotateAngle(*caster->transform(), *first->transform());
}

// Chooses between one effect for the whole hit and one for each damage segment. Separate effects
// need a damage model with at least two damages and a Coefficient of exactly one group: "a;b"
// makes two groups and therefore plays a single effect.
void SkillEffectNode::SetBeHitEffect(Role* target, SetBeAttack setBeAttack) {
  auto init = initNode.lock();
  if (!init || !target) return;
  std::shared_ptr<combat::DamageModel> model;
  for (const auto& [role, m] : init->beHiters)
    if (role.get() == target) model = m;
  const size_t groups = skillModel ? engine::Split(skillModel->Coefficient, ';').size() : 0;
  const int32_t segments = model ? static_cast<int32_t>(model->damages->size()) : 0;
  if (!model || groups != 1 || segments < 2) {
    SingleBehitedEffect(target, std::move(setBeAttack));
    return;
  }
  // The first segment is made right away because creating it fills effectDelay, whose delayNext
  // spaces the rest. With three segments and 0.2 seconds, they start at 0, 0.2 and 0.4.
  MultiCreateEffect(target, 0, segments, setBeAttack);
  const float delayNext = effectDelay ? effectDelay->delayNext : -1;
  std::weak_ptr<Node> weak = weak_from_this();
  engine::Ref<Role> targetRef(target);
  for (int32_t i = 1; i < segments; ++i) {
    auto tween = engine::Tweens::DelayedCall(static_cast<float>(i) * delayNext,
                                             engine::TweenCallback([weak, targetRef, i, segments, setBeAttack] {
                                               // By the time a later segment is due, the node or
                                               // the unit may be gone, and the segment is then
                                               // dropped.
                                               auto self = std::static_pointer_cast<SkillEffectNode>(weak.lock());
                                               if (self && targetRef)
                                                 self->MultiCreateEffect(targetRef.get(), i, segments, setBeAttack);
                                             }));
    if (auto mgr = BattleManager::gi()) mgr->Add2DelayMethod(tween);
  }
}

void SkillEffectNode::MultiCreateEffect(Role* target, int32_t index, int32_t count, const SetBeAttack& setBeAttack) {
  Effect* made = Create(target, target->transform(), true);
  if (!made) return;
  engine::Ref<Role> targetRef(target);
  if (made->effectDelay)
    made->effectDelay->callBack = [targetRef, index, setBeAttack] {
      if (targetRef && setBeAttack) setBeAttack(targetRef.get(), index);
    };
  // Only the last segment counts the target as finished. With three segments, indexes 0 and 1 stop
  // here, so the target lowers the count once and not three times.
  if (index != count - 1) return;
  std::weak_ptr<SkillInitNode> weakInit = initNode;
  made->callBack = [weakInit](Effect&) {
    auto init = weakInit.lock();
    if (!init) return;
    // The counter is shared by all targets of the cast: with two, the first to finish brings it to
    // 1 and nothing happens, and the second brings it to 0 and completes the step.
    if (--init->beHitTargetCount < 1)
      if (auto beHit = init->GetNode<SkillBeHitNode>()) beHit->SetComplete(0);
  };
}

// Plays one effect for the whole hit and passes -1 in place of a segment index.
void SkillEffectNode::SingleBehitedEffect(Role* target, SetBeAttack setBeAttack) {
  Effect* made = Create(target, target->transform(), true);
  std::weak_ptr<SkillInitNode> weakInit = initNode;
  auto countDown = [weakInit] {
    auto init = weakInit.lock();
    if (!init) return;
    if (--init->beHitTargetCount < 1)
      if (auto beHit = init->GetNode<SkillBeHitNode>()) beHit->SetComplete(0);
  };
  // With nothing to wait for, the hit is applied at once and then counted, so this target cannot
  // hold up the step.
  if (!made) {
    if (setBeAttack) setBeAttack(target, -1);
    countDown();
    return;
  }
  engine::Ref<Role> targetRef(target);
  if (made->effectDelay)
    made->effectDelay->callBack = [targetRef, setBeAttack] {
      if (targetRef && setBeAttack) setBeAttack(targetRef.get(), -1);
    };
  made->callBack = [countDown](Effect&) { countDown(); };
  segmentAttack = made->GetComponent<SegmentAttack>();
  if (segmentAttack) {
    segmentAttack->targets = {targetRef};
    // The attack node is fetched through init here, because this effect node hangs under the
    // be-hit step and its parent is not the attack node. Each segment then deals its share to this
    // one target.
    segmentAttack->callBack = [weakInit](engine::GameObject*, int32_t index,
                                         const std::vector<engine::Ref<Role>>& targets) {
      auto init = weakInit.lock();
      auto attack = init ? init->GetNode<SkillAttackNode>() : nullptr;
      if (!attack) return;
      for (const auto& t : targets)
        if (t) attack->SegmentDamage(t.get(), index);
    };
    segmentAttack->StartDelayCall();
  }
}

}  // namespace varel::game::node
