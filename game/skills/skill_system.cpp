/*
 * Connects the skill code to the running battle by filling two tables of callbacks, SkillsJoins
 * and BattleJoins, and by registering a maker for the node types of the skill graphs.
 * WireSkillsJoins runs the whole set-up. The battle callbacks look up the manager, view or
 * float-text singleton when they are called, so they can be installed before a battle exists and
 * follow whichever one is current. When a cast is played, skillFactory supplies a NodeSkill, whose
 * Init builds its tree through the registered makers.
 */
#include "game/skills/skill_system.h"

#include <algorithm>

#include "engine/base/saturate.h"
#include "game/battle/action_order.h"
#include "game/battle/battle_joins.h"
#include "game/battle/battle_manager.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/battle_float_text_mgr.h"
#include "game/battle/view/battle_view.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"
#include "game/skills/nodes/skill_attack_node.h"
#include "game/skills/nodes/skill_behit_node.h"
#include "game/skills/nodes/skill_completed_node.h"
#include "game/skills/nodes/skill_effect_node.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/battle/skill_helper.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/energy_orb.h"
#include "core/messenger.h"
#include "core/notif.h"
#include "engine/base/join.h"
#include "engine/object/transform.h"
#include "engine/ui/controls/toggle.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/combat/damage_model.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/nodes/skill_action.h"
#include "game/skills/nodes/skill_buff_node.h"
#include "game/skills/skill_action_manager.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skills_joins.h"

