/*
 * Carries a buff through its life on a unit: Init ties it to giver, target, row and cast, OnCreate
 * puts the row's attributes on, LifeUpdate counts, and RestoreAttributes takes them off. Two
 * counters decide the end: publicRound grows with each counted update, round only with those that
 * match the row's LastType. When either reaches its limit, LifeUpdate starts the follow-up buffs
 * and then destroys this one. EndsWith foretells that result without touching the counters.
 * Derived buffs add their own effects through OnCreate, the round and death events, UndoState and
 * AfterEnd.
 */
#include "game/skills/buffs/buff.h"

#include <cmath>

#include "config/tables/skill_tables.h"
#include "engine/base/log.h"
#include "core/utils/cells.h"
#include "engine/reflect/register.h"
#include "game/battle/battle_unit.h"
#include "game/battle/role.h"
#include "game/battle/skill_helper.h"
#include "game/battle/wait_role.h"
#include "game/skills/buffs/skill_buff_manager.h"
#include "game/skills/nodes/skill_init_node.h"
#include "game/skills/skill_cast.h"
#include "game/skills/skills_joins.h"

namespace varel::game {

namespace {

// The battle's round number, or 0 while no source is joined. It is not the publicRound member of
// Buff, which counts that buff's own updates.
int PublicRound() { return SkillsJoins::Get().publicRound ? SkillsJoins::Get().publicRound() : 0; }

// A skill of physical or blended hurt with at least one physical pair in its coefficient.
bool HurtsPhysically(const SkillModel& model) {
  constexpr int kPhysics = 1, kBlend = 3;
  if (model.HurtType == kPhysics) return true;
  if (model.HurtType != kBlend) return false;
  size_t start = 0;
  const std::string& text = model.Coefficient;
  // Pairs are split at ';' or '|' and the number before '_' is the element. In "1_0.8|0_0.5" the
  // first pair doesn't match and the second, element 0, does. The last piece sets start past the
  // size, which ends the loop.
  while (start <= text.size()) {
    size_t end = text.find_first_of(";|", start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    if (!pair.empty()) {
      const auto element = Utils::TryParseFloat(pair.substr(0, pair.find('_')));
      if (element && std::trunc(*element) == 0) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

// Prefers the unit recorded by Init and falls back to the Role on the buff's own object. It can be
// null, so callers test it.
Role* Buff::Bearer() const {
  if (Role* role = buffTargetRole.get()) return role;
  return gameObject() ? gameObject()->GetComponent<Role>() : nullptr;
}

int Buff::RemainRound() const { return buffModel ? buffModel->LastNum - round : 0; }
// True through the whole public round in which Init ran, not just for the first update.
bool Buff::newBorn() const { return startRound == PublicRound(); }

void Buff::Init(std::shared_ptr<WaitRole> giver, std::shared_ptr<WaitRole> target, std::shared_ptr<BuffModel> row,
                std::shared_ptr<Skill> cast, bool sounds, std::any extra) {
  sender = std::move(giver);
  senderRole = sender ? sender->role() : nullptr;
  buffTarget = std::move(target);
  buffTargetRole = buffTarget ? buffTarget->role() : nullptr;
  // Covers a missing target as well as one whose role is gone.
  if (!buffTargetRole) buffTargetRole = gameObject()->GetComponent<Role>();
  buffModel = std::move(row);
  buffType = buffModel ? buffModel->Type : 0;
  startRound = PublicRound();
  skill = std::move(cast);
  // A dynamic_cast of null gives null, so a buff without a cast, or with another kind of skill,
  // simply has no initNode.
  auto* played = dynamic_cast<NodeSkill*>(skill.get());
  initNode = played ? played->node : nullptr;
  playSounds = sounds;
  args = std::move(extra);
  // A RIGHT_NOW buff leaves its attribute change in place when it ends; the others have it taken
  // off in RestoreAttributes.
  isResetAttr = buffModel && buffModel->LastType != BuffLastType::RIGHT_NOW;
  // Needs buffModel to be set already, since RemainRound reads LastNum from it.
  remainRound = RemainRound();
  if (Role* bearer = Bearer(); bearer && bearer->BattleUnit) bearer->BattleUnit->UpdateBuffIcons();
}

engine::Task<void> Buff::OnCreate() {
  Role* bearer = Bearer();
  if (!bearer || !bearer->InBattle() || !buffModel) co_return;
  SkillBuffManager::UpdateAttr(*buffModel, *bearer, true);
}

engine::Task<void> Buff::OnRoundStartTogether(std::shared_ptr<WaitRole>) { co_return; }
engine::Task<void> Buff::OnRoundStart(std::shared_ptr<WaitRole>) { co_return; }
engine::Task<void> Buff::OnRoundEnd(std::shared_ptr<WaitRole>, std::shared_ptr<Skill>) { co_return; }
engine::Task<void> Buff::OnBeforeRoleDead(engine::Ref<Role>, engine::Ref<Role>) { co_return; }
engine::Task<void> Buff::OnAfterRoleDead(engine::Ref<Role>, engine::Ref<Role>) { co_return; }

bool Buff::BornRoundCanExcute() const {
  // Returning false without a row is what lets LifeUpdate use buffModel unchecked after this test.
  if (!buffModel) return false;
  // Instant buffs and rows with a CountMoment other than 0 count from the round they were added.
  // The rest wait for the next public round, so that first round costs them nothing.
  if (buffModel->LastType == BuffLastType::RIGHT_NOW || buffModel->CountMoment != 0) return true;
  return !newBorn();
}

bool Buff::IsLifeCountRound(int lastType, const WaitRole* wRole, const Skill* cast) const {
  const Role* bearer = Bearer();
  const Role* actor = wRole ? wRole->role() : nullptr;
  const bool actorIsBearer = actor && bearer && actor->Uid() == bearer->Uid();
  // A cast that passes the round is treated as no cast, so the types that look for a hit on the
  // bearer don't count it.
  const bool castCounts = cast && !cast->passCurRound;
  const auto* played = dynamic_cast<const NodeSkill*>(cast);
  const node::SkillInitNode* node = castCounts && played ? played->node.get() : nullptr;
  const std::shared_ptr<combat::DamageModel>* hit = nullptr;
  if (node && bearer)
    for (const auto& [target, model] : node->beHiters)
      if (target && target->Uid() == bearer->Uid()) {
        hit = &model;
        break;
      }
  const Role* caster = node ? node->senderRole.get() : nullptr;
  // True only if node, hit, caster and bearer all exist, which is why the cases below can use node
  // without testing it again.
  const bool byOtherCamp = hit && caster && caster->Camp != bearer->Camp;
  switch (lastType) {
    case BuffLastType::RIGHT_NOW:
    case BuffLastType::ALL_ROUND:
      return true;
    case BuffLastType::PERSON_ROUND:
      if (actorIsBearer) return true;
      // In a shared action the bearer may be one of the members instead of the main actor, and
      // that counts as its own turn too.
      if (wRole && bearer)
        for (const auto& weak : wRole->members)
          if (const auto member = weak.lock(); member && member->role() && member->role()->Uid() == bearer->Uid())
            return true;
      return false;
    case BuffLastType::DAMAGE_ROUND:
      return byOtherCamp && !node->isMiss;
    case BuffLastType::PHYSICAL_DAMAGE_ROUND: {
      if (!byOtherCamp || node->isMiss) return false;
      // The node's model takes precedence over the cast's own. cast can't be null here, because
      // node was taken from it.
      const SkillModel* model = node->skillModel ? node->skillModel.get() : cast->model.get();
      return model && HurtsPhysically(*model);
    }
    case BuffLastType::NOMAL_ATTACK_ROUND:
      return actorIsBearer && wRole->skillType == SkillType::NORMAL;
    case BuffLastType::EFFECT_ROUND:
      return didEffect;
    case BuffLastType::BEHITER_ROUND:
      // Unlike DAMAGE_ROUND, this counts an attack by the other camp even if it missed.
      return byOtherCamp;
    case BuffLastType::ACTION_PERSON_ROUND:
      return actorIsBearer && !bearer->CannotAction();
    case BuffLastType::MISS_ATTACK_ROUND:
      return hit && *hit && (*hit)->Has(DamageInfo::Miss);
    default:
      return false;
  }
}

bool Buff::IsRoundBeforeEnd(int publicCount, int typeRound, int beforeEnd) const {
  if (!buffModel) return true;
  // beforeEnd shifts both limits. With LastNum 3 and typeRound 2, a shift of -1 compares 2 with 2
  // and is true, while 0 compares 2 with 3 and is false. The sum is made in 64 bits so that large
  // table values can't overflow.
  const int64_t end = int64_t{buffModel->LastNum} + beforeEnd;
  if (typeRound >= end) return true;
  // MaxLastNum caps the updates of any kind, so a buff whose own condition never comes true still
  // ends. 0 means no cap.
  return buffModel->MaxLastNum != 0 && publicCount >= int64_t{buffModel->MaxLastNum} + beforeEnd;
}

void Buff::LifeUpdate(const std::shared_ptr<WaitRole>& wRole, const std::shared_ptr<Skill>& cast) {
  if (!BornRoundCanExcute()) return;
  ++publicRound;
  // Must precede the reset of didEffect below, which EFFECT_ROUND rows read here.
  if (IsLifeCountRound(buffModel->LastType, wRole.get(), cast.get())) ++round;
  remainRound = RemainRound();
  didEffect = false;
  Role* bearer = Bearer();
  // A shift of -1 starts the blinking one count before the end.
  if (IsRoundBeforeEnd(publicRound, round, -1) && bearer && bearer->BattleUnit)
    bearer->BattleUnit->SetBuffIconBlink(this);
  if (IsRoundBeforeEnd(publicRound, round, 0)) {
    // Follow-ups start while this buff still has its bearer and row, from which their targets and
    // ids are found.
    AddNextBuff();
    Destroy();
  }
}

bool Buff::EndsWith(const WaitRole* wRole, const Skill* cast) const {
  if (!buffModel) return true;
  const int counted = IsLifeCountRound(buffModel->LastType, wRole, cast) ? 1 : 0;
  // Uses the counters as LifeUpdate would leave them: publicRound always one higher, round only if
  // this action counts.
  return IsRoundBeforeEnd(publicRound + 1, round + counted, 0);
}

// The looping effect and its ending part belong to the battle view's effects; until they are shown a buff
// has no end part to play, so the foresight decides nothing that waits.
engine::Task<void> Buff::TryDoEndEffect(std::shared_ptr<WaitRole>, std::shared_ptr<Skill>) { co_return; }
engine::Task<void> Buff::PlayTriggerEffect() { co_return; }

void Buff::AddNextBuff() {
  if (!buffModel || buffModel->NextBuff.empty()) return;
  Role* bearer = Bearer();
  if (!bearer) return;
  const std::string& text = buffModel->NextBuff;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    // The first and last '_' cut the entry, so the middle part may contain more of them:
    // "2_1_5_8001" is target type 2, parameter "1_5" and buff 8001. With a single '_' both
    // positions are equal, no id is read and the entry is logged as bad.
    const size_t a = entry.find('_');
    const size_t b = a == std::string::npos ? a : entry.rfind('_');
    const auto targetType = a == std::string::npos ? std::nullopt : Utils::TryParseInt(entry.substr(0, a));
    const auto buffId = b == a ? std::nullopt : Utils::TryParseInt(entry.substr(b + 1));
    if (!targetType || !buffId) {
      engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": bad follow-up entry \"" + entry + "\"");
      continue;
    }
    auto row = BuffDB::gi() ? BuffDB::gi()->GetDataById(*buffId) : nullptr;
    if (!row) {
      engine::console::Error("Buff " + std::to_string(buffModel->Id) + ": follow-up buff " + std::to_string(*buffId) +
                       " has no row");
      continue;
    }
    const std::string targetParam = entry.substr(a + 1, b - a - 1);
    bool first = true;
    for (Role* target : SkillHelper::GetTargets(*bearer, *targetType, targetParam, nullptr)) {
      // Started without waiting, so this buff's ending isn't held up. The original giver is passed
      // on as the giver of the follow-up, and first is true for the entry's first target only.
      engine::StartDetached(BuffManager::gi().SetBuff(sender, target->GetWaitRole(), row, nullptr, first, {}));
      first = false;
    }
  }
}

void Buff::RestoreAttributes() {
  Role* bearer = Bearer();
  if (bearer && bearer->BattleUnit) bearer->BattleUnit->UpdateBuffIcons();
  // Each hook has its own try block, so a failure in UndoState is logged and the row's attributes
  // and AfterEnd still get their turn.
  try {
    UndoState();
  } catch (const std::exception& e) {
    engine::console::Error(std::string("Buff ending failed: ") + e.what());
  }
  // Sits between the two hooks on purpose: UndoState still sees the row's attributes in force,
  // AfterEnd sees the unit without them.
  if (isResetAttr && bearer && buffModel) SkillBuffManager::UpdateAttr(*buffModel, *bearer, false);
  try {
    AfterEnd();
  } catch (const std::exception& e) {
    engine::console::Error(std::string("Buff ending failed: ") + e.what());
  }
}

}  // namespace varel::game

ENGINE_REGISTER(varel::game::Buff, varel::game::BuffHandler) {}
