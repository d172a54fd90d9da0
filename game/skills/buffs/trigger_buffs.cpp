/*
 * Waits for a battle event, picks receivers from the text of the buff's row and gives them further
 * buffs through BuffManager. BuffTrigger tests its event in OnRoundEnd and OnBeforeRoleDead and
 * reads the receivers in DoAddBuff each time it fires; RoundEndTrigger parses its entries once in
 * OnCreate and walks them in DoExcute. Both may be suspended while an effect plays, so they work
 * on copies and references and look the units up again after a wait. The gifts of one entry or
 * group are finished before the next begins.
 */
#include "game/skills/buffs/trigger_buffs.h"

#include "config/tables/skill_tables.h"
#include "core/utils/cells.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_unit_mgr.h"
#include "game/battle/buff_manager.h"
#include "game/battle/role.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/battle/view/effects/effect.h"
#include "game/battle/view/effects/effect_helper.h"
#include "game/skills/buffs/buff_battle.h"
#include "game/skills/combat/targeting.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_cast.h"

namespace varel::game {
namespace {

std::shared_ptr<BuffModel> TriggerRow(int id) {
  // A missing table is treated like a missing row: null comes back, and the callers skip that gift
  // but carry on with the next entry.
  auto row = BuffDB::gi() ? BuffDB::gi()->GetDataById(id) : nullptr;
  if (!row) engine::console::Error("Trigger buff " + std::to_string(id) + " has no row");
  return row;
}

EffectHelper* TriggerEffects() {
  auto helper = EffectHelper::gi();
  return helper ? helper.get() : EffectHelper::Create(true).get();
}

// Delay-next of an effect shown for `holder` on `targets` at `at`; -1 when none or without a name.
float ShowTriggerEffect(Role* holder, const std::vector<Role*>& targets, const std::string& name,
                        engine::Transform* at) {
  // -1 means no wait at all, which differs from 0: the callers still await a delay of 0.
  if (name.empty()) return -1;
  Effect* effect = TriggerEffects()->CreateEffect<Role>(holder, &targets, name, at, true);
  return effect && effect->effectDelay ? effect->effectDelay->delayNext : -1;
}

}  // namespace

// ---- BuffTrigger

engine::Task<void> BuffTrigger::OnCreate() {
  // Unreadable text becomes None, which no hook reacts to. The type is set before the base
  // creation is awaited, so it is already in place during that wait.
  if (buffModel) triggerType = static_cast<TriggerType>(Utils::TryParseInt(buffModel->Parm1).value_or(0));
  co_await Buff::OnCreate();
}

engine::Task<void> BuffTrigger::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  Role* bearer = Bearer();
  if (!bearer || isDestroy) co_return;
  // Casting a null skill gives null too. Without a node skill the hit and critical triggers can't
  // fire, but RoundEnd still can, as it only needs the actor.
  auto* cast = dynamic_cast<NodeSkill*>(skill.get());
  auto init = cast ? cast->node : nullptr;
  const Role* actor = curRound ? curRound->role() : nullptr;
  const bool acting = actor && actor->Uid() == bearer->Uid();
  bool fire = false;
  switch (triggerType) {
    case TriggerType::Behited:
      // A non-null init implies a non-null skill, so the model can be read here. A missed hit
      // carries Hurt as well, hence the extra test on Miss. Several hits on the bearer in one cast
      // set the same flag and give once.
      if (init && skill->model && !skill->model->Coefficient.empty())
        for (const auto& [unit, model] : init->beHiters)
          if (unit && unit->Uid() == bearer->Uid() && model && model->Has(Hurt) && !model->Has(Miss)) fire = true;
      break;
    case TriggerType::AtkCrit:
      fire = acting && init && init->isCrit;
      break;
    case TriggerType::RoundEnd:
      fire = acting;
      break;
    // SelfDead lands here on purpose: it is handled by OnBeforeRoleDead, not at the end of a
    // round.
    default:
      break;
  }
  if (fire) co_await DoAddBuff();
}

engine::Task<void> BuffTrigger::OnBeforeRoleDead(engine::Ref<Role> killer, engine::Ref<Role> dead) {
  Role* bearer = Bearer();
  if (triggerType == TriggerType::SelfDead && bearer && dead && dead->Uid() == bearer->Uid()) co_await DoAddBuff();
  // The gift is finished before the base handler runs. The arguments are moved only now because
  // the test above still reads the dead unit.
  co_await Buff::OnBeforeRoleDead(std::move(killer), std::move(dead));
}

