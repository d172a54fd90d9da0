/*
 * Turns the buff entries of a skill row into buffs on units. StartHandler copies the links and
 * entries from the owning step; after that the attack pass and the two be-hit passes walk an entry
 * list as coroutines, pick units, and put each through IsCanSetBuff before BuffManager sets the
 * buff. The passes share initNode, which supplies the hit results and the sending unit, and they
 * look it up again for each entry because it may be gone after a wait.
 */
#include "game/skills/nodes/skill_buff_node.h"

#include "config/tables/skill_tables.h"
#include "core/utils/hash_random.h"
#include "engine/base/log.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/status_buffs.h"
#include "game/skills/nodes/skill_init_node.h"

namespace varel::game::node {
namespace {

// Logs and returns null for an unknown id. The passes carry on with the null row and skip SetBuff
// for it, so one bad entry does not stop the entries after it.
std::shared_ptr<BuffModel> BuffRow(int id) {
  auto row = BuffDB::gi() ? BuffDB::gi()->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("Skill buff " + std::to_string(id) + " has no row");
  return row;
}

Intervene* InterveneOf(Role& unit) {
  for (Buff* buff : BuffsOn<Buff>(*unit.gameObject()))
    if (auto* intervene = dynamic_cast<Intervene*>(buff); intervene && !intervene->isDestroy) return intervene;
  return nullptr;
}

}  // namespace

void SkillBuffNode::BeAddNodeHandler(const NodePtr& parent) {
  FieldNode::BeAddNodeHandler(parent);
  skillNode = std::dynamic_pointer_cast<SkillNode>(parent);
}

// The list is emptied before the early returns, so a node without a step or skill row ends up with
// no entries and its own passes set nothing.
void SkillBuffNode::StartHandler() {
  FieldNode::StartHandler();
  buffConfigs.clear();
  auto step = skillNode.lock();
  if (!step) return;
  initNode = step->initNode;
  skill = step->skill;
  sender = step->sender;
  if (!step->skillModel) return;
  buffConfigs = BuffConfig::ParseList(GetValue<std::string>(step->skillModel->Id));
}

// The chance is rolled first and the trigger tested after it, so a roll is made even for an entry
// whose trigger then refuses.
bool SkillBuffNode::IsCanSetBuff(Role* target, const BuffConfig& config) const {
  if (!target) return false;
  float p = config.probability;
  if (config.probabilityType == 1) {
    const Role* caster = sender.get();
    const float hit = caster ? caster->GetPercentAtt(UnitAtt::BuffHit, false) : 0.0f;
    // Hit raises the chance and resistance divides it: 0.5 with hit 0.2 and resistance 0.5 gives
    // 0.5 * 1.2 / 1.5 = 0.4.
    p = p * (1 + hit) / (1 + target->GetPercentAtt(UnitAtt::BuffResist, false));
  }
  if (!Utils::CheckProbability(p)) return false;
  auto init = initNode.lock();
  switch (config.triggerType) {
    case BuffTriggerType::HITED:
      if (config.targetType == 0) return true;
      // For other target types the unit asked about need not have been hit itself; one unit of the
      // cast struck without a miss is enough.
      if (init)
        for (const auto& [unit, model] : init->beHiters)
          if (model && !model->Has(DamageInfo::Miss)) return true;
      return false;
    case BuffTriggerType::SENDED:
    case BuffTriggerType::AUTO:
      return true;
    case BuffTriggerType::CRIT:
      return init && init->isCrit;
    case BuffTriggerType::SKILLED:
      return init && init->isSkilled;
    default:
      return false;
  }
}

engine::Task<void> SkillBuffNode::DoAttackBuff(std::any) {
  // Holding self keeps the node alive across the waits, and the copied list stays valid if
  // StartHandler refills buffConfigs meanwhile.
  auto self = shared_from_this();
  const std::vector<BuffConfig> configs = buffConfigs;
  for (const BuffConfig& config : configs) {
    Role* caster = sender.get();
    auto init = initNode.lock();
    if (!caster || !init) co_return;
    auto row = BuffRow(config.buffId);
    std::vector<engine::Task<void>> setting;
    const auto units = SkillHelper::GetTargets(*caster, config.targetType, config.targetParam, nullptr);
    for (size_t i = 0; i < units.size(); ++i) {
      if (!IsCanSetBuff(units[i], config) || !row) continue;
      init->atkBuffRoles.emplace_back(units[i]);
      setting.push_back(BuffManager::gi().SetBuff(init->curSenderWaitRole, units[i]->GetWaitRole(), row,
                                                  skill.lock(), i == 0, {}));
    }
    co_await engine::WhenAll(std::move(setting));
  }
}

// With no be-hit text, onOver runs before this returns; otherwise it runs at the end of the
// detached pass.
void SkillBuffNode::DoBehitedBuff(std::function<void()> onOver) {
  auto step = skillNode.lock();
  const std::string text = step && step->skillModel ? step->skillModel->BeHitBuff : std::string();
  if (text.empty()) {
    if (onOver) onOver();
    return;
  }
  engine::StartDetached(BehitedPass(BuffConfig::ParseList(text), std::move(onOver)));
}

void SkillBuffNode::DoBehitedOverBuff(std::function<void()> onOver) {
  engine::StartDetached(BehitedPass(buffConfigs, std::move(onOver)));
}

engine::Task<void> SkillBuffNode::BehitedPass(std::vector<BuffConfig> configs, std::function<void()> onOver) {
  auto self = shared_from_this();
  for (const BuffConfig& config : configs) {
    engine::Ref<Role> caster = sender;
    auto init = initNode.lock();
    // Leaves the loop rather than the coroutine, so onOver still runs when the caster or the cast
    // is gone.
    if (!caster || !init) break;
    auto row = BuffRow(config.buffId);
    std::vector<Role*> picked =
        config.targetType != 0 ? SkillHelper::GetTargets(*caster, config.targetType, config.targetParam, nullptr)
                               : init->GetSkillTargets(config.triggerType == BuffTriggerType::HITED);
    // The picked pointers become Refs because the delay below can outlast a unit; each is read
    // again before its buff is set.
    std::vector<engine::Ref<Role>> units(picked.begin(), picked.end());
    std::vector<engine::Task<void>> setting;
    for (size_t i = 0; i < units.size(); ++i) {
      Role* unit = units[i].get();
      if (!IsCanSetBuff(unit, config)) continue;
      // An intervening unit is sent back to its place before it gets the buff, and the pass waits
      // 0.6 seconds only if it has not arrived at once.
      if (unit->isIntervening)
        if (Intervene* intervene = InterveneOf(*unit)) {
          intervene->Back2Origin(nullptr);
          if (!intervene->back2OriginIsCompelted) {
            waitTime = 0.6f;
            co_await engine::Delay(0.6f);
          }
          waitTime = 0;
        }
      if (!row || !(unit = units[i].get())) continue;
      setting.push_back(BuffManager::gi().SetBuff(init->curSenderWaitRole, unit->GetWaitRole(), row, skill.lock(),
                                                  i == 0, {}));
    }
    co_await engine::WhenAll(std::move(setting));
  }
  if (onOver) onOver();
}

}  // namespace varel::game::node