namespace varel::game {
namespace {

// What casts and buffs ask of the running battle; without a battle manager they act on the fighter alone.
void WireBattleHooks() {
  auto& skills = SkillsJoins::Get();
  auto& battle = BattleJoins::Get();
  skills.publicRound = [] {
    // Any missing link in the chain, from manager to action order, gives round 0.
    auto mgr = BattleManager::gi();
    return mgr && mgr->View && mgr->View->actionOrder ? mgr->View->actionOrder->round : 0;
  };
  skills.updateHp = [](Role* sender, Role& target, int delta, float animTime) {
    if (auto mgr = BattleManager::gi()) return mgr->UpdateHp(sender, &target, delta, animTime);
    // The sum is made in 64 bits so it cannot wrap before ToInt narrows it: 2,000,000,000 plus
    // 500,000,000 is past the int limit of 2,147,483,647.
    int next = engine::saturate::ToInt(int64_t{target.CurHp()} + delta);
    // An intervening unit cannot be brought below 1 on this path: 30 HP with a delta of -50 gives
    // -20, which becomes 1.
    if (target.isIntervening) next = std::max(next, 1);
    target.CurHp(next);
  };
  skills.updatePower = [](Role& target, int delta, bool pureAdd) {
    if (auto mgr = BattleManager::gi()) return mgr->UpdatePower(&target, delta, pureAdd);
    // Without a manager, power changes are dropped for a unit that is out of battle or has no
    // active skill. `pureAdd` matters only to the manager.
    if (!target.InBattle() || target.ActiveSkillId == 0) return;
    target.CurPower(engine::saturate::ToInt(int64_t{target.CurPower()} + delta));
  };
  skills.curActionId = [] {
    auto mgr = BattleManager::gi();
    // 0 stands for no action in progress.
    return mgr && mgr->CurAction ? mgr->CurAction->id : 0;
  };
  skills.actionOrder = []() -> ActionOrder* {
    auto mgr = BattleManager::gi();
    return mgr && mgr->View ? mgr->View->actionOrder.get() : nullptr;
  };
  skills.recordRoundEscapeRole = [](Role& escaping) {
    if (auto mgr = BattleManager::gi()) return mgr->RecordRoundEscapeRole(&escaping);
    // Without a manager the unit is marked both escaped and died, so checks on either flag see it
    // as gone, before its card, if it has one, starts the escape.
    escaping.isEscaped = true;
    escaping.isDied = true;
    if (BattleUnit* card = escaping.BattleUnit.get()) card->StartRoleEscape();
  };
  skills.showBuffDamage = [](Role& target, int title, int amount) {
    // Floating text is display only: with no manager for it the call does nothing, and the same
    // holds for the two callbacks after this one.
    if (auto floats = BattleFloatTextMgr::gi()) floats->ShowBuffDamage(&target, title, amount);
  };
  skills.showCure = [](Role& target, int amount) {
    if (auto floats = BattleFloatTextMgr::gi()) floats->ShowCure(&target, amount);
  };
  skills.showDamage = [](Role& target, bool crit, int element, int amount) {
    if (auto floats = BattleFloatTextMgr::gi()) floats->ShowDamage(&target, crit, element, amount);
  };
  // Each battle screen gets its orb pool; orbs go to the screen, which absorbs them at once without one.
  battle.attachOrbPool = [](BattleView& view) {
    // An existing pool is reused, so attaching to the same screen again refreshes its links
    // instead of adding a second component.
    auto* pool = view.GetComponent<EnergyOrbPool>();
    if (!pool) pool = view.gameObject()->AddComponent<EnergyOrbPool>();
    // Effects hang under the view itself when it has no holder of its own, while unitHolder may
    // stay null.
    pool->effectHolder = view.effectHolder ? view.effectHolder.get() : view.transform();
    pool->unitHolder = view.battleHolder ? view.battleHolder->transform() : nullptr;
    pool->effCamera = view.EffCamera;
    // The pool keeps this callback, so it holds a Ref it can test rather than the bare reference;
    // auto reads as off once the screen or its toggle is gone.
    engine::Ref<BattleView> screen(&view);
    pool->autoOn = [screen] { return screen && screen->tglAuto && screen->tglAuto->isOn(); };
    // Comes last, after the holders, camera and auto check are set, so that InitOrbs can rely on
    // them.
    pool->InitOrbs();
  };
  battle.dropOrbKinds = [](BattleView& view, Role& at, const std::vector<int>& kinds) {
    auto* pool = view.GetComponent<EnergyOrbPool>();
    if (pool) pool->GenerateEnergyOrb(at.transform(), kinds);
    // The result tells the view whether a pool took the orbs; false means nothing was generated
    // here.
    return pool != nullptr;
  };
  battle.dropOrbs = [](BattleView& view, Role& at, const std::vector<std::vector<int>>& orbs) {
    auto* pool = view.GetComponent<EnergyOrbPool>();
    if (pool) pool->GenerateEnergyOrb(at.transform(), orbs);
    return pool != nullptr;
  };
  skills.dropOrbKinds = [](Role& at, const std::vector<int>& kinds) {
    if (auto view = BattleView::gi()) view->GenerateEnergyOrb(&at, kinds);
  };
  skills.dropOrbs = [](Role& at, const std::vector<std::vector<int>>& orbs) {
    if (auto view = BattleView::gi()) view->GenerateEnergyOrb(&at, orbs);
  };
  battle.effectInBattle = [] {
    auto mgr = BattleManager::gi();
    // A manager alone is not enough: the battle counts as running once its model is set.
    return mgr && mgr->battleModel != nullptr;
  };
}

}  // namespace

// Makers are stored by type, so registering a type again replaces the earlier maker. A type left
// out here makes GetNode log an error and return null, and ConnectNode then drops that node
// together with its subtree.
void WireSkillNodes() {
  using node::Node;
  // For nodes that take nothing from their action's record. The stored function keeps its own copy
  // of `make` and builds a new node per call, which keeps casts from sharing state.
  auto plain = [](SkillActionType type, auto make) {
    SKillActionManager::SetNodeMaker(type, [make](const SkillAction&) -> std::shared_ptr<Node> { return make(); });
  };
  plain(SkillActionType::AcionNode, [] { return std::make_shared<node::Action>(); });
  plain(SkillActionType::InitNode, [] { return std::make_shared<node::SkillInitNode>(); });
  plain(SkillActionType::SingNode, [] { return std::make_shared<node::SkillSingNode>(); });
  plain(SkillActionType::PreNode, [] { return std::make_shared<node::SkillPreNode>(); });
  plain(SkillActionType::AttackNode, [] { return std::make_shared<node::SkillAttackNode>(); });
  plain(SkillActionType::BeHitNode, [] { return std::make_shared<node::SkillBeHitNode>(); });
  plain(SkillActionType::CompletedNode, [] { return std::make_shared<node::SkillCompletedNode>(); });
  plain(SkillActionType::BuffNode, [] { return std::make_shared<node::SkillBuffNode>(); });
  SKillActionManager::SetNodeMaker(SkillActionType::DelayNode, [](const SkillAction& action) {
    // The wait is read from the action, so two delay nodes in one graph can differ.
    return std::make_shared<node::DelayNode>(action.delayTime);
  });
  SKillActionManager::SetNodeMaker(SkillActionType::ConditionNode, [](const SkillAction& action) {
    // The two flags are passed in the order parentBreak, sameLevelBreak; both are read from the
    // action, so each condition node carries its own break rules.
    return std::make_shared<node::ConditionNode>(action.parentBreak, action.sameLevelBreak);
  });
  SKillActionManager::SetNodeMaker(SkillActionType::EffectNode, [](const SkillAction& action) {
    auto made = std::make_shared<node::SkillEffectNode>();
    // Only the asset name is copied here. An effect node is also a field node, so GetNode fills in
    // its fieldName afterwards.
    made->assetName = action.assetName;
    return made;
  });
}

void WireSkillsJoins() {
  const engine::joins::WiringStep step("WireSkillsJoins");
  WireBattleHooks();
  WireBuffSystem();
  WireSkillNodes();
  auto& battle = BattleJoins::Get();
  // make_shared is required, not just convenient: NodeSkill calls shared_from_this in both Init
  // and Execute.
  battle.skillFactory = [] { return std::make_shared<NodeSkill>(); };
  battle.condEvaluator = [](const Role& sender, const std::string& conds) {
    return SkillTargeting::IsSkillCondMeet(sender, conds);
  };
  battle.targetSelector = [](Role& self, int targetType, const std::string& targetParam, Role* fireTarget) {
    return SkillTargeting::GetTargets(self, targetType, targetParam, fireTarget);
  };
}

}  // namespace varel::game
