/*
 * Works out what a cast does to its targets and hands the result to the be-hit step through the
 * init node's `beHiters`. The node runs once: it awaits the attack buffs, then branches on the
 * skill's logic type into attack, passive or summon. An attack rolls hit or miss, builds a damage
 * model per target, may swap in an intervening ally, scatters shares, and only then plays the
 * effect. Delayed callbacks hold the node weakly, because the cast can end before they fire. The
 * display methods at the end are called later by the be-hit step and read the same models.
 */
#include "game/skills/nodes/skill_attack_node.h"

#include <algorithm>

#include "config/tables/battle_talk_tables.h"
#include "config/tables/skill_tables.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_runtime_mgr.h"
#include "game/battle/battle_unit.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/battle_data.h"
#include "game/battle/role.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_float_text_mgr.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/view/effects/effect.h"
#include "game/characters/character_service.h"
#include "game/skills/buffs/redirect_buffs.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/combat/skill_damage.h"
#include "game/skills/nodes/skill_buff_node.h"
#include "game/skills/nodes/skill_effect_node.h"
#include "game/skills/skills_joins.h"

namespace varel::game::node {
namespace {

// Returns the first intervene buff on the unit that is not already marked destroyed, or null when
// there is none.
Intervene* AttackIntervene(Role& unit) {
  for (Buff* buff : BuffsOn<Buff>(*unit.gameObject()))
    if (auto* intervene = dynamic_cast<Intervene*>(buff); intervene && !intervene->isDestroy) return intervene;
  return nullptr;
}

// The round number comes from a joined function; while none is set the round counts as 0.
int AttackPublicRound() { return SkillsJoins::Get().publicRound ? SkillsJoins::Get().publicRound() : 0; }

// Identifies the action for the battle log. A missing wait role or caster gives id 0, and without
// a wait role the action is not stable.
RoundAction AttackActionOf(const SkillNode& node) {
  const auto& w = node.curSenderWaitRole;
  Role* caster = node.sender.get();
  return {w ? w->id : 0, caster ? caster->Id : 0, w && (w->Type & varel::game::ActionType::Stable) != 0};
}

void AttackRecordInitial(const SkillNode& node, Role& target, const combat::DamageModel& model) {
  if (auto log = BattleRuntimeMgr::gi()) log->RecordRoundTargetInitialRets(AttackPublicRound(), AttackActionOf(node), target.Id, model.Record());
}

SkillBuffManager* AttackBuffs() { return SkillBuffManager::Get(); }

// Renders a model as text for the error log, one inner list per segment. Two segments of element 1
// with 50 and 30 give "damages":[[[1,50]],[[1,30]]].
std::string AttackModelJson(const combat::DamageModel& model) {
  std::string text = "{\"source\":" + std::to_string(static_cast<int>(model.source)) +
                     ",\"info\":" + std::to_string(model.info) + ",\"damages\":[";
  for (size_t s = 0; s < model.damages->size(); ++s) {
    text += s ? ",[" : "[";
    const auto& pairs = (*model.damages)[s].Damages;
    for (size_t p = 0; p < pairs.size(); ++p)
      text += (p ? ",[" : "[") + std::to_string(pairs[p].first) + "," + std::to_string(pairs[p].second) + "]";
    text += "]";
  }
  return text + "]}";
}

SkillEffectNode* AttackEffectOf(const SkillNode& node) { return dynamic_cast<SkillEffectNode*>(node.effectNode.get()); }

// The stepping-in unit's line for the stage and wave, if the talk table has one; the dialogue view shows
// it and nothing waits for it.
void RaiseInterveneLine(const Role& intervener) {
  auto mgr = BattleManager::gi();
  auto talks = FightTalkDB::gi();
  if (!mgr || !mgr->BattleData || !talks) return;
  if (auto line = talks->GetModel(mgr->BattleData->FightStageId, mgr->SettingRound(), intervener.Id,
                                  FightTalkType::INTERVENE))
    Messenger::DispatchEvent(Notif::BATTLE_DIALOG_INTERVENE, line, CallBack<>());
}

}  // namespace

// `running_` is never cleared, so a second call cannot start another run and count the damage
// twice.
void SkillAttackNode::DoingHandler() {
  if (running_) return;
  running_ = true;
  engine::StartDetached(Run());
}

engine::Task<void> SkillAttackNode::Run() {
  // Holds the node alive while the coroutine is suspended; the code after the wait still uses
  // members.
  auto self = shared_from_this();
  // The attack buffs must finish first, so that the hit rolls and damage models below are made
  // after them.
  if (auto buffNode = GetNode<SkillBuffNode>()) co_await buffNode->DoAttackBuff({});
  // A missing skill row gives 0, which falls to the default branch and ends the step.
  const int logic = skillModel ? skillModel->LogicType : 0;
  switch (logic) {
    case 1:
      AttackAction();
      break;
    case 2:
      PassiveSkillAction();
      break;
    case 3:
      SummonAction();
      break;
    default:
      // An unknown kind would hold the cast for ever: it ends without damage.
      engine::console::Error("技能逻辑类型错误: " + std::to_string(logic));
      nodeState = NodeState::COMPLETED;
      break;
  }
}

// Matches by unit pointer and returns the shared model itself, not a copy. A change made through
// the result, as in DoDamageScatter, therefore changes what the be-hit step applies.
std::shared_ptr<combat::DamageModel> SkillAttackNode::ModelOf(const Role* target) const {
  auto init = initNode.lock();
  if (!init || !target) return nullptr;
  for (const auto& [role, model] : init->beHiters)
    if (role.get() == target) return model;
  return nullptr;
}

void SkillAttackNode::AttackAction() {
  auto init = initNode.lock();
  Role* caster = sender.get();
  // Without an init node or a caster there is nothing to count, so the step completes instead of
  // holding up the cast.
  if (!init || !caster) {
    nodeState = NodeState::COMPLETED;
    return;
  }
  std::vector<Role*> hits, misses;
  // Iterates over a copy; CountDamage later erases from and appends to `targetRoles`, which is why
  // the units are sorted into hits and misses beforehand.
  std::vector<engine::Ref<Role>> targets = init->targetRoles;
  for (const auto& unit : targets)
    if (unit) (SkillDamage::IsHit(*caster, *unit) ? hits : misses).push_back(unit.get());
  std::weak_ptr<Node> weak = weak_from_this();
  // Each intervener arrives on its own; the hits play once, after the last.
  std::function<void()> onArrive = [weak, hits] {
    // Once the node is gone the lock yields null and the arrival is ignored.
    auto node = std::static_pointer_cast<SkillAttackNode>(weak.lock());
    // With two interveners the count goes 2, 1, 0 and only the second arrival plays the hits. An
    // arrival that comes while targets are still being counted just lowers the number, since a
    // later target may raise it again.
    if (node && --node->pendingArrivals_ == 0 && node->countingDone_) node->DoAction(hits);
  };
  countingDone_ = false;
  bool intervened = false;
  // CountDamage stands on the left of `||` so that it runs for every unit, even after an earlier
  // one was intervened for.
  for (Role* unit : hits) intervened = CountDamage(unit, false, hits, onArrive) || intervened;
  for (Role* unit : misses) intervened = CountDamage(unit, true, hits, onArrive) || intervened;
  countingDone_ = true;
  // Scattering needs the full list of hits, so it waits until both loops are done. If all
  // interveners arrived during the loops, no later arrival will start the action, and the check
  // below does it.
  DoDamageScatter();
  if (!intervened || pendingArrivals_ == 0) DoAction(hits);
}

// Builds the model between the buffs' before-create hook and the after-create hook, which the
// caller must run. `isMiss` on the init node keeps the value of the latest call, while `isCrit` is
// only ever raised here, so one critical target marks the whole cast.
std::shared_ptr<combat::DamageModel> SkillAttackNode::GetDamage(Role* target, bool isMiss) {
  auto init = initNode.lock();
  Role* caster = sender.get();
  if (init) init->isMiss = isMiss;
  if (auto* buffs = AttackBuffs()) buffs->OnBeforeCreateDamageModel(caster, target, combat::DamageSource::Direct);
  auto model = std::make_shared<combat::DamageModel>();
  if (!init || !caster || !target || !skillModel) {
    // Even without the inputs for a calculation a miss carries Hurt, because ShowDamage ignores
    // models without that flag.
    if (isMiss) model->info = Hurt | Miss;
    return model;
  }
  bool crit = false;
  *model = SkillDamage::BuildModel(*skillModel, *caster, *target, init->skillType, init->targetType, isMiss, crit);
  if (crit) init->isCrit = true;
  return model;
}

// An ally can step in only with a live intervene buff that has uses left, while able to act, and
// when the same cast does not already hit it.
bool SkillAttackNode::IsCanAction(Role* role, const std::vector<Role*>& hits) const {
  if (!role) return false;
  Intervene* intervene = AttackIntervene(*role);
  if (!intervene || !intervene->CountIsEnough() || role->CannotAction()) return false;
  return std::find(hits.begin(), hits.end(), role) == hits.end();
}

// Settles one target: either an ally takes its place, or its own model goes into the cast's record
// of hits.
bool SkillAttackNode::CountDamage(Role* target, bool isMiss, const std::vector<Role*>& hits,
                                  const std::function<void()>& callBack) {
  auto init = initNode.lock();
  Role* caster = sender.get();
  auto model = GetDamage(target, isMiss);
  if (!init || !caster || !target) return false;
  // Stepping in is considered only for an enemy's attack on the unit with Id 1.
  if (caster->Camp == RoleCamp::ENEMY && target->Id == 1) {
    const int32_t total = model->TotalDamage();
    std::vector<Role*> candidates;
    if (auto units = BattleUnitMgr::gi()) {
      // Compared in 64 bits so that the subtraction cannot overflow. With 120 HP left, a total of
      // 120 leaves 0 and counts as lethal.
      const bool lethal = static_cast<int64_t>(target->CurHp()) - total < 1;
      // The hit as a fraction of the Hp attribute: 300 against 1000 is 0.3, which admits a buff
      // with `hpPercent` 0.25 but not one with 0.4. The floor of 1 prevents a division by zero.
      const float share = static_cast<float>(total) / static_cast<float>(std::max(1, target->GetAtt(UnitAtt::Hp, false)));
      for (Role* unit : units->GetRoleByCamp(static_cast<int>(RoleCamp::FRIENDLY), false)) {
        if (!IsCanAction(unit, hits)) continue;
        // A lethal hit waives the buff's threshold; otherwise the hit must reach it.
        if (!lethal && (unit->Id == 1 || AttackIntervene(*unit)->hpPercent > share)) continue;
        candidates.push_back(unit);
      }
    }
    if (!candidates.empty()) {
      auto characters = CharacterService::gi();
      auto exp = [&](const Role* r) { return characters ? characters->GetFavorabilityTotalExp(r->Id) : 0; };
      // The highest favorability experience goes first, and equal values go to the lower Id: 500
      // with Id 7 beats 300 with Id 3, which beats 300 with Id 5. Without the character service
      // all values are 0 and the Id alone decides.
      std::stable_sort(candidates.begin(), candidates.end(), [&](const Role* a, const Role* b) {
        const int ea = exp(a), eb = exp(b);
        return ea != eb ? ea > eb : a->Id < b->Id;
      });
      Role* intervener = candidates.front();
      Intervene* buff = AttackIntervene(*intervener);
      // The damage is calculated afresh against the intervener and then adjusted by its buff. The
      // model made for the original target is dropped and never reaches `beHiters`.
      auto guard = GetDamage(intervener, false);
      buff->UpdateDamage(*guard);
      AttackRecordInitial(*this, *intervener, *guard);
      init->Add2BeHiters(*intervener, guard, false);
      // The intervener takes over one entry of the target. A target listed twice keeps its other
      // entry.
      auto at = std::find_if(init->targetRoles.begin(), init->targetRoles.end(),
                             [target](const engine::Ref<Role>& r) { return r.get() == target; });
      if (at != init->targetRoles.end()) init->targetRoles.erase(at);
      init->targetRoles.emplace_back(intervener);
      intervener->isIntervening = true;
      RaiseInterveneLine(*intervener);
      // Raised before the move starts, because the arrival callback lowers it and must find this
      // intervener already counted.
      ++pendingArrivals_;
      // The callback can outlive this call, so it keeps references and the skill row instead of
      // raw pointers.
      engine::Ref<Role> casterRef(caster), guardRef(intervener);
      std::shared_ptr<SkillModel> row = skillModel;
      buff->Move2Target(target, [casterRef, guardRef, guard, row, callBack] {
        if (auto* buffs = AttackBuffs(); buffs && guardRef)
          buffs->OnAfterCreateDamageModel(casterRef.get(), guardRef.get(), *guard, row.get());
        if (callBack) callBack();
      });
      return true;
    }
  }
  // The log entry is written before the after-create hook runs, for the target as for an
  // intervener above.
  AttackRecordInitial(*this, *target, *model);
  if (auto* buffs = AttackBuffs()) buffs->OnAfterCreateDamageModel(caster, target, *model, skillModel.get());
  // Tells Add2BeHiters whether the target is listed more than once in this cast.
  const auto count = std::count_if(init->targetRoles.begin(), init->targetRoles.end(),
                                   [target](const engine::Ref<Role>& r) { return r.get() == target; });
  init->Add2BeHiters(*target, model, count > 1);
  return false;
}

// Splits the damage of each unit with a live scatter buff evenly between it and the living units
// of its camp.
void SkillAttackNode::DoDamageScatter() {
  auto init = initNode.lock();
  auto units = BattleUnitMgr::gi();
  if (!init || !units) return;
  // Collected up front because the loop adds entries to `beHiters`. Units that only receive a
  // share are therefore not treated as holders.
  std::vector<engine::Ref<Role>> holders;
  for (const auto& [role, model] : init->beHiters) holders.push_back(role);
  for (const auto& holderRef : holders) {
    Role* holder = holderRef.get();
    if (!holder) continue;
    DamageScatterBuff* scatter = nullptr;
    // When a unit carries several live scatter buffs, the last one found is used.
    for (DamageScatterBuff* buff : BuffsOn<DamageScatterBuff>(*holder->gameObject()))
      if (!buff->isDestroy) scatter = buff;
    if (!scatter) continue;
    scatter->SetDidEffect();
    auto own = ModelOf(holder);
    if (!own) continue;
    std::vector<Role*> others;
    for (Role* r : units->GetAliveRolesByCamp(static_cast<int>(holder->Camp), false))
      if (r != holder) others.push_back(r);
    // The holder counts as one of the sharers, so with no living ally it keeps the full damage.
    const int32_t n = static_cast<int32_t>(others.size()) + 1;
    auto share = [n](const combat::SegmentList& segments) {
      combat::SegmentList out;
      for (const auto& segment : segments) {
        combat::SegmentDamage part;
        // Integer division per element: 100 among four is 25 each, while 10 among four is 2 each
        // and the remainder is dropped.
        for (const auto& [element, amount] : segment.Damages) part.Damages.emplace_back(element, amount / n);
        out.push_back(std::move(part));
      }
      return out;
    };
    // The holder's own list is cut down only after this loop, since each ally's share is taken
    // from the full amount.
    for (Role* other : others) {
      if (auto* buffs = AttackBuffs()) buffs->OnBeforeCreateDamageModel(sender.get(), other, combat::DamageSource::Scatter);
      auto model = std::make_shared<combat::DamageModel>();
      model->source = combat::DamageSource::Scatter;
      model->info = Hurt;
      *model->damages = share(*own->damages);
      if (auto* buffs = AttackBuffs()) buffs->OnAfterCreateDamageModel(sender.get(), other, *model, skillModel.get());
      init->Add2BeHiters(*other, model, false);
    }
    *own->damages = share(*own->damages);
  }
}

// Enters the targets with default models, so that the be-hit step still visits them although no
// damage was calculated.
void SkillAttackNode::PassiveSkillAction() {
  if (auto init = initNode.lock()) {
    std::vector<engine::Ref<Role>> targets = init->targetRoles;
    for (const auto& unit : targets)
      if (unit) init->Add2BeHiters(*unit, std::make_shared<combat::DamageModel>(), false);
  }
  nodeState = NodeState::COMPLETED;
}

// Takes the place of the first unit in the caster's camp that is not in battle; 0 means that no
// place was found.
int SkillAttackNode::GetEmptyPos() const {
  auto units = BattleUnitMgr::gi();
  if (!units || !sender) return 0;
  for (Role* r : units->GetAllRolesByCamp(static_cast<int>(sender->Camp)))
    if (!r->InBattle()) return r->PosIndex;
  return 0;
}

// Only living units block a place, so a fallen unit's place counts as empty. Without a unit
// manager or sender the answer is false, which prevents a summon.
bool SkillAttackNode::PosIsEmpty(int posIndex) const {
  auto units = BattleUnitMgr::gi();
  if (!units || !sender) return false;
  for (Role* r : units->GetAliveRolesByCamp(static_cast<int>(sender->Camp), false))
    if (r->PosIndex == posIndex) return false;
  return true;
}

void SkillAttackNode::SummonAction() {
  auto init = initNode.lock();
  Role* caster = sender.get();
  auto units = BattleUnitMgr::gi();
  if (!init || !caster || !skillModel) {
    nodeState = NodeState::COMPLETED;
    return;
  }
  // The list is refilled with the units made below; the be-hit step reads it to reveal them.
  init->targetRoles.clear();
  std::vector<std::vector<int>> entries;
  int allowed = 0;
  // std::stoi throws on text that is not a number. Bad parameters are logged and lead to the same
  // path as a summon that produced nothing.
  try {
    entries = Utils::ParseEncodedIntArrayArray(skillModel->Parm2, '|', '_');
    allowed = skillModel->Parm.empty() ? 0 : std::stoi(skillModel->Parm);
  } catch (const std::exception& e) {
    engine::console::Error("召唤技能参数错误 " + std::to_string(skillModel->Id) + ": " + e.what());
    entries.clear();
  }
  int summoned = 0;
  for (size_t i = 0; i < entries.size() && units; ++i) {
    // An entry needs a unit id and a place.
    if (entries[i].size() < 2) continue;
    int place = entries[i][1];
    // A place below 1 means it is not fixed: the unit at the same index in `atkBuffRoles` supplies
    // it, otherwise GetEmptyPos does.
    if (place < 1) place = i < init->atkBuffRoles.size() && init->atkBuffRoles[i] ? init->atkBuffRoles[i]->PosIndex
                                                                                  : GetEmptyPos();
    // `allowed` falls with each unit made. With 2 allowed and three usable entries, the third is
    // skipped.
    if (place == 0 || allowed <= 0 || !PosIsEmpty(place)) continue;
    // A dead unit still registered at the place is removed before the new one is generated there.
    if (Role* fallen = units->GetRolesByPosIndex(static_cast<int>(caster->Camp), place, false, false))
      if (fallen->isDied) units->RemoveRoleByUid(fallen->Uid());
    BattleUnit* unit = nullptr;
    try {
      unit = units->GenerateUnit(entries[i][0], static_cast<int>(caster->Camp), place);
    } catch (const std::exception& e) {
      engine::console::Error(std::string("召唤单位失败: ") + e.what());
    }
    Role* made = unit ? unit->role.get() : nullptr;
    if (!made) continue;
    units->AddRole(made);
    made->IsSummon = true;
    // Stays hidden until SkillBeHitNode::SummonAction shows it, directly or through its effect.
    made->gameObject()->SetActive(false);
    init->targetRoles.emplace_back(made);
    if (auto mgr = BattleManager::gi(); mgr && mgr->View && mgr->View->actionOrder) mgr->View->actionOrder->AddFirstOrder(made);
    --allowed;
    ++summoned;
  }
  SkillEffectNode* effect = AttackEffectOf(*this);
  // With nothing summoned the caster's normal attack is set as the next skill, and no effect
  // plays.
  if (summoned == 0) init->nextSkillId = caster->NormalAtkSkillId;
  else if (effect && !effect->assetName.empty()) effect->DoAction({});
  FinishAfterDelay();
}

void SkillAttackNode::FinishAfterDelay() {
  SkillEffectNode* effect = AttackEffectOf(*this);
  // -1 stands for no delay. A delay of 0 still goes through the tween below.
  const float delay = effect && !effect->assetName.empty() && effect->effectDelay ? effect->effectDelay->delayNext : -1;
  if (delay == -1) {
    nodeState = NodeState::COMPLETED;
    return;
  }
  std::weak_ptr<Node> weak = weak_from_this();
  // Completes the node only if it is still in DOING, so a late tween cannot set back a node that
  // has already moved on.
  nextDelayTween = engine::Tweens::DelayedCall(delay, engine::TweenCallback([weak] {
    if (auto node = weak.lock(); node && node->nodeState == NodeState::DOING) node->nodeState = NodeState::COMPLETED;
  }));
  if (auto mgr = BattleManager::gi()) mgr->Add2DelayMethod(nextDelayTween);
}

void SkillAttackNode::DoAction(const std::vector<Role*>& hits) {
  auto init = initNode.lock();
  SkillEffectNode* effect = AttackEffectOf(*this);
  if (effect && !effect->assetName.empty()) effect->DoAction({});
  // For a cut-bullet skill this looks only at the first recorded hit, and only if that unit is not
  // an intervener.
  if (init && skillModel && skillModel->EffectType == static_cast<int>(EffectType::CUT_BULLET) && !hits.empty() &&
      !init->beHiters.empty()) {
    const auto& [first, model] = init->beHiters.front();
    // HP has not been reduced yet at this point, so a total equal to the current HP already means
    // death.
    if (first && !first->isIntervening && model && model->TotalDamage() >= first->CurHp()) {
      if (first->BattleUnit) first->BattleUnit->dieEffName.clear();
      auto tween = engine::Tweens::DelayedCall(1.5f, engine::TweenCallback([] {
        Messenger::DispatchEvent(Notif::EF_CUT_BULLET);
      }));
      if (auto mgr = BattleManager::gi()) mgr->Add2DelayMethod(tween);
    }
  }
  FinishAfterDelay();
}

// Shows nothing when the coefficient has two or more groups, as in "50;50", and an effect node
// exists. Otherwise -1 makes ShowDamage use segment 0.
void SkillAttackNode::DoDamage(Role* target) {
  const size_t groups = skillModel ? engine::Split(skillModel->Coefficient, ';').size() : 0;
  if (groups < 2 || !effectNode) ShowDamage(target, ModelOf(target), -1);
}

void SkillAttackNode::SegmentDamage(Role* target, int32_t index) { ShowDamage(target, ModelOf(target), index); }

// The pointer leads into the model's own list, so it must not be kept beyond the model or past a
// change of that list.
const combat::SegmentDamage* SkillAttackNode::GetSegmentDamage(const combat::DamageModel& model, int32_t index) const {
  if (index >= 0 && static_cast<size_t>(index) < model.damages->size()) return &(*model.damages)[index];
  engine::console::Error("ShowDamage Error Index! " + AttackModelJson(model) + "  Index:" + std::to_string(index));
  return nullptr;
}

// Only displays and notifies the buffs. Miss takes precedence over Invincible, and both over the
// absorbed and plain numbers.
void SkillAttackNode::ShowDamage(Role* target, const std::shared_ptr<combat::DamageModel>& model, int32_t index) {
  if (!target || !model || !model->Has(Hurt)) return;
  auto floats = BattleFloatTextMgr::gi();
  if (model->Has(Miss)) {
    if (floats) floats->ShowMiss(target);
  } else if (model->Has(Invincible)) {
    if (floats) floats->ShowInvincible(target);
  } else {
    const int32_t at = index < 0 ? 0 : index;
    const bool crit = model->Has(Crit);
    const bool cure = model->Has(Conversion);
    auto show = [target, crit, cure](const combat::SegmentDamage& segment) {
      auto f = BattleFloatTextMgr::gi();
      if (!f) return;
      if (cure)
        f->ShowCure(target, segment.TotalDamage());
      else
        f->ShowDamage(target, crit, &segment.Damages);
    };
    // For an absorbed hit the absorbed amount appears first and the remaining damage 0.8 seconds
    // later; a remainder of 0 shows no second number.
    if (model->Has(Absorbed)) {
      if (static_cast<size_t>(at) >= model->absorbedDamages.size()) {
        engine::console::Error("ShowDamage Error Index For AbsorbedDamages!");
        return;
      }
      if (floats) floats->ShowReduceTips(target, model->absorbedDamages[at]);
      const combat::SegmentDamage* segment = GetSegmentDamage(*model, at);
      if (!segment || segment->TotalDamage() == 0) return;
      // The delayed call checks this reference before `show` uses its raw pointer, and works on a
      // copy of the segment because the model may be gone by then.
      engine::Ref<Role> ref(target);
      combat::SegmentDamage copy = *segment;
      auto tween = engine::Tweens::DelayedCall(0.8f, engine::TweenCallback([ref, copy, show] {
        if (ref) show(copy);
      }));
      if (auto mgr = BattleManager::gi()) mgr->Add2DelayMethod(tween);
    } else if (const combat::SegmentDamage* segment = GetSegmentDamage(*model, at)) {
      show(*segment);
    }
  }
  if (auto* buffs = AttackBuffs()) buffs->OnShowDamageHub(target, *model);
}

}  // namespace varel::game::node