engine::Task<void> BuffTrigger::PlayTriggerEffect(std::vector<Role*> targets, int targetType) {
  Role* bearer = Bearer();
  if (!buffModel || buffModel->ExtraEff1.empty() || !bearer) co_return;
  // The type only decides where the effect stands. DoAddBuff's NONE puts it on the first target,
  // or on the side's common anchor when the list is empty.
  engine::Transform* at = SkillTargeting::GetTargetsPos(*bearer, targets, targetType);
  const float next = ShowTriggerEffect(bearer, targets, buffModel->ExtraEff1, at);
  if (next != -1) co_await engine::Delay(next);
}

engine::Task<void> BuffTrigger::DoAddBuff() {
  // The buff can be destroyed during any wait below. The row's texts and the giver are therefore
  // copied first, and members are touched later only after self has been tested.
  engine::Ref<BuffTrigger> self(this);
  engine::console::Warning("===========DOAddBuff===========");
  const int mode = buffModel ? Utils::TryParseInt(buffModel->Parm2).value_or(0) : 0;
  const std::string list = buffModel ? buffModel->Parm3 : std::string();
  auto giver = buffTarget;
  // Entries are unit id and buff id: "12_501|13_501|14_502" shows one effect for units 12, 13 and
  // 14, then gives 501 to the first two together, and after that 502 to the third.
  if (mode == 1) {
    std::vector<Role*> receivers;
    std::vector<std::pair<int, std::vector<engine::Ref<Role>>>> groups;
    auto units = BattleUnitMgr::gi();
    for (const std::string& entry : engine::Split(list, '|')) {
      std::vector<int32_t> numbers;
      for (const std::string& part : engine::Split(entry, '_'))
        if (auto v = Utils::TryParseInt(part)) numbers.push_back(*v);
      // An empty entry is skipped silently; any other with fewer than two readable numbers is
      // logged.
      if (entry.empty()) continue;
      if (numbers.size() < 2) {
        engine::console::Error("Type1, Buff选敌配置错误");
        continue;
      }
      Role* unit = units ? units->GetRoleById(numbers[0]) : nullptr;
      if (!unit || !unit->InBattle()) continue;
      receivers.push_back(unit);
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == numbers[1]; });
      // push_back may move the storage, so the iterator is taken again. Groups stay in the order
      // in which their buff ids first appear.
      if (group == groups.end()) groups.push_back({numbers[1], {}}), group = groups.end() - 1;
      group->second.emplace_back(unit);
    }
    co_await PlayTriggerEffect(receivers, TargetType::NONE);
    for (const auto& [buffId, members] : groups) {
      auto row = TriggerRow(buffId);
      std::vector<engine::Task<void>> giving;
      // A null row leaves the list of gifts empty. Members are references because one may have
      // gone while the effect played.
      for (size_t i = 0; i < members.size() && row; ++i)
        if (members[i]) giving.push_back(BuffManager::gi().SetBuff(giver, members[i]->GetWaitRole(), row, nullptr, i == 0, {}));
      co_await engine::WhenAll(std::move(giving));
    }
  } else if (mode == 2) {
    // Entries are target type, parameter and buff id: "5_2_501" selects with type 5 and parameter
    // "2" and gives buff 501. The parameter stays text, since the selection reads it itself.
    for (const std::string& entry : engine::Split(list, '|')) {
      auto parts = engine::Split(entry, '_');
      auto type = parts.size() >= 3 ? Utils::TryParseInt(parts[0]) : std::nullopt;
      auto buffId = parts.size() >= 3 ? Utils::TryParseInt(parts[2]) : std::nullopt;
      if (!type || !buffId) {
        engine::console::Error("Type2, Buff选敌配置错误");
        continue;
      }
      // Looked up anew for each entry, because the effect and gifts of the previous one may have
      // ended this buff or its bearer; the remaining entries are then dropped.
      Role* bearer = self ? Bearer() : nullptr;
      if (!bearer) break;
      std::vector<Role*> picked = SkillHelper::GetTargets(*bearer, *type, parts[1], nullptr);
      // Taken before the effect's wait, after which the raw pointers in picked may no longer be
      // valid.
      std::vector<engine::Ref<Role>> receivers(picked.begin(), picked.end());
      co_await PlayTriggerEffect(picked, *type);
      auto row = TriggerRow(*buffId);
      std::vector<engine::Task<void>> giving;
      for (size_t i = 0; i < receivers.size() && row; ++i)
        if (receivers[i]) giving.push_back(BuffManager::gi().SetBuff(giver, receivers[i]->GetWaitRole(), row, nullptr, i == 0, {}));
      co_await engine::WhenAll(std::move(giving));
    }
  }
  // Set whatever the mode was, even when nobody received a buff.
  if (self) didEffect = true;
}

// ---- RoundEndTrigger

engine::Task<void> RoundEndTrigger::OnCreate() {
  // Creating the buff again must not double its entries.
  buffConfigs.clear();
  if (buffModel && !buffModel->Parm1.empty())
    for (const std::string& entry : engine::Split(buffModel->Parm1, '|')) {
      auto parts = engine::Split(entry, '_');
      auto type = parts.size() >= 3 ? Utils::TryParseInt(parts[0]) : std::nullopt;
      auto id = parts.size() >= 3 ? Utils::TryParseInt(parts[2]) : std::nullopt;
      if (!type || !id) {
        engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": bad trigger entry \"" + entry + "\"");
        continue;
      }
      BuffConfig config;
      config.targetType = *type;
      config.targetParam = parts[1];
      config.buffId = *id;
      buffConfigs.push_back(config);
    }
  // -1 stands for no special buff, and unreadable text counts as none.
  speTargetBuffID = buffModel && !buffModel->Parm2.empty() ? Utils::TryParseInt(buffModel->Parm2).value_or(-1) : -1;
  co_await Buff::OnCreate();
}

engine::Task<void> RoundEndTrigger::OnRoundEnd(std::shared_ptr<WaitRole> curRound, std::shared_ptr<Skill> skill) {
  if (!buffModel || isDestroy || !BornRoundCanExcute() ||
      !IsLifeCountRound(buffModel->LastType, curRound.get(), skill.get()))
    co_return;
  // Marked before the gifts are made, so the flag is set even if this buff doesn't last until they
  // are done.
  didEffect = true;
  co_await DoExcute(std::move(curRound), nullptr);
}

engine::Task<void> RoundEndTrigger::DoExcute(std::shared_ptr<WaitRole> curRoundWRole,
                                             std::function<void(std::shared_ptr<WaitRole>)> callBack) {
  engine::Ref<RoundEndTrigger> self(this);
  const std::vector<BuffConfig> configs = buffConfigs;
  const std::string eff1 = buffModel ? buffModel->ExtraEff1 : std::string();
  const std::string eff2 = buffModel ? buffModel->ExtraEff2 : std::string();
  const int special = speTargetBuffID;
  for (const BuffConfig& config : configs) {
    Role* bearer = self ? Bearer() : nullptr;
    if (!bearer) break;
    std::vector<Role*> picked = SkillHelper::GetTargets(*bearer, config.targetType, config.targetParam, nullptr);
    std::vector<engine::Ref<Role>> receivers(picked.begin(), picked.end());
    std::vector<engine::Task<void>> giving;
    for (size_t i = 0; i < receivers.size(); ++i) {
      Role* receiver = receivers[i].get();
      if (!receiver) continue;
      // The unit with Id 1 gets the second effect and, if one is set, the special buff: with
      // special 700 and an entry for 501, it receives 700 and the others 501.
      const bool main = receiver->Id == 1;
      const float next = ShowTriggerEffect(self ? Bearer() : nullptr, {receiver}, main ? eff2 : eff1,
                                           receiver->transform());
      // One effect per receiver, in turn, so the delays add up: three receivers at 0.2 each take
      // 0.6.
      if (next != -1) co_await engine::Delay(next);
      // The receiver may have gone during the delay.
      if (!(receiver = receivers[i].get())) continue;
      auto row = TriggerRow(special != -1 && main ? special : config.buffId);
      // The giver is the unit whose round it is, not the one that gave this buff as in DoAddBuff.
      if (row) giving.push_back(BuffManager::gi().SetBuff(curRoundWRole, receiver->GetWaitRole(), row, nullptr, i == 0, {}));
    }
    co_await engine::WhenAll(std::move(giving));
  }
  // Called even when the loop stopped early or nobody received a buff.
  if (callBack) callBack(curRoundWRole);
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::BuffTrigger, varel::game::Buff) {}
ENGINE_REGISTER(varel::game::RoundEndTrigger, varel::game::Buff) {}
